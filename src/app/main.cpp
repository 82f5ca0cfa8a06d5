// dayroll: writes the board's bulletin of today's callers from its activity
// log. Usage: dayroll BULLETIN-FILE
#include "app/run.h"
#include "screen/console.h"

int main(int argc, char** argv) {
  static RunState run;  // lives until the exit hooks have run
  run.console = &StartConsole();
  EndProcess(RunDayroll(run, argc, argv));
}
