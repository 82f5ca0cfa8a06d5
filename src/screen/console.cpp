#include "screen/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "screen/cp437.h"

volatile std::sig_atomic_t g_console_break = 0;
bool g_console_ending = false;

namespace {
int g_break_wake[2] = {-1, -1};
}

int BreakWakeFd() { return g_break_wake[0]; }

void OpenBreakWake() {
  if (g_break_wake[0] < 0 && pipe2(g_break_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_break_wake[0] = g_break_wake[1] = -1;
  }
}

void WakeOnBreak() {
  if (g_break_wake[1] < 0) return;
  int saved = errno;
  ssize_t ignored = write(g_break_wake[1], "", 1);
  (void)ignored;
  errno = saved;
}

void RenderTerminal(Console& c);     // terminal.cpp
void WritePlainPending(Console& c);  // terminal.cpp

namespace {

int WindowWidth(const Console& c) { return c.right - c.left + 1; }
int WindowHeight(const Console& c) { return c.bottom - c.top + 1; }

bool PlainMessage(const Console& c) { return c.output == ConsoleOutput::kPlain && !c.decoration; }

// A finished message becomes one line: blanks at either end are layout, not text.
void FinishPlainLine(Console& c) {
  std::string_view line = c.plain.line;
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    line = {};
  } else {
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  }
  AppendCp437AsUtf8(c.plain.pending, line);
  c.plain.pending.push_back('\n');
  c.plain.line.clear();
  if (c.plain.pending.size() >= 32 * 1024) WritePlainPending(c);
}

void ClearRow(Console& c, int screen_row) {
  Cell blank{' ', c.attribute};
  std::fill(&c.cells[screen_row - 1][c.left - 1], &c.cells[screen_row - 1][c.right], blank);
}

void ScrollWindowUp(Console& c) {
  for (int row = c.top; row < c.bottom; ++row) {
    std::copy(&c.cells[row][c.left - 1], &c.cells[row][c.right], &c.cells[row - 1][c.left - 1]);
  }
  ClearRow(c, c.bottom);
  c.dirty = true;
}

void NextRow(Console& c) {
  if (c.y < WindowHeight(c)) {
    ++c.y;
  } else {
    ScrollWindowUp(c);
  }
}

void PutGlyph(Console& c, unsigned char glyph) {
  c.cells[c.top + c.y - 2][c.left + c.x - 2] = Cell{glyph, c.attribute};
  c.dirty = true;
  if (++c.x > WindowWidth(c)) {
    c.x = 1;
    NextRow(c);
  }
}

void WriteByte(Console& c, unsigned char b) {
  switch (b) {
    case 7:
      ++c.bells;
      c.dirty = true;
      break;
    case 8:
      if (c.x > 1) --c.x;
      break;
    case 10:
      NextRow(c);
      break;
    case 13:
      c.x = 1;
      break;
    default:
      PutGlyph(c, b);
  }
}

}  // namespace

void SetWindow(Console& c, int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  c.left = x1;
  c.top = y1;
  c.right = x2;
  c.bottom = y2;
  c.x = 1;
  c.y = 1;
}

void ClearWindow(Console& c) {
  if (PlainMessage(c) && !c.plain.line.empty()) FinishPlainLine(c);
  for (int row = c.top; row <= c.bottom; ++row) ClearRow(c, row);
  c.x = 1;
  c.y = 1;
  c.dirty = true;
}

void MoveCursor(Console& c, int column, int row) {
  if (column < 1 || row < 1 || column > WindowWidth(c) || row > WindowHeight(c)) return;
  if (PlainMessage(c) && !c.plain.line.empty()) FinishPlainLine(c);
  c.x = column;
  c.y = row;
}

void WriteText(Console& c, std::string_view cp437) {
  PollBreak(c);
  if (PlainMessage(c)) c.plain.line.append(cp437);
  for (char ch : cp437) WriteByte(c, static_cast<unsigned char>(ch));
}

void LineBreak(Console& c) {
  PollBreak(c);
  if (PlainMessage(c)) FinishPlainLine(c);
  c.x = 1;
  NextRow(c);
}

void EndMessage(Console& c) {
  if (c.x != 1) {
    LineBreak(c);
  } else if (PlainMessage(c) && !c.plain.line.empty()) {
    FinishPlainLine(c);  // it filled its last row exactly
  }
}

void TextColour(Console& c, int colour) {
  c.attribute = static_cast<unsigned char>((c.attribute & 0x70) | (colour & 0x0F));
}

void TextBackground(Console& c, int colour) {
  c.attribute = static_cast<unsigned char>((c.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void Delay(Console& c, int milliseconds) {
  FlushConsole(c);
  if (c.output == ConsoleOutput::kModelOnly || milliseconds <= 0) return;
  std::timespec left{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    PollBreak(c);
    FlushConsole(c);  // a resize, say: draw it now
  }
  PollBreak(c);  // one that came just before the sleep began
}

void CursorVisibility(Console& c, bool visible) {
  c.cursor_visible = visible;
  c.dirty = true;
}

void PollBreak(Console& c) {
  if (!g_console_break || g_console_ending) return;
  g_console_break = 0;
  c.decoration = false;  // what follows are messages, even mid-frame
  // Written without a further break check: a second Ctrl-C must not
  // interrupt the first one's message.
  if (PlainMessage(c)) {
    c.plain.line.append("^C");
    FinishPlainLine(c);
  }
  WriteByte(c, '^');
  WriteByte(c, 'C');
  c.x = 1;
  NextRow(c);
  EndProcess(255);
}

void FlushConsole(Console& c) {
  if (c.output == ConsoleOutput::kTerminal) RenderTerminal(c);
  if (c.output == ConsoleOutput::kPlain) WritePlainPending(c);
}

int CursorColumn(const Console& c) { return c.left + c.x - 1; }
int CursorRow(const Console& c) { return c.top + c.y - 1; }

std::string RowBytes(const Console& c, int row) {
  std::string bytes;
  for (const Cell& cell : c.cells[row - 1]) bytes.push_back(static_cast<char>(cell.glyph));
  return bytes;
}

std::string RowUtf8(const Console& c, int row) {
  std::string text;
  AppendCp437AsUtf8(text, RowBytes(c, row));
  return text;
}
