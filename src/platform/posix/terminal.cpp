// The only place that knows the terminal's escape codes: the renderer, the
// SGR mapping of the PC's colours, and the plain writer beside them.
#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/posix/ansi.h"
#include "platform/posix/cp437.h"
#include "platform/posix/posix.h"
#include "platform/posix/tty.h"

namespace {

void AppendMove(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendAnsiNumber(out, row);
  out.push_back(';');
  AppendAnsiNumber(out, column);
  out.push_back('H');
}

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
  if (f.cursor_shown || !f.known) out += "\x1b[?25l";
  if (f.known) return;
  if (f.garbled) out += "\x1b[0m\x1b[2J";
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
    if (x != f.shown_x || y != f.shown_y) AppendMove(out, x, y);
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
    AppendMove(out, c.cursor_column, c.cursor_row);
    f.shown_x = c.cursor_column;
    f.shown_y = c.cursor_row;
    out += "\x1b[?25h";
  }
  f.cursor_shown = want_cursor;
}

// The UTF-8 of a CP437 byte is at most 3 bytes.
constexpr int kMaxGlyphBytes = 3;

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

void PlainText(PlainWriter& w, const char* cp437, int length) {
  for (int i = 0; i < length; ++i) {
    if (w.used + kMaxGlyphBytes > kPlainBufferSize) PlainFlush(w);
    std::string_view glyph = Cp437Utf8(static_cast<unsigned char>(cp437[i]));
    std::memcpy(w.bytes + w.used, glyph.data(), glyph.size());
    w.used += static_cast<int>(glyph.size());
  }
}

void PlainEndLine(PlainWriter& w) {
  if (w.used + 1 > kPlainBufferSize) PlainFlush(w);
  w.bytes[w.used++] = '\n';
  // The line's bytes are in place before a handler can see them counted.
  std::atomic_signal_fence(std::memory_order_release);
  w.finished = w.used;
  if (w.used == kPlainBufferSize) PlainFlush(w);
}

void PlainFlush(PlainWriter& w) {
  if (!w.broken && w.sent < w.used && !WriteOutput(w.fd, w.bytes + w.sent, w.used - w.sent, &w.sent)) {
    w.broken = true;
  }
  if (w.used > 0) w.mid_line = w.bytes[w.used - 1] != '\n';
  // A handler writes [sent, finished): emptied in this order, it never
  // sees a range that is not in the buffer.
  w.finished = 0;
  w.sent = 0;
  w.used = 0;
}

void WriteFinishedLinesNow(const PlainWriter& w) {
  std::atomic_signal_fence(std::memory_order_acquire);
  if (w.broken) return;
  long from = w.sent, to = w.finished;
  if (from < to) WriteWithin(w.fd, w.bytes + from, to - from);
}

void WriteLastLineNow(const PlainWriter& w, const char* line, int length) {
  char out[80];
  if (w.broken || length <= 0 || length >= static_cast<int>(sizeof out)) return;
  // Whole lines went out last when there were any to write out now.
  int at = w.finished == 0 && w.mid_line ? 1 : 0;
  out[0] = '\n';
  std::memcpy(out + at, line, static_cast<std::size_t>(length));
  pollfd ready{w.fd, POLLOUT, 0};
  if (poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) return;
  // Not blocking for this one write, should another writer fill a shared
  // pipe meanwhile; the flags are the open file's, shared: put back at once.
  int flags = fcntl(w.fd, F_GETFL);
  bool set = flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(w.fd, F_SETFL, flags | O_NONBLOCK) == 0;
  ssize_t ignored = write(w.fd, out, static_cast<std::size_t>(at + length));
  (void)ignored;
  if (set) fcntl(w.fd, F_SETFL, flags);
}
