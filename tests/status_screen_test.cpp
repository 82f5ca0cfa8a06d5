/*
 * Draws boxes, the title and the status screen into in-memory Console objects, then compares the
 * cells, colours, cursor and window with what a user should see. Rows and columns are counted from
 * 1, as on the screen. The StatusScreenTest cases share a fixture that clears the console, shows
 * the title and draws the status screen with a fixed time, in that order. Each then writes through
 * the small progress window this leaves active, or closes the screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal/cp437.h"
#include "support/screen_text.h"
#include "screen/status_screen.h"

namespace {


// Takes the column first, while the cell array is indexed by row first and from 0: column 34, row
// 10 reads cells[9][33].
unsigned char AttributeAt(const Console& c, int column, int row) { return c.cells[row - 1][column - 1].attribute; }

// The glyph is a string because a box-drawing character takes several bytes in UTF-8. A count of
// zero or less gives an empty string.
std::string Repeat(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

// The last three numbers and the hour before them appear in the clock line that Layout expects: 9,
// 5, 3, 41 becomes 09:05:03.41.
Clock FixedClock() {
  Clock clock;
  clock.fixed = true;
  clock.fixed_at = {1993, 3, 2, 9, 5, 3, 41};
  return clock;
}

TEST(DrawBox, SwappedCornersDrawTheSameFrame) {
  Console a, b;
  DrawBox(a, 20, 8, 60, 11, kDoubleLine);
  DrawBox(b, 60, 11, 20, 8, kDoubleLine);
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(RowBytes(a, row), RowBytes(b, row));
  // Columns 20 to 60 are 41 cells: two corners and 39 between them.
  EXPECT_EQ(Cells(a, 8, 20, 60), "╔" + Repeat("═", 39) + "╗");
  EXPECT_EQ(Cells(a, 10, 20, 60), "║" + std::string(39, ' ') + "║");
  EXPECT_EQ(Cells(a, 11, 20, 60), "╚" + Repeat("═", 39) + "╝");
}

// Columns 5 and 6 leave no room between the sides, so the corners must touch and no horizontal
// line may appear.
TEST(DrawBox, NarrowBoxAndNoStyle) {
  Console c;
  DrawBox(c, 5, 2, 6, 4, kSingleLine);
  EXPECT_EQ(Cells(c, 2, 5, 6), "┌┐");
  EXPECT_EQ(Cells(c, 3, 5, 6), "││");
  EXPECT_EQ(Cells(c, 4, 5, 6), "└┘");
  Console untouched, none;
  DrawBox(none, 1, 1, 80, 25, kNoBox);
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(RowBytes(none, row), RowBytes(untouched, row));
}

TEST(DrawBox, BottomRightCornerAtRow24DoesNotScroll) {
  Console c;
  MoveCursor(c, 1, 1);
  WriteText(c, "top");
  MoveCursor(c, 80, 24);
  // A character in column 80 moves the cursor on to the next row. From row 24 that is row 25,
  // still on the screen, so nothing scrolls.
  WriteText(c, "\xBC");
  EXPECT_EQ(CursorColumn(c), 1);
  EXPECT_EQ(CursorRow(c), 25);
  DrawBox(c, 1, 22, 80, 24, kDoubleLine);
  EXPECT_EQ(Cells(c, 1, 1, 3), "top");
  // The same write one row lower scrolls the whole screen.
  MoveCursor(c, 80, 25);
  WriteText(c, "x");
  EXPECT_EQ(Cells(c, 1, 1, 3), "   ");
}

TEST(StatusScreen, TitleLines) {
  Console c;
  ClearWindow(c);
  ShowTitle(c);
  EXPECT_EQ(RowBytes(c, 10).substr(33, 12), "Dayroll v1.1") << "starts in column 34";
  EXPECT_EQ(RowBytes(c, 15).substr(33, 12), "Dayroll v1.1");
  EXPECT_EQ(AttributeAt(c, 34, 10), 0x0F) << "white on the start-up background";
  EXPECT_NE(RowBytes(c, 12), std::string(80, ' '));
  EXPECT_EQ(CursorRow(c), 16);
  EXPECT_EQ(CursorColumn(c), 1);
}

// The title is drawn first, so the status screen has to cover text already on the screen.
struct StatusScreenTest : ::testing::Test {
  Console c;
  void SetUp() override {
    ClearWindow(c);
    ShowTitle(c);
    DrawStatusScreen(c, FixedClock());
  }
};

TEST_F(StatusScreenTest, Layout) {
  const std::string fill = "░";
  struct Span {
    int row, from, to;
    std::string text;
    unsigned char attribute;
  } spans[] = {
      {1, 1, 80, "╔" + Repeat("═", 78) + "╗", 0x1F},
      {2, 1, 21, "║Direrari version 1.1", 0x1F},
      {2, 80, 80, "║", 0x1F},
      {3, 1, 80, "╚" + Repeat("═", 78) + "╝", 0x1F},
      {4, 1, 80, Repeat(fill, 80), 0x0F},
      {8, 1, 19, Repeat(fill, 19), 0x0F},
      {8, 20, 60, "╔" + Repeat("═", 39) + "╗", 0x4F},
      {9, 20, 60, "║        It is now  09:05:03.41         ║", 0x4F},
      {10, 20, 60, "║         Parsing Activity.log          ║", 0x4F},
      {11, 20, 60, "╚" + Repeat("═", 39) + "╝", 0x4F},
      {13, 14, 66, "┌" + Repeat("─", 51) + "┐", 0x0F},
      {14, 13, 15, fill + "│ ", 0x0F},
      {15, 66, 67, "│" + fill, 0x0F},
      {16, 14, 66, "└" + Repeat("─", 51) + "┘", 0x0F},
      {22, 1, 80, "╔" + Repeat("═", 78) + "╗", 0x1F},
      {23, 1, 1, "║", 0x1F},
      {23, 80, 80, "║", 0x1F},
      {24, 1, 80, "╚" + Repeat("═", 78) + "╝", 0x1F},
      {25, 1, 80, std::string(80, ' '), 0x0F},  // cleared in white on the start-up background
  };
  // A wrong text lets the other spans run, but a wrong attribute ends the test, so one bad colour
  // doesn't report up to 80 cells.
  for (const Span& s : spans) {
    EXPECT_EQ(Cells(c, s.row, s.from, s.to), s.text) << "row " << s.row << " from " << s.from;
    for (int x = s.from; x <= s.to; ++x) {
      ASSERT_EQ(AttributeAt(c, x, s.row), s.attribute) << "row " << s.row << " column " << x;
    }
  }
  // The title bar's credit is right-aligned, ending in column 79.
  EXPECT_NE(RowBytes(c, 2)[78], ' ');
  for (int x = 2; x <= 79; ++x) ASSERT_EQ(AttributeAt(c, x, 23), 0x1F) << "bottom bar column " << x;
  EXPECT_FALSE(c.cursor_visible);
  EXPECT_EQ(c.left, kProgressLeft);
  EXPECT_EQ(c.top, kProgressTop);
  EXPECT_EQ(c.right, kProgressRight);
  EXPECT_EQ(c.bottom, kProgressBottom);
  EXPECT_EQ(c.attribute, 0x0F);
}

TEST_F(StatusScreenTest, EchoesScrollInsideTheFrame) {
  WriteText(c, "10:15 JANE DOE [12] - SPRINGFIELD, IL ");
  LineBreak(c);
  EXPECT_EQ(Cells(c, 14, 15, 65).substr(0, 38), "10:15 JANE DOE [12] - SPRINGFIELD, IL ");
  WriteText(c, "10:40 MARY MAJOR [7] - LAKESIDE");
  LineBreak(c);
  // The second echo is written on the window's last row, so its line break scrolls it up to row 14
  // and pushes the first echo out.
  EXPECT_EQ(Cells(c, 14, 15, 65), "10:40 MARY MAJOR [7] - LAKESIDE" + std::string(20, ' '));
  EXPECT_EQ(Cells(c, 15, 15, 65), std::string(51, ' '));
  EXPECT_EQ(Cells(c, 14, 14, 14), "│");
  EXPECT_EQ(Cells(c, 14, 66, 66), "│");
  EXPECT_EQ(Cells(c, 13, 14, 66), "┌" + Repeat("─", 51) + "┐");
  EXPECT_EQ(Cells(c, 16, 14, 66), "└" + Repeat("─", 51) + "┘");
  // An echo as wide as the window, or twice as wide, leaves both rows empty.
  for (int width : {51, 102}) {
    // Filling column 65 of the last row already scrolls once, and the line break scrolls again,
    // taking the text off both rows.
    WriteText(c, std::string(static_cast<std::size_t>(width), 'w'));
    LineBreak(c);
    EXPECT_EQ(Cells(c, 14, 15, 65), std::string(51, ' ')) << width;
    EXPECT_EQ(Cells(c, 15, 15, 65), std::string(51, ' ')) << width;
  }
}

TEST_F(StatusScreenTest, WritingLineWrapsOnlyWhenLongerThanTheWindow) {
  ClearWindow(c);
  std::string path40 = "Writing  " + std::string(40, 'p');
  WriteText(c, CenterText(path40, 45).View());
  EXPECT_EQ(Cells(c, 14, 15, 63), path40) << "49 characters, unpadded, ending in column 63";
  EXPECT_EQ(Cells(c, 14, 64, 65), "  ");
  ClearWindow(c);
  std::string path50 = "Writing  " + std::string(50, 'p');
  // 9 + 50 = 59 characters: 51 fill row 14 and the last 8 wrap to columns 15 to 22 of row 15.
  WriteText(c, CenterText(path50, 45).View());
  EXPECT_EQ(Cells(c, 14, 15, 65), path50.substr(0, 51));
  EXPECT_EQ(Cells(c, 15, 15, 22), path50.substr(51));
}

TEST_F(StatusScreenTest, ClosingLeavesAnEmptyScreenWithTheCursorHome) {
  WriteText(c, "echo");
  CloseStatusScreen(c);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(RowBytes(c, row), std::string(80, ' ')) << row;
    for (int x = 1; x <= kScreenColumns; ++x) ASSERT_EQ(AttributeAt(c, x, row), 0x0F);
  }
  EXPECT_TRUE(c.cursor_visible);
  EXPECT_EQ(CursorColumn(c), 1);
  EXPECT_EQ(CursorRow(c), 1);
  // The window must be full width again, or later output would stay inside the progress window.
  EXPECT_EQ(c.right, kScreenColumns);
}

}  // namespace
