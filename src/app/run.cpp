#include "app/run.h"

#include "bulletin/bulletin.h"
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
  // A missing line leaves its field empty.
  if (!TextAtEnd(cfg)) ReadTextLine(cfg, run.config.ActivityLogPath);
  if (cfg.error != 0) outcome.read_failed = true;
  if (!TextAtEnd(cfg)) ReadTextLine(cfg, run.config.BoardName);
  if (cfg.error != 0) outcome.read_failed = true;
  if (!CloseFile(handle, error)) outcome.close_failed = true;
}

// Creates or empties calls.dat. A failure is not fatal here: it is carried
// to the opening of dayroll.cfg.
void CreateCallsDat(RunState& run) {
  run.calls_dat_clash = CallsDatClash(run);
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
  if (!CloseFile(handle, error)) {
    run.calls_dat_failed = true;
    run.calls_dat_error = error;
  }
}

// The configuration's step: a file that could not be opened (or a failed
// calls.dat) ends the run here; failed reads and closes are passed over.
void UseConfiguration(RunState& run) {
  const ConfigOutcome& outcome = run.config_outcome;
  if (outcome.open_error != 0) FatalNotFound(run, kConfigName, ErrorText(outcome.open_error));
  if (run.calls_dat_failed) {
    TextView why = run.calls_dat_clash.empty() ? ErrorText(run.calls_dat_error) : run.calls_dat_clash;
    FatalNotFound(run, kCallsName, why);
  }
  if (outcome.read_failed) ExitReport(run, 0);
  if (outcome.close_failed) ExitReport(run, 0);
}

void OpenActivityLog(RunState& run) {
  // An empty first line names no file: never fall back to reading the
  // keyboard, a nightly event must not hang.
  char path[Text14::kCapacity + 1];
  if (!LogPath(run, path)) {
    TextView why = run.config.ActivityLogPath.length == 0 ? "its first line names no activity log"
                                                          : "the activity log's name holds a NUL byte";
    FatalNotFound(run, kConfigName, why);
  }
  int error = 0;
  int handle = OpenForRun(run, path, FileMode::kRead, error);
  if (handle < 0) FatalNotFound(run, path, ErrorText(error));
  // Its name was not the bulletin's when the bulletin was made; a log that
  // is the bulletin now was changed by another program.
  FileFacts log;
  if (ReadFileFacts(handle, log, error) && SameIdentity(log, run.bulletin_made)) {
    FatalExit(run, FatalKind::kCannotWrite, run.bulletin_path, kChangedByAnother);
  }
  long size = 0;
  char* buffer = LogReadBuffer(size);
  AttachReader(run.log, handle, buffer, size);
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
  WriteRunStart(run);
  ArmExitReport(run);
  AssignText(run.scratch, kCreditLine);
  if (argc < 2) UsageExit(run);
  run.bulletin_path = argv[1];
  ShowTitle(c);
  LoadConfiguration(run);
  KeepBulletinOffInputs(run);  // before anything is opened for writing
  WriteBulletinHeader(run);
  CreateCallsDat(run);
  UseConfiguration(run);
  OpenActivityLog(run);
  DrawStatusScreen(c, run.clock);
  LogScan(run);
  CountBulletinLines(run);
  WriteBulletinFooter(run);
  CloseStatusScreen(c);
  return 0;
}
