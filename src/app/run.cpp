#include "app/run.h"

#include <fcntl.h>

#include "app/exits.h"
#include "bulletin/bulletin.h"
#include "scan/log_scan.h"
#include "screen/status_screen.h"

namespace {

// Creates or empties calls.dat. A failure is not fatal here: it is carried
// to the opening of dayroll.cfg.
void CreateCallsDat(RunState& run) {
  int fd = OpenOutput(run, "calls.dat", O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) {
    run.calls_dat_failed = true;
    ExitReport(run, 0);
    return;
  }
  if (!CloseFile(fd)) run.calls_dat_failed = true;
}

void ReadConfiguration(RunState& run) {
  int fd = OpenInput(run, "dayroll.cfg");
  if (fd < 0 || run.calls_dat_failed) FatalNotFound(run);
  TextReader cfg;
  AttachReader(cfg, fd, 4096);
  run.config.ActivityLogPath.length = 0;
  run.config.BoardName.length = 0;
  // A missing line leaves its field empty; a failed read is passed over.
  if (!TextAtEnd(cfg)) ReadTextLine(cfg, run.config.ActivityLogPath);
  if (cfg.error != 0) ExitReport(run, 0);
  if (!TextAtEnd(cfg)) ReadTextLine(cfg, run.config.BoardName);
  if (cfg.error != 0) ExitReport(run, 0);
  if (!CloseFile(fd)) ExitReport(run, 0);
}

void OpenActivityLog(RunState& run) {
  // An empty first line names no file: never fall back to reading the
  // keyboard, a nightly event must not hang.
  if (run.config.ActivityLogPath.length == 0) FatalNotFound(run);
  std::string path(run.config.ActivityLogPath.View());
  FlushConsole(*run.console);  // a FIFO log may keep the open waiting
  int fd = OpenInput(run, path.c_str());
  if (fd < 0) FatalNotFound(run);
  AttachReader(run.log, fd, kLogBufferSize);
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
