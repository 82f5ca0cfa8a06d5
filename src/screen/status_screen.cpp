#include "screen/status_screen.h"

namespace {

constexpr TextView kTitle = "Dayroll v1.1";
constexpr TextView kTitleCredit = "The day's callers, for Wildcat! 3.xx boards";
// Not "Dayroll": the title bar has said "Direrari" from the start, and
// screens compared with it must match.
constexpr TextView kTitleBarText = " Direrari version 1.1";
constexpr TextView kTitleBarCredit = "Callers of the day";      // right-aligned in columns 59-79
constexpr TextView kBottomBarCredit = "Building the callers bulletin";  // at most 33

// After the two line pieces the corners run clockwise from the top left. The tables below are
// filled by position and depend on this order.
struct BoxGlyphs {
  char horizontal, vertical, top_left, top_right, bottom_right, bottom_left;
};

constexpr BoxGlyphs kSingle = {'\xC4', '\xB3', '\xDA', '\xBF', '\xD9', '\xC0'};
constexpr BoxGlyphs kDouble = {'\xCD', '\xBA', '\xC9', '\xBB', '\xBC', '\xC8'};

// The explicit length of 1 is needed, since a single char has no terminating zero to stop at.
void WriteChar(Console& c, char ch) { WriteText(c, TextView(&ch, 1)); }

void WriteRepeated(Console& c, char ch, int times) {
  Text255 run;
  AppendRepeated(run, ch, Text255::kCapacity);
  // Part clips to the run, so whole runs go out until the rest fits: 1920 copies are seven runs of
  // 255 and one of 135.
  for (; times > 0; times -= run.length) WriteText(c, run.View().Part(0, times));
}

Text255 TitleBar() {
  Text255 bar = MakeText<255>(kTitleBarText);
  // The text takes 21 columns and the credit 18, so 40 blanks put the credit's end in column 79.
  // The frame drawn later covers the blanks in columns 1 and 80.
  AppendRepeated(bar, ' ', 79 - kTitleBarCredit.length - bar.length);
  AppendText(bar, kTitleBarCredit);
  AppendText(bar, " ");
  return bar;  // 80 columns
}

Text255 BottomBar() {
  Text255 bar = MakeText<255>(" ");
  AppendText(bar, kBottomBarCredit);
  AppendRepeated(bar, ' ', 79 - bar.length);
  return bar;  // 79 columns
}

}  // namespace

void CenterLine(Console& c, int row, TextView text) {
  // A text of 12 characters starts at column 34. From 80 characters on the column falls below 1,
  // MoveCursor ignores it, and the text starts wherever the cursor stands.
  MoveCursor(c, 40 - text.length / 2, row);
  WriteText(c, text);
  LineBreak(c);
}

void DrawBox(Console& c, int x1, int y1, int x2, int y2, BoxStyle style) {
  if (style != kSingleLine && style != kDoubleLine) return;
  const BoxGlyphs& g = style == kSingleLine ? kSingle : kDouble;
  // The corners may come in any order; the lengths and the loop below need x1 and y1 to be the
  // smaller ones.
  if (x1 > x2) {
    int swap = x1;
    x1 = x2;
    x2 = swap;
  }
  if (y1 > y2) {
    int swap = y1;
    y1 = y2;
    y2 = swap;
  }
  // Saved because callers draw boxes both inside and outside a decorated stretch, and each must
  // get its own state back.
  bool was = c.decoration;
  c.decoration = true;
  MoveCursor(c, x1, y1);
  WriteChar(c, g.top_left);
  // The corners are written separately, so columns 20 to 60 leave 39 for the line between them.
  WriteRepeated(c, g.horizontal, x2 - x1 - 1);
  WriteChar(c, g.top_right);
  MoveCursor(c, x1, y2);
  WriteChar(c, g.bottom_left);
  WriteRepeated(c, g.horizontal, x2 - x1 - 1);
  WriteChar(c, g.bottom_right);
  for (int row = y1 + 1; row < y2; ++row) {
    MoveCursor(c, x1, row);
    WriteChar(c, g.vertical);
    MoveCursor(c, x2, row);
    WriteChar(c, g.vertical);
  }
  c.decoration = was;
}

void ShowTitle(Console& c) {
  TextColour(c, kWhite);
  CenterLine(c, 10, kTitle);
  CenterLine(c, 12, kTitleCredit);
  CenterLine(c, 15, kTitle);
  Delay(c, 1500);
}

void DrawStatusScreen(Console& c, const Clock& clock) {
  ClearWindow(c);
  c.decoration = true;
  MoveCursor(c, 1, 1);
  WriteRepeated(c, '\xB0', 24 * kScreenColumns);  // stops at row 24: a cell at (80, 25) would scroll
  MoveCursor(c, 1, 2);
  TextColour(c, kWhite);
  TextBackground(c, kBlue);
  WriteText(c, TitleBar().View());
  // Blue again, though the bar left it so: the box's colour is set with the
  // box, as the screen's drawing sequence has it.
  TextBackground(c, kBlue);
  DrawBox(c, 1, 1, 80, 3, kDoubleLine);
  MoveCursor(c, 1, 23);
  WriteText(c, BottomBar().View());
  DrawBox(c, 1, 22, 80, 24, kDoubleLine);
  TextBackground(c, kRed);
  TextColour(c, kWhite);
  DrawBox(c, 20, 8, 60, 11, kDoubleLine);
  c.decoration = false;

  // The three pieces are 19, 11 and 9 characters, exactly the 39 columns between the frame's
  // sides. A longer text would overwrite the right side.
  MoveCursor(c, 21, 9);
  WriteText(c, "        It is now  ");
  WriteText(c, ClockText(clock).View());
  WriteText(c, "         ");
  LineBreak(c);
  MoveCursor(c, 21, 10);
  WriteText(c, "         Parsing Activity.log          ");
  LineBreak(c);

  // White again, though the red box left it so, and black set once more
  // after the clear: the drawing sequence as it is, each step its colours.
  TextColour(c, kWhite);
  CursorVisibility(c, false);
  TextBackground(c, kBlack);
  DrawBox(c, 14, 13, 66, 16, kSingleLine);
  // The window sits just inside the frame drawn above. It has to be set before the clear, which
  // would otherwise wipe the whole display.
  SetWindow(c, kProgressLeft, kProgressTop, kProgressRight, kProgressBottom);
  ClearWindow(c);
  TextBackground(c, kBlack);
}

// The repeated clears and the cursor shown twice are the closing sequence
// as it is drawn, not a slip: only the last clear, white on black, stays.
void CloseStatusScreen(Console& c) {
  // Only the progress window is cleared here, as it is still the current one.
  ClearWindow(c);
  CursorVisibility(c, true);
  SetWindow(c, 1, 1, kScreenColumns, kScreenRows);
  ClearWindow(c);
  TextColour(c, kWhite);
  TextBackground(c, kBlack);
  ClearWindow(c);
  CursorVisibility(c, true);
}
