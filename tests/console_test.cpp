/*
 * Drives the console model through windows, writes and cursor moves, then checks the resulting
 * cells, attributes and cursor; a last test checks the CP437 glyph table on its own. Window
 * corners and CursorColumn/CursorRow count from 1 on the whole screen, while c.x, c.y and
 * MoveCursor count from 1 inside the window, and c.cells is indexed from 0. Each test starts with
 * a fresh console, cleared before its body runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/console.h"
#include "terminal/cp437.h"
#include "support/screen_text.h"

namespace {

struct ConsoleTest : ::testing::Test {
  Console c;
  void SetUp() override { ClearWindow(c); }
};

TEST_F(ConsoleTest, WritingInTheLastColumnWrapsAtOnce) {
  SetWindow(c, 11, 5, 20, 7);
  WriteText(c, "0123456789");
  EXPECT_EQ(CursorColumn(c), 11);
  EXPECT_EQ(CursorRow(c), 6);
  EXPECT_EQ(Cells(c, 5, 11, 20), "0123456789");
}

TEST_F(ConsoleTest, BottomRightCellScrollsTheWindowOnly) {
  SetWindow(c, 11, 5, 20, 6);
  TextBackground(c, kBlue);
  WriteText(c, "first line");  // fills row 1 exactly, cursor to row 2
  WriteText(c, "second row");  // the last cell scrolls at once
  EXPECT_EQ(Cells(c, 5, 11, 20), "second row");
  EXPECT_EQ(Cells(c, 6, 11, 20), std::string(10, ' '));
  // Row 6, column 11 in zero-based indexes: blue (1) in the high half, the unchanged foreground 7
  // in the low half.
  EXPECT_EQ(c.cells[5][10].attribute, 0x17) << "the new bottom row is cleared in the current attribute";
  EXPECT_EQ(Cells(c, 5, 1, 10), std::string(10, ' ')) << "nothing outside the window moves";
  EXPECT_EQ(c.cells[4][9].attribute, kStartupAttribute);
  EXPECT_EQ(CursorColumn(c), 11);
  EXPECT_EQ(CursorRow(c), 6);
}

// The tenth character already wraps to row 2, so the line break goes on to row 3 and leaves row 2
// blank.
TEST_F(ConsoleTest, TextAsWideAsTheWindowThenLineBreakLeavesAnEmptyRow) {
  SetWindow(c, 1, 1, 10, 3);
  WriteText(c, "0123456789");
  LineBreak(c);
  EXPECT_EQ(c.y, 3);
  EXPECT_EQ(Cells(c, 2, 1, 10), std::string(10, ' '));
}

// The window is 51 columns by 2 rows, so only the first move fits: column 3, row 2 is screen
// column 15 + 3 - 1 = 17, row 14 + 2 - 1 = 15.
TEST_F(ConsoleTest, MovesOutsideTheWindowAreIgnored) {
  SetWindow(c, 15, 14, 65, 15);
  MoveCursor(c, 3, 2);
  MoveCursor(c, 1, 14);
  MoveCursor(c, 52, 1);
  MoveCursor(c, 0, 1);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.y, 2);
  EXPECT_EQ(CursorColumn(c), 17);
  EXPECT_EQ(CursorRow(c), 15);
}

TEST_F(ConsoleTest, ControlBytesActAndOtherBytesShowTheirGlyphs) {
  SetWindow(c, 1, 1, 20, 3);
  // Backspace moves without erasing; the X then overwrites the b.
  WriteText(c, "ab\bX");  // backspace: one column left
  EXPECT_EQ(Cells(c, 1, 1, 3), "aX ");
  WriteText(c, "\rY");  // CR: column 1
  EXPECT_EQ(Cells(c, 1, 1, 3), "YX ");
  WriteText(c, "\nZ");  // LF: down, same column
  EXPECT_EQ(Cells(c, 2, 1, 3), " Z ");
  MoveCursor(c, 1, 1);
  WriteText(c, "\b");  // no further left than the window's edge
  EXPECT_EQ(c.x, 1);
  WriteText(c, "\a");
  EXPECT_EQ(c.bells, 1);
  EXPECT_EQ(Cells(c, 1, 1, 1), "Y") << "the bell leaves no glyph";
  MoveCursor(c, 1, 3);
  // Escape starts no sequence here: all seven bytes take a cell each.
  WriteText(c, "\x1b[2J\x01\x7f\x1a");
  EXPECT_EQ(Cells(c, 3, 1, 7), "←[2J☺⌂→");
}

TEST_F(ConsoleTest, LineFeedOnTheLastRowScrolls) {
  SetWindow(c, 1, 1, 5, 2);
  WriteText(c, "a");
  LineBreak(c);
  WriteText(c, "b");
  LineBreak(c);
  EXPECT_EQ(Cells(c, 1, 1, 5), "b    ");
  EXPECT_EQ(Cells(c, 2, 1, 5), "     ");
}

TEST_F(ConsoleTest, ColoursKeepTheOtherHalfOfTheAttribute) {
  TextBackground(c, kRed);
  TextColour(c, kWhite);
  EXPECT_EQ(c.attribute, 0x4F);
  TextColour(c, kLightCyan);
  EXPECT_EQ(c.attribute, 0x4B);
  TextBackground(c, kBlack);
  EXPECT_EQ(c.attribute, 0x0B);
  WriteText(c, "x");
  EXPECT_EQ(c.cells[0][0].attribute, 0x0B);
}

// Refused in turn: left edge 0, right edge before the left, right edge past column 80. The first
// window stays.
TEST_F(ConsoleTest, InvalidWindowsAreIgnored) {
  SetWindow(c, 15, 14, 65, 15);
  SetWindow(c, 0, 1, 80, 25);
  SetWindow(c, 10, 10, 5, 12);
  SetWindow(c, 1, 1, 81, 25);
  EXPECT_EQ(c.left, 15);
  EXPECT_EQ(c.bottom, 15);
}

TEST(Cp437, EveryByteHasAPrintableGlyph) {
  // Pinned where tables disagree: 0x10 and 0x11 are the pointers the PC font has.
  EXPECT_EQ(Cp437CodePoint(0x10), U'\u25BA');
  EXPECT_EQ(Cp437CodePoint(0x11), U'\u25C4');
  EXPECT_EQ(Cp437Utf8(0x1B), "←");
  EXPECT_EQ(Cp437Utf8(0xB0), "░");
  EXPECT_EQ(Cp437Utf8(0xCD), "═");
  EXPECT_EQ(Cp437Utf8(0xFF), "\u00A0");
  EXPECT_EQ(Cp437Utf8(0x00), " ");
  for (int b = 0; b < 256; ++b) {
    char32_t cp = Cp437CodePoint(static_cast<unsigned char>(b));
    // Byte FFh just passes, as its U+00A0 is the first code point after the excluded range.
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "byte " << b << " maps to a control character";
  }
}

}  // namespace
