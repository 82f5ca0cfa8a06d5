// dayroll: writes the board's bulletin of today's callers from its activity
// log. Usage: dayroll BULLETIN-FILE (or --help, --version)
//
// The same entry for every platform: on DOS the start-up code makes argv
// from the command tail.
#include "app/options.h"
#include "app/run.h"
#include "platform/platform.h"
#include "run/process_end.h"

namespace {
// Both live until the exit hooks have run.
Console g_console;
RunState g_run;
}  // namespace

int main(int argc, char** argv) {
  // Answered without touching the screen or any file.
  if (argc >= 2) {
    int code = AnswerOption(argv[1]);
    if (code >= 0) return code;
  }
  g_run.console = &g_console;
  StartConsole(g_console);
  EndProcess(RunDayroll(g_run, argc, argv));
}
