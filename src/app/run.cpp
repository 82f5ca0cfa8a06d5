#include "app/run.h"

#include "bulletin/bulletin.h"
#include "run/exits.h"
#include "scan/log_scan.h"
#include "screen/status_screen.h"

namespace {

// Creates or empties calls.dat. A failure is not fatal here: it is carried
// to the opening of dayroll.cfg.
void CreateCallsDat(RunState& run) {
  int error = 0;
  int handle = OpenForRun(run, "calls.dat", FileMode::kCreate, error);
  if (handle < 0) {
    run.calls_dat_failed = true;
    ExitReport(run, 0);
    return;
  }
  if (!CloseFile(handle, error)) run.calls_dat_failed = true;
}

void ReadConfiguration(RunState& run) {
  int error = 0;
  int handle = OpenForRun(run, "dayroll.cfg", FileMode::kRead, error);
  if (handle < 0 || run.calls_dat_failed) FatalNotFound(run);
  TextReader cfg;
  AttachReader(cfg, handle, run.file_buffer, sizeof run.file_buffer);
  run.config.ActivityLogPath.length = 0;
  run.config.BoardName.length = 0;
  // A missing line leaves its field empty; a failed read is passed over.
  if (!TextAtEnd(cfg)) ReadTextLine(cfg, run.config.ActivityLogPath);
  if (cfg.error != 0) ExitReport(run, 0);
  if (!TextAtEnd(cfg)) ReadTextLine(cfg, run.config.BoardName);
  if (cfg.error != 0) ExitReport(run, 0);
  if (!CloseFile(handle, error)) ExitReport(run, 0);
}

void OpenActivityLog(RunState& run) {
  // An empty first line names no file: never fall back to reading the
  // keyboard, a nightly event must not hang.
  if (run.config.ActivityLogPath.length == 0) FatalNotFound(run);
  char path[Text14::kCapacity + 1];
  __builtin_memcpy(path, run.config.ActivityLogPath.bytes, Text14::kCapacity);
  path[run.config.ActivityLogPath.length] = '\0';
  FlushConsole(*run.console);  // a FIFO log may keep the open waiting
  int error = 0;
  int handle = OpenForRun(run, path, FileMode::kRead, error);
  if (handle < 0) FatalNotFound(run);
  long size = 0;
  char* buffer = LogReadBuffer(size);
  AttachReader(run.log, handle, buffer, size);
}

}  // namespace

int RunDayroll(RunState& run, int argc, char** argv) {
  Console& c = *run.console;
  SetWindow(c, 1, 1, kScreenColumns, kScreenRows);
  ClearWindow(c);
  ArmExitReport(run);
  AssignText(run.scratch, kCreditLine);
  if (argc < 2) UsageExit(run);
  run.bulletin_path = argv[1];
  ShowTitle(c);
  WriteBulletinHeader(run);
  CreateCallsDat(run);
  ReadConfiguration(run);
  OpenActivityLog(run);
  DrawStatusScreen(c, run.clock);
  LogScan(run);
  CountBulletinLines(run);
  WriteBulletinFooter(run);
  CloseStatusScreen(c);
  return 0;
}
