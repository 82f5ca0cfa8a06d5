#include "app/exits.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

const char kCreditLine[] = "Dayroll v1.1 - today's callers bulletin for Wildcat! 3.xx";

namespace {

RunState* g_reported_run = nullptr;

void ExitReportHook() {
  if (g_reported_run != nullptr) ExitReport(*g_reported_run, EndingExitCode());
}

void WriteLine(RunState& run, std::string_view text) {
  WriteText(*run.console, text);
  LineBreak(*run.console);
}

[[noreturn]] void Fatal(RunState& run, std::string_view message, std::string_view credit) {
  WriteLine(run, message);
  WriteLine(run, credit);
  EndProcess(1);
}

}  // namespace

void UsageExit(RunState& run) { Fatal(run, "USAGE: Dayroll [Path] [Filename]", run.scratch.View()); }

void FatalNotFound(RunState& run) { Fatal(run, "Cannot find File!...Read the DOCS!", run.scratch.View()); }

void FatalFileError(RunState& run, const char* doing, const std::string& path, int error) {
  std::string message = "Cannot ";
  message += doing;
  message += ' ';
  message += path;
  message += ": ";
  message += std::strerror(error);
  // The "Writing" line has no line break of its own; the message must not
  // run on from it.
  EndMessage(*run.console);
  // The scratch line may hold the "Writing" text by now; the credit is fixed.
  Fatal(run, message, kCreditLine);
}

// An open can wait (a FIFO without its other end). A break is taken before
// it and whenever a signal interrupts it; anything else that interrupts it
// (a resize) gets the screen drawn.
int OpenInput(RunState& run, const char* path) {
  for (;;) {
    PollBreak(*run.console);
    int fd = OpenForReading(path);
    if (fd >= 0 || errno != EINTR) return fd;
    FlushConsole(*run.console);
  }
}

int OpenOutput(RunState& run, const char* path, int flags) {
  for (;;) {
    PollBreak(*run.console);
    int fd = open(path, flags | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
    FlushConsole(*run.console);
  }
}

void ArmExitReport(RunState& run) {
  static bool hooked = false;
  if (!hooked) {
    std::atexit(ExitReportHook);
    hooked = true;
  }
  g_reported_run = &run;
  run.exit_report_armed = true;
}

void ExitReport(RunState& run, int code) {
  if (!run.exit_report_armed) return;
  if (code != 0) {
    WriteLine(run, "Program Halted!");
    WriteLine(run, "Exit Code = " + std::to_string(code));
  }
  run.exit_report_armed = false;
}

void ReleaseExitReport() { g_reported_run = nullptr; }
