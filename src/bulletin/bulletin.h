// The bulletin: the file the board shows its callers. A six-line header,
// one row per caller (scan/caller_row.h), and a footer with the number of
// calls, the date and the board's name. CP437, every line ends in CR LF,
// the board's display codes ("@1E@", "@CLS@", "@PAUSE@") written verbatim.
#pragma once

#include "run/run_state.h"

constexpr int kHeaderLines = 6;

// The header, or everything after the rows: never more than this.
using BulletinText = BoundedText<1024>;

// The bytes of the six header lines.
BulletinText BulletinHeader();
// The bytes of everything after the rows: the no-caller lines when `rows`
// is 0, then the framed count with `today`, the credit, the "Compiled for"
// line for `board_name` and the pause code.
BulletinText BulletinFooter(long long rows, TextView today, TextView board_name);

// What ends the run when the bulletin is not there to append to.
enum class MissingBulletin { kNotFound, kFileError };

// Whether an append waits for the disk to hold the whole bulletin.
enum class BulletinSync { kNone, kToDisk };

// Ends the run, the handle closed, when `handle`, an opening of the
// bulletin by name, reached another file than the one the run made (a
// rename or a link put in its place), or the file is not the length the
// run wrote (another program emptied it or wrote into it).
void HoldToMadeBulletin(RunState& run, int handle);

// Appends `bytes` to the bulletin with an opening of its own, never
// creating it. Every failure ends the run: a bulletin cut short must never
// be reported as done.
void AppendToBulletin(RunState& run, TextView bytes, MissingBulletin missing, BulletinSync sync);

// Creates or empties the bulletin and writes the header.
void WriteBulletinHeader(RunState& run);
// Counts the bulletin's lines and shows the number of calls.
void CountBulletinLines(RunState& run);
// Appends the footer.
void WriteBulletinFooter(RunState& run);
