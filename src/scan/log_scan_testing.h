// What only the tests and the fuzz targets ask of the scan: one line handled
// on its own, as a line-by-line reading of the log would.
#pragma once

#include "scan/log_scan.h"

// Echo and, for a caller line, the row: what happens to one line of the
// log, whatever its date.
void HandleLogLine(RunState& run, TextView line);
