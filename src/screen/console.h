// The PC text console: an 80 x 25 grid of cells (a CP437 byte and a colour
// attribute) with a current window, a cursor and the PC's colour attribute.
//
// The grid is the truth; tests read it. It knows nothing of escape codes or
// video memory: the platform shows it (PresentConsole), and where output is
// not a screen each message goes out as one plain line instead.
#pragma once

#include "platform/platform.h"
#include "text/text.h"

enum ConsoleColour : unsigned char {
  kBlack = 0,
  kBlue = 1,
  kRed = 4,
  kLightCyan = 11,
  kWhite = 15,
};

struct Console {
  Cell cells[kScreenRows][kScreenColumns]{};
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;  // window, screen coordinates
  int x = 1, y = 1;  // cursor, relative to the window
  unsigned char attribute = kStartupAttribute;
  bool cursor_visible = true;
  int bells = 0;         // bells sounded and not yet passed on
  bool dirty = true;     // the grid changed since the screen last showed it
  // Frames, fills and bars mean nothing outside a screen: while this is set,
  // what is written stays out of the plain output.
  bool decoration = false;
  ConsoleOutput output = ConsoleOutput::kModelOnly;
  // The plain line being written: begun, with text in it, and the blanks
  // held back since its last text (blanks at either end are layout).
  bool plain_open = false;
  bool plain_text = false;
  int plain_blanks = 0;
};

void SetWindow(Console& c, int x1, int y1, int x2, int y2);
void ClearWindow(Console& c);
void MoveCursor(Console& c, int column, int row);
void WriteText(Console& c, TextView cp437);
void LineBreak(Console& c);
// Ends a message left without its line break: a line break unless the
// cursor already stands at the start of a row.
void EndMessage(Console& c);
void TextColour(Console& c, int colour);
void TextBackground(Console& c, int colour);
void Delay(Console& c, int milliseconds);
void CursorVisibility(Console& c, bool visible);

// "PATH: reason" (and `more`) on a line for plain output only (a cron
// log), after a message that does not say which file and why: a screen
// keeps exactly its own lines.
void WritePlainDetail(Console& c, TextView path, TextView reason, TextView more = {});
// A line of its own for plain output only (the run's start in a log that
// every night appends to).
void WritePlainLine(Console& c, TextView text);

// Takes a pending user break: "^C", a line break, exit code 255.
void PollBreak(Console& c);

// Shows whatever the screen or the plain output has not shown yet. Called
// before the program waits (a delay, an open or read that may block) and
// when it ends.
void FlushConsole(Console& c);

// What the platform is handed to show `c` (PresentConsole).
ConsoleFrame FrameOf(const Console& c);

// The screen coordinates of the cursor.
int CursorColumn(const Console& c);
int CursorRow(const Console& c);

// Makes `c` the process's console: the platform chooses how it is shown,
// and the process's end finishes the message in progress and shows it.
void StartConsole(Console& c);
