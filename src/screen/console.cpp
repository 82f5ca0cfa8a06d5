/*
 * Text is written into a grid of character cells held in Console, with a cursor that wraps and
 * scrolls inside a window; when output is plain and no decoration is being drawn, the same bytes
 * also go out as a text stream. Drawing calls change the grid and mark it dirty, and FlushConsole
 * later hands a frame of it to the platform. StartConsole comes first, since the redraw callback
 * and the exit hook reach the console through a shared pointer. Text writes, line breaks and
 * delays also poll for Ctrl-C, which ends the process from inside the call.
 */
#include "screen/console.h"

#include "platform/platform.h"
#include "run/process_end.h"

namespace {

Console* g_process_console = nullptr;

int WindowWidth(const Console& c) { return c.right - c.left + 1; }
int WindowHeight(const Console& c) { return c.bottom - c.top + 1; }

bool PlainMessage(const Console& c) { return c.output == ConsoleOutput::kPlain && !c.decoration; }

// Plain output: the message's bytes go straight on, except blanks at its
// start and those at the end of each write, which are held back until text
// follows them: blanks at either end of a line are layout.
void WritePlain(Console& c, TextView bytes) {
  static constexpr char kBlanks[] = "                                ";
  if (bytes.length > 0) c.plain_open = true;
  int first = 0, last = bytes.length;
  if (!c.plain_text) {
    while (first < last && bytes.bytes[first] == ' ') ++first;
  }
  while (last > first && bytes.bytes[last - 1] == ' ') --last;
  // A write of nothing but blanks is dropped at the start of a line and otherwise added to the
  // held count. "A  ", then three blanks, then "B" holds 2, then 5, and sends those five just
  // before the "B".
  if (first == last) {
    if (c.plain_text) c.plain_blanks += bytes.length - first;
    return;
  }
  // Held blanks go out in runs of at most 32, the length of kBlanks: 70 become 32, 32 and 6.
  for (int left = c.plain_blanks; left > 0; left -= 32) WritePlainText(kBlanks, left < 32 ? left : 32);
  WritePlainText(bytes.bytes + first, last - first);
  c.plain_text = true;
  c.plain_blanks = bytes.length - last;
}

void FinishPlainLine(Console& c) {
  EndPlainLine();
  c.plain_open = c.plain_text = false;
  c.plain_blanks = 0;
}

void ClearRow(Console& c, int screen_row) {
  Cell blank{' ', c.attribute};
  Cell* row = c.cells[screen_row - 1];
  for (int x = c.left; x <= c.right; ++x) row[x - 1] = blank;
}

void ScrollWindowUp(Console& c) {
  // Top to bottom, so each row is copied from the one below before that one is overwritten.
  for (int row = c.top; row < c.bottom; ++row) {
    for (int x = c.left; x <= c.right; ++x) c.cells[row - 1][x - 1] = c.cells[row][x - 1];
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
  // Window edges and cursor both count from 1, hence the 2: with left 11 and x 3 the array index
  // is 12, screen column 13.
  c.cells[c.top + c.y - 2][c.left + c.x - 2] = Cell{glyph, c.attribute};
  c.dirty = true;
  // The wrap comes at once, so x never rests past the edge; a text that exactly fills a row leaves
  // x at 1 on the next one, which EndMessage has to allow for.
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

// At the process's end: a message left without its line break (the
// "Writing" line) still ends as a whole line, and everything is shown.
void FinishConsole() {
  Console& c = *g_process_console;
  // With decoration still on, EndMessage would not treat the open plain line as a message and
  // would leave it unfinished.
  c.decoration = false;
  EndMessage(c);
  FlushConsole(c);
}

void ShowProcessConsole() { FlushConsole(*g_process_console); }

}  // namespace

void SetWindow(Console& c, int x1, int y1, int x2, int y2) {
  // A window that does not fit is refused whole: the old window and cursor stay.
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  c.left = x1;
  c.top = y1;
  c.right = x2;
  c.bottom = y2;
  c.x = 1;
  c.y = 1;
}

void ClearWindow(Console& c) {
  if (PlainMessage(c) && c.plain_open) FinishPlainLine(c);
  for (int row = c.top; row <= c.bottom; ++row) ClearRow(c, row);
  c.x = 1;
  c.y = 1;
  c.dirty = true;
}

void MoveCursor(Console& c, int column, int row) {
  if (column < 1 || row < 1 || column > WindowWidth(c) || row > WindowHeight(c)) return;
  if (PlainMessage(c) && c.plain_open) FinishPlainLine(c);
  c.x = column;
  c.y = row;
}

void WriteText(Console& c, TextView cp437) {
  PollBreak(c);
  if (PlainMessage(c)) WritePlain(c, cp437);
  for (int i = 0; i < cp437.length; ++i) WriteByte(c, static_cast<unsigned char>(cp437.bytes[i]));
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
  } else if (PlainMessage(c) && c.plain_open) {
    FinishPlainLine(c);  // it filled its last row exactly
  }
}

void WritePlainDetail(Console& c, TextView path, TextView reason, TextView more) {
  // These lines go to the plain stream alone; the cell grid and its cursor are left as they were.
  if (c.output != ConsoleOutput::kPlain) return;
  if (c.plain_open) FinishPlainLine(c);
  WritePlain(c, path);
  WritePlain(c, ": ");
  WritePlain(c, reason);
  WritePlain(c, more);
  FinishPlainLine(c);
}

void WritePlainLine(Console& c, TextView text) {
  if (c.output != ConsoleOutput::kPlain) return;
  if (c.plain_open) FinishPlainLine(c);
  WritePlain(c, text);
  FinishPlainLine(c);
}

void TextColour(Console& c, int colour) {
  // The low four bits are the text colour and bits 4 to 6 the background: colour 14 on 0x17 gives
  // 0x1E. Bit 7 is cleared here, while TextBackground keeps it.
  c.attribute = static_cast<unsigned char>((c.attribute & 0x70) | (colour & 0x0F));
}

void TextBackground(Console& c, int colour) {
  c.attribute = static_cast<unsigned char>((c.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void Delay(Console& c, int milliseconds) {
  FlushConsole(c);
  if (c.output == ConsoleOutput::kModelOnly || milliseconds <= 0) return;
  // A result above zero is the time still to wait after an early wake-up, so the loop resumes with
  // the remainder.
  for (int left = WaitMilliseconds(milliseconds); left > 0; left = WaitMilliseconds(left)) {
    PollBreak(c);
    FlushConsole(c);  // a resize, say: draw it now
  }
  PollBreak(c);  // one that came just before the wait began
}

void CursorVisibility(Console& c, bool visible) {
  c.cursor_visible = visible;
  c.dirty = true;
}

void PollBreak(Console& c) {
  // The ending test comes first, so a break arriving during shutdown is not taken and cannot start
  // a second ending.
  if (ProcessEnding() || !TakeBreak()) return;
  c.decoration = false;  // what follows are messages, even mid-frame
  // Written without a further break check: a second Ctrl-C must not
  // interrupt the first one's message.
  if (PlainMessage(c)) {
    WritePlain(c, "^C");
    FinishPlainLine(c);
  }
  WriteByte(c, '^');
  WriteByte(c, 'C');
  c.x = 1;
  NextRow(c);
  EndProcess(255);
}

void FlushConsole(Console& c) {
  if (c.output == ConsoleOutput::kModelOnly) return;
  // When the platform does not present the frame, the bells and the dirty mark are kept for the
  // next flush.
  if (PresentConsole(FrameOf(c))) {
    c.bells = 0;
    c.dirty = false;
  }
}

ConsoleFrame FrameOf(const Console& c) {
  ConsoleFrame f;
  // The frame points at the console's own cells, so it shows later changes and must not outlive
  // the console.
  f.cells = c.cells;
  f.cursor_column = CursorColumn(c);
  f.cursor_row = CursorRow(c);
  f.cursor_visible = c.cursor_visible;
  f.whole_window = c.right - c.left + 1 == kScreenColumns && c.bottom - c.top + 1 == kScreenRows;
  f.bells = c.bells;
  f.changed = c.dirty;
  f.output = c.output;
  return f;
}

int CursorColumn(const Console& c) { return c.left + c.x - 1; }
int CursorRow(const Console& c) { return c.top + c.y - 1; }

void StartConsole(Console& c) {
  // Set before StartPlatform receives the callback, which dereferences it. The console must live
  // until the exit hook has run.
  g_process_console = &c;
  PlatformStart start = StartPlatform(ShowProcessConsole);
  c.output = start.output;
  c.attribute = start.attribute;
  AddExitHook(FinishConsole);
}
