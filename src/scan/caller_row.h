// One caller line of the activity log becomes one row of the bulletin:
// time and name, location, and connect speed in three coloured columns,
// cut out of the line by position.
#pragma once

#include "run/run_state.h"

// The row's bytes, CR LF included.
Text255 CallerRow(TextView line);

// Appends the row for `line` to the bulletin with an opening of its own, so
// every row is on disk before the next log line is read. Sets the scan
// marker to "[".
void AppendCallerLine(RunState& run, TextView line);
