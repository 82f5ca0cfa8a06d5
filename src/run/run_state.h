// Everything a run keeps from start to end, in one place, owned by the run
// driver and handed to each step.
#pragma once

#include "platform/platform.h"
#include "screen/console.h"
#include "text/clock.h"
#include "text/text.h"
#include "text/text_file.h"

struct RunConfig {
  Text14 ActivityLogPath;  // line 1 of dayroll.cfg; the rest of the line is dropped
  Text30 BoardName;        // line 2
};

// dayroll.cfg is read once, before the bulletin is made (the log's name
// keeps the bulletin off the log); what happened is acted on at the
// configuration's own step of the run.
struct ConfigOutcome {
  int open_error = 0;  // the reason it could not be opened; 0 when it was
  int read_error = 0;  // the reason a read failed; 0 when none did
  bool close_failed = false;
  // The first line as it was before the log's path was cut from it: with an
  // LF (saved with another system's line ends), or longer than the path.
  bool path_line_lf = false;
  bool path_line_cut = false;
};

struct RunState {
  Console* console = nullptr;
  Clock clock;
  // The bulletin's path exactly as given (a cut path would write another
  // file); NUL-terminated, it outlives the run.
  const char* bulletin_path = "";
  RunConfig config;
  ConfigOutcome config_outcome;
  Text255 scratch;         // the credit line, later the "Writing" and "Compiled for" texts
  TextReader log;          // open from its opening to the end of the process
  Text132 scan_marker;     // empty until the first row is written, then "["
  long long line_count = 0;  // lines of the bulletin, header included
  int count_handle = -1;   // the bulletin, left open for reading by the count
  int bulletin_lock = -1;  // the bulletin, open and locked for the whole run
  // The bulletin this run made: every later opening by name must reach it,
  // and it must hold exactly the bytes the run wrote into it (their sum).
  FileFacts bulletin_made;
  ByteSum bulletin_written;
  bool exit_report_armed = false;
  bool calls_dat_failed = false;  // carried to the opening of dayroll.cfg
  int calls_dat_error = 0;
  TextView calls_dat_clash;  // why it was not emptied, when it is an input
  FileFacts calls_dat_made;  // the file emptied as calls.dat, once it was
  // The bulletin or calls.dat was left as it was: the log could not be told
  // from it (LeftForUnknownLog). The run must end before the scan.
  bool left_for_unknown_log = false;
  // The buffer of dayroll.cfg and, later, of the bulletin's count: the two
  // are never open at once. The log has its own (LogReadBuffer).
  char file_buffer[2048]{};
};
