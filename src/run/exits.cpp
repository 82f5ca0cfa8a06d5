#include "run/exits_testing.h"

#include "run/process_end.h"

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

// Two words for the one argument, the bulletin's path: the usage line as
// sysops' scripts and screens know it.
constexpr TextView kUsage = "USAGE: Dayroll [Path] [Filename]";

}  // namespace

void FatalExit(RunState& run, FatalKind kind, TextView path, TextView reason) {
  Console& c = *run.console;
  // The cause, for standard error below the screen's last frame too: a
  // screen shows only its own lines.
  TextView what = path.empty() && reason.empty() ? kUsage : path;
  WriteErrorLine(what.bytes, what.length, reason.bytes, reason.length, true);
  if (kind == FatalKind::kCannotRead || kind == FatalKind::kCannotWrite) {
    // The "Writing" line has no line break of its own; the message must not
    // run on from it.
    EndMessage(c);
    WriteText(c, kind == FatalKind::kCannotRead ? "Cannot read " : "Cannot write ");
    WriteText(c, path);
    WriteText(c, ": ");
    WriteLine(run, reason);
    // The scratch line may hold the "Writing" text by now; the credit is fixed.
    WriteLine(run, kCreditLine);
    EndProcess(1);
  }
  WriteLine(run, kind == FatalKind::kUsage ? kUsage : TextView("Cannot find File!...Read the DOCS!"));
  if (!path.empty() || !reason.empty()) WritePlainDetail(c, path, reason);
  WriteLine(run, run.scratch.View());
  EndProcess(1);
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
