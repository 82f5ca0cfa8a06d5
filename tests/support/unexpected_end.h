// A test process that ends inside a test says so. The run's fatal exits end
// the process (EndProcess: exit hooks, then exit), and in a test binary that
// is an end GoogleTest never reports: its output stops at "[ RUN ]" and only
// the exit code is left. Linked into every binary that runs the program's
// code in-process, this reports such an end on standard error, with the test,
// the exit code and the last lines of the console the run wrote its message
// on. An end with exit code 0 there is turned into 1: a test cut short has
// not passed. Forked children (death tests, a test's own fork) end as they
// like: their parent looks at how they ended.
#pragma once

struct Console;

// The console whose last lines the report shows (the RunFixture's); null:
// none. Returns the one watched before, for the caller to put back.
const Console* WatchConsole(const Console* console);
