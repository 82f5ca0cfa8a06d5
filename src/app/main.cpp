// dayroll: writes the board's bulletin of today's callers from its activity
// log. Usage: dayroll BULLETIN-FILE
//
// The same entry for every platform: on DOS the start-up code makes argv
// from the command tail.
#include "app/run.h"
#include "platform/platform.h"

namespace {
// Both live until the exit hooks have run.
Console g_console;
RunState g_run;
}  // namespace

int main(int argc, char** argv) {
  g_run.console = &g_console;
  StartConsole(g_console);
  EndProcess(RunDayroll(g_run, argc, argv));
}
