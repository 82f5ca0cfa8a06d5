#include "run/exits.h"

const char kCreditLine[] = "Dayroll v1.1 - today's callers bulletin for Wildcat! 3.xx";

namespace {

RunState* g_reported_run = nullptr;

void ExitReportHook() {
  if (g_reported_run != nullptr) ExitReport(*g_reported_run, EndingExitCode());
}

void WriteLine(RunState& run, TextView text) {
  WriteText(*run.console, text);
  LineBreak(*run.console);
}

[[noreturn]] void Fatal(RunState& run, TextView message, TextView credit) {
  WriteLine(run, message);
  WriteLine(run, credit);
  EndProcess(1);
}

// The message, then (plain output only) "PATH: reason", then the credit.
[[noreturn]] void FatalAbout(RunState& run, TextView message, TextView path, TextView reason) {
  WriteLine(run, message);
  WritePlainDetail(*run.console, path, reason);
  WriteLine(run, run.scratch.View());
  EndProcess(1);
}

constexpr TextView kUsage = "USAGE: Dayroll [Path] [Filename]";

}  // namespace

void UsageExit(RunState& run) { Fatal(run, kUsage, run.scratch.View()); }

void UsageExit(RunState& run, TextView path, TextView reason) { FatalAbout(run, kUsage, path, reason); }

void FatalNotFound(RunState& run, TextView path, TextView reason) {
  FatalAbout(run, "Cannot find File!...Read the DOCS!", path, reason);
}

void FatalFileError(RunState& run, TextView doing, TextView path, int error) {
  FatalFileError(run, doing, path, ErrorText(error));
}

void FatalFileError(RunState& run, TextView doing, TextView path, TextView reason) {
  Console& c = *run.console;
  // The "Writing" line has no line break of its own; the message must not
  // run on from it.
  EndMessage(c);
  WriteText(c, "Cannot ");
  WriteText(c, doing);
  WriteText(c, " ");
  WriteText(c, path);
  WriteText(c, ": ");
  // The scratch line may hold the "Writing" text by now; the credit is fixed.
  Fatal(run, reason, kCreditLine);
}

int OpenForRun(RunState& run, const char* path, FileMode mode, int& error) {
  for (;;) {
    PollBreak(*run.console);
    int handle = OpenFile(path, mode, error);
    if (handle >= 0 || error != kErrorInterrupted) return handle;
    FlushConsole(*run.console);  // a resize, say: draw it now
  }
}

void ArmExitReport(RunState& run) {
  static bool hooked = false;
  if (!hooked) {
    AddExitHook(ExitReportHook);
    hooked = true;
  }
  g_reported_run = &run;
  run.exit_report_armed = true;
}

void ExitReport(RunState& run, int code) {
  if (!run.exit_report_armed) return;
  if (code != 0) {
    WriteLine(run, "Program Halted!");
    WriteText(*run.console, "Exit Code = ");
    WriteLine(run, DecimalText(code).View());
  }
  run.exit_report_armed = false;
}

void ReleaseExitReport() { g_reported_run = nullptr; }
