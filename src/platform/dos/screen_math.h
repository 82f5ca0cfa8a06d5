// The PC text screen's rules that need no hardware: which video modes dayroll
// draws in and where their memory is, the cursor's shape, and which cells of
// the screen differ from the model. Pure: compiled on the host too, and
// tested there.
#pragma once

struct Cell;

// The segment of an 80-column text mode's video memory (B000h for the
// monochrome mode 7, B800h for the colour modes 2 and 3), or 0 when the mode
// (int 10h AH=0Fh: AL, without its "not cleared" bit 7, and AH columns) is
// not one to draw in.
unsigned VideoSegmentForMode(unsigned mode, unsigned columns);

// CX for int 10h AH=01h: CH the start line, with bit 5 set to hide the
// cursor or cleared to show it, CL the end line as it was.
unsigned CursorShape(bool visible, unsigned start_line, unsigned end_line);

// The first run of cells from `from` on (of `count`) where `want` and `have`
// differ: its start, with its end (one past) in `end`; -1 when they agree.
int NextChangedRun(const Cell* want, const Cell* have, int from, int count, int& end);
