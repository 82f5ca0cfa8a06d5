#include "app/run.h"

#include "bulletin/bulletin.h"
#include "platform/bytes.h"
#include "run/exits.h"
#include "run/run_files.h"
#include "scan/log_scan.h"
#include "screen/status_screen.h"

namespace {

// Reads dayroll.cfg, once: before the bulletin is made, so that the
// bulletin can be kept off the log. Its failures are acted on later, at
// the configuration's own step (UseConfiguration).
void LoadConfiguration(RunState& run) {
  ConfigOutcome& outcome = run.config_outcome;
  outcome = {};
  run.config.ActivityLogPath.length = 0;
  run.config.BoardName.length = 0;
  int error = 0;
  int handle = OpenForRun(run, kConfigName, FileMode::kRead, error);
  if (handle < 0) {
    outcome.open_error = error;
    return;
  }
  TextReader cfg;
  AttachReader(cfg, handle, run.file_buffer, sizeof run.file_buffer);
  // A missing line leaves its field empty. The first is kept whole a
  // moment, to tell why a log path cut from it names no file.
  if (!TextAtEnd(cfg)) {
    Text255 line;
    ReadTextLine(cfg, line);
    AssignText(run.config.ActivityLogPath, line.View());
    outcome.path_line_lf = FindByte(line.bytes, line.bytes + line.length, '\n') != nullptr;
    outcome.path_line_cut = line.length > Text14::kCapacity;
  }
  if (!TextAtEnd(cfg)) ReadTextLine(cfg, run.config.BoardName);
  outcome.read_error = cfg.error;
  if (!CloseFile(handle, error)) outcome.close_failed = true;
  // A break while it waited (a FIFO without its writer) stopped the reading
  // (every read after it ends at once while it is pending): taken now, it
  // ends the run.
  if (cfg.interrupted) PollBreak(*run.console);
}

// Empties calls.dat. Opened without emptying it: the file the opening
// reached is compared with the configuration and the log first (a name
// flipped to one of them a moment before must not lose it), then cut by
// its handle. A failure is not fatal here: it is carried to the opening of
// dayroll.cfg.
void CreateCallsDat(RunState& run) {
  // By name first, where an opening may empty it (DOS).
  run.calls_dat_clash = CallsDatClash(run, nullptr);
  if (!run.calls_dat_clash.empty()) {
    run.calls_dat_failed = true;  // left as it is: nothing was tried
    return;
  }
  int error = 0;
  int handle = OpenForRun(run, kCallsName, FileMode::kCreate, error);
  if (handle < 0) {
    run.calls_dat_failed = true;
    run.calls_dat_error = error;
    ExitReport(run, 0);
    return;
  }
  FileFacts made;
  bool known = ReadFileFacts(handle, made, error);
  if (known) run.calls_dat_clash = CallsDatClash(run, &made);
  if (known && run.calls_dat_clash.empty() && LeftForUnknownLog(run, kCallsName, made)) {
    CloseFile(handle, error);  // nothing was written to it
    return;
  }
  bool emptied = known && run.calls_dat_clash.empty() && EmptyFile(handle, error);
  if (emptied) run.calls_dat_made = made;
  int closing = 0;
  if (!CloseFile(handle, closing) && emptied) {
    emptied = false;
    error = closing;
  }
  if (emptied) return;
  run.calls_dat_failed = true;  // left as it is where it is an input
  run.calls_dat_error = error;
}

// The configuration's step: a file that could not be opened or read (or a
// failed calls.dat) ends the run here; a failed close is passed over.
void UseConfiguration(RunState& run) {
  const ConfigOutcome& outcome = run.config_outcome;
  if (outcome.open_error != 0) FatalExit(run, FatalKind::kNotFound, kConfigName, ErrorText(outcome.open_error));
  if (run.calls_dat_failed) {
    TextView why = run.calls_dat_clash.empty() ? ErrorText(run.calls_dat_error) : run.calls_dat_clash;
    FatalExit(run, FatalKind::kNotFound, kCallsName, why);
  }
  if (outcome.read_error != 0) FatalExit(run, FatalKind::kCannotRead, kConfigName, ErrorText(outcome.read_error));
  if (outcome.close_failed) ExitReport(run, 0);
}

// A log path that names no file, where the first line says why: a file
// saved with LF line ends, or a path longer than the 14 characters kept.
[[noreturn]] void LogNotFound(RunState& run, const char* path, int error) {
  const ConfigOutcome& outcome = run.config_outcome;
  if (outcome.path_line_lf) FatalExit(run, FatalKind::kNotFound, "dayroll.cfg has LF line ends", "save it with CR LF");
  if (outcome.path_line_cut) FatalExit(run, FatalKind::kNotFound, "the log path is cut to 14 characters", path);
  FatalExit(run, FatalKind::kNotFound, path, ErrorText(error));
}

void OpenActivityLog(RunState& run) {
  // An empty first line names no file: never fall back to reading the
  // keyboard, a nightly event must not hang.
  char path[Text14::kCapacity + 1];
  if (!LogPath(run, path)) {
    TextView why = run.config.ActivityLogPath.length == 0 ? "its first line names no activity log"
                                                          : "the activity log's name holds a NUL byte";
    FatalExit(run, FatalKind::kNotFound, kConfigName, why);
  }
  int error = 0;
  int handle = OpenForRun(run, path, FileMode::kRead, error);
  if (handle < 0) LogNotFound(run, path, error);
  // It was not there when the bulletin or calls.dat was left for it.
  if (run.left_for_unknown_log) FatalExit(run, FatalKind::kNotFound, path, "it came only after the run began");
  // Its name was not the bulletin's when the bulletin was made, nor
  // calls.dat's when that was emptied: another program changed it since.
  FileFacts log;
  if (!ReadFileFacts(handle, log, error)) FatalExit(run, FatalKind::kCannotRead, path, ErrorText(error));
  if (SameIdentity(log, run.bulletin_made)) {
    FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, kChangedByAnother);
  }
  if (SameIdentity(log, run.calls_dat_made)) FatalExit(run, FatalKind::kNotFound, path, kIsCallsDat);
  long size = 0;
  char* buffer = LogReadBuffer(size);
  AttachReader(run.log, handle, buffer, size);
  run.log.watch_lf = true;
}

