// The scan of the board's activity log: one pass, start to end. Every line
// that carries today's date has its leading portion echoed on the console;
// each caller line among them becomes a bulletin row.
#pragma once

#include "run/run_state.h"

// A log line is examined up to this many characters; the rest is skipped.
constexpr int kLogLineLength = 132;

// The part of a line in front of its connect speed: everything up to 9
// characters short of the first "bps" when the line starts with a time.
Text132 LeadingPortion(TextView line);

// Echo and, for a caller line, the row: what happens to a line of the log
// known to hold today's date (the scan found it there).
void HandleLineOfToday(RunState& run, TextView line);

// Reads the open log (run.log) to its end, in mapped windows when the
// platform can map it. The log's reader must hold at least a line's 132
// characters and a date, 141 bytes (and so must a mapped window).
void LogScan(RunState& run);
