// The run, from command line to exit code, in its fixed order.
#pragma once

#include "run/run_state.h"

// Runs every step with `run.console` and `run.clock` already set. Returns
// the exit code of a complete run (0); a fatal exit ends the process.
int RunDayroll(RunState& run, int argc, char** argv);