// A log with LF line ends is one line to DOS text: the run goes on as the
// board's program would, and the record says why the rows look wrong.
void WarnOfLfLog(RunState& run) {
  if (!run.log.lf_text) return;
  WritePlainDetail(*run.console, run.config.ActivityLogPath.View(), "not DOS text (LF line ends): read as one line");
}

// A good run's record ends saying what it made.
void WriteRunEnd(RunState& run) {
  WritePlainDetail(*run.console, run.bulletin_path, "written, calls today: ",
                   DecimalText(run.line_count - kHeaderLines).View());
}

// A log appended to every night shows where each run begins.
void WriteRunStart(RunState& run) {
  BoundedText<48> line = MakeText<48>("Run started ");
  AppendText(line, StampText(ClockNow(run.clock)).View());
  WritePlainLine(*run.console, line.View());
}

}  // namespace

int RunDayroll(RunState& run, int argc, char** argv) {
  Console& c = *run.console;
  SetWindow(c, 1, 1, kScreenColumns, kScreenRows);
  ClearWindow(c);
  if (argc >= 2) run.bulletin_path = argv[1];
  ArmExitReport(run);
  AssignText(run.scratch, kCreditLine);
  // Read before the record's first line: the record must not go into the
  // log either.
  LoadConfiguration(run);
  bool bulletin_is_output = KeepRecordOffRunFiles(run);
  WriteRunStart(run);
  if (argc < 2) FatalExit(run, FatalKind::kUsage);
  if (bulletin_is_output) FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, "it is standard output");
  ShowTitle(c);
  KeepBulletinOffInputs(run);  // before anything is opened for writing
  WriteBulletinHeader(run);
  CreateCallsDat(run);
  UseConfiguration(run);
  OpenActivityLog(run);
  DrawStatusScreen(c, run.clock);
  LogScan(run);
  WarnOfLfLog(run);
  CountBulletinLines(run);
  WriteBulletinFooter(run);
  CloseStatusScreen(c);
  WriteRunEnd(run);
  return 0;
}
