// The pure frame renderer: the console model and what the terminal is known
// to show in, the bytes that bring the terminal up to date out. It touches
// no terminal and no system: the platform that owns the terminal writes
// the bytes (POSIX: platform/posix/process.cpp).
#pragma once

#include <string>

#include "platform/platform.h"

// What the terminal is known to show, so only changed cells are sent.
struct FrontBuffer {
  int columns = kScreenColumns;  // terminal size; cells beyond it are clipped
  int rows = kScreenRows;
  bool known = false;    // false: send every cell again
  bool garbled = false;  // with `known` false: clear the whole terminal first
  Cell shown[kScreenRows][kScreenColumns]{};
  bool cursor_shown = true;
  int shown_x = -1, shown_y = -1;  // where the terminal's cursor is, screen coordinates; -1 unknown
  int sent_attribute = -1;         // attribute of the last SGR sent, -1 unknown
};

// Appends to `out` what makes a terminal that shows `front` show `frame`: the
// changed cells, a bell when any is pending, the cursor. Appends nothing
// when the terminal already shows it. `front` then describes the terminal
// after those bytes.
void RenderFrame(const ConsoleFrame& frame, FrontBuffer& front, std::string& out);

// The terminal was resized or written on by someone else: it is `columns`
// x `rows` now and nothing on it can be trusted.
void ForgetFrame(FrontBuffer& front, int columns, int rows);

// Where the cursor goes if the run ends with the terminal as `front` shows
// it: 0 stays (the status screen is not up), else the first column of that
// row. `scrolls`: a line break must follow, the row is not blank.
struct CursorPark {
  int row = 0;
  bool scrolls = false;
};
CursorPark ParkFor(const ConsoleFrame& frame, const FrontBuffer& front);
