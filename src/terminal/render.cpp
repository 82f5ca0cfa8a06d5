// The renderer: the console model in, the bytes that make a terminal show it
// out, by the escapes of terminal/escapes.h.
#include "terminal/render.h"

#include <cstring>

#include "terminal/cp437.h"
#include "terminal/escapes.h"

namespace {

int VisibleRows(const FrontBuffer& f) { return f.rows < kScreenRows ? f.rows : kScreenRows; }
int VisibleColumns(const FrontBuffer& f) { return f.columns < kScreenColumns ? f.columns : kScreenColumns; }

// The cursor is shown only where the terminal has the cell for it.
bool WantCursor(const ConsoleFrame& c, const FrontBuffer& f) {
  return c.cursor_visible && c.cursor_column <= VisibleColumns(f) && c.cursor_row <= VisibleRows(f);
}

bool UpToDate(const ConsoleFrame& c, const FrontBuffer& f) {
  bool want_cursor = WantCursor(c, f);
  return !c.changed && f.known && want_cursor == f.cursor_shown &&
         (!want_cursor || (c.cursor_column == f.shown_x && c.cursor_row == f.shown_y));
}

// No cursor flicker while drawing. After a resize (the terminal rewraps
// what it showed) or a stop (the shell drew on it) nothing on it can be
// trusted: clear it all. The first drawing leaves a larger terminal's rest
// as it was.
void BeginFrame(FrontBuffer& f, std::string& out) {
  if (f.cursor_shown || !f.known) out += kCursorHide;
  if (f.known) return;
  if (f.garbled) out += kResetAndClear;
  f.garbled = false;
  f.sent_attribute = -1;
  f.shown_x = f.shown_y = -1;
}

// The cells of row `y` that differ from what the terminal shows: a move
// only where the terminal's cursor is not already, an SGR only where the
// colour changes.
void DrawRow(const Cell* want, int y, FrontBuffer& f, std::string& out) {
  Cell* have = f.shown[y - 1];
  if (f.known && std::memcmp(want, have, sizeof(Cell) * kScreenColumns) == 0) return;
  int columns = VisibleColumns(f);
  for (int x = 1; x <= columns; ++x) {
    if (f.known && want[x - 1] == have[x - 1]) continue;
    if (x != f.shown_x || y != f.shown_y) AppendCursorMove(out, x, y);
    if (want[x - 1].attribute != f.sent_attribute) {
      AppendAnsiSgr(out, want[x - 1].attribute);
      f.sent_attribute = want[x - 1].attribute;
    }
    out.append(Cp437Utf8(want[x - 1].glyph));
    have[x - 1] = want[x - 1];
    f.shown_x = x < columns ? x + 1 : -1;  // after the last column the terminal's wrap state is its own
    f.shown_y = y;
  }
}

void PlaceCursor(const ConsoleFrame& c, FrontBuffer& f, std::string& out) {
  bool want_cursor = WantCursor(c, f);
  if (want_cursor) {
    AppendCursorMove(out, c.cursor_column, c.cursor_row);
    f.shown_x = c.cursor_column;
    f.shown_y = c.cursor_row;
    out += kCursorShow;
  }
  f.cursor_shown = want_cursor;
}

}  // namespace

void RenderFrame(const ConsoleFrame& c, FrontBuffer& f, std::string& out) {
  if (UpToDate(c, f)) return;
  BeginFrame(f, out);
  for (int y = 1; y <= VisibleRows(f); ++y) DrawRow(c.cells[y - 1], y, f, out);
  if (c.bells > 0) out.push_back('\a');
  PlaceCursor(c, f, out);
  f.known = true;
}

void ForgetFrame(FrontBuffer& f, int columns, int rows) {
  f.columns = columns;
  f.rows = rows;
  f.known = false;
  f.garbled = true;
}

// Left inside the status screen's progress window the shell's prompt would
// land on the frame: the last row is blank there. On a terminal of fewer
// rows that last row holds the screen, and a cursor below the rows shown
// would put the prompt on the last one: the prompt gets a fresh line after it.
CursorPark ParkFor(const ConsoleFrame& c, const FrontBuffer& f) {
  int rows = VisibleRows(f);
  bool full_window = c.whole_window;
  bool off_screen = c.cursor_row > rows;
  CursorPark park;
  park.row = full_window && !off_screen ? 0 : rows;
  park.scrolls = rows < kScreenRows;
  return park;
}
