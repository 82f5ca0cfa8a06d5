// Everything a run keeps from start to end, in one place, owned by the run
// driver and handed to each step.
#pragma once

#include <string>

#include "screen/console.h"
#include "text/clock.h"
#include "text/text.h"
#include "text/text_file.h"

// The log is read through a buffer of its own, at least this large, so a
// log of that size is taken in with one read.
constexpr std::size_t kLogBufferSize = 64 * 1024;

struct RunConfig {
  Text14 ActivityLogPath;  // line 1 of dayroll.cfg; the rest of the line is dropped
  Text30 BoardName;        // line 2
};

struct RunState {
  Console* console = nullptr;
  Clock clock;
  // The bulletin's path exactly as given: a cut path would write another file.
  std::string bulletin_path;
  RunConfig config;
  Text255 scratch;         // the credit line, later the "Writing" and "Compiled for" texts
  TextReader log;          // open from its opening to the end of the process
  Text132 scan_marker;     // empty until the first row is written, then "["
  long long line_count = 0;  // lines of the bulletin, header included
  int count_fd = -1;       // the bulletin, left open for reading by the count
  bool exit_report_armed = false;
  bool calls_dat_failed = false;  // carried to the opening of dayroll.cfg
};
