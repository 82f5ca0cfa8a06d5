// The text screen's modes, the cursor's shape, and the runs of changed cells
// that PresentConsole writes into video memory.
#include "platform/dos/screen_math.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/console.h"

namespace {

TEST(DosScreen, DrawsOnlyInEightyColumnTextModes) {
  struct Case {
    unsigned mode, columns, segment;
  } cases[] = {
      {3, 80, 0xB800}, {2, 80, 0xB800}, {7, 80, 0xB000},
      {0x83, 80, 0xB800},  // bit 7: the mode was set without clearing
      {1, 40, 0},       {0, 40, 0},      {3, 40, 0},  // 40 columns
      {4, 40, 0},       {6, 80, 0},      {0x12, 80, 0}, {0x13, 40, 0},  // graphics
      {0x87, 80, 0xB000},
  };
  for (const Case& c : cases) EXPECT_EQ(VideoSegmentForMode(c.mode, c.columns), c.segment) << c.mode;
}

TEST(DosScreen, HidesAndShowsTheCursorKeepingItsShape) {
  // CX for int 10h AH=01h: start line in CH, end line in CL.
  EXPECT_EQ(CursorShape(false, 6, 7), 0x2607u);
  EXPECT_EQ(CursorShape(true, 6, 7), 0x0607u);
  EXPECT_EQ(CursorShape(true, 0x0B, 0x0C), 0x0B0Cu);  // a monochrome cursor
  EXPECT_EQ(CursorShape(false, 0, 13), 0x200Du);      // a block
  // A cursor the user had hidden: shown in its own shape, hidden as it was.
  EXPECT_EQ(CursorShape(true, 0x26, 7), 0x0607u);
  EXPECT_EQ(CursorShape(false, 0x26, 7), 0x2607u);
}

std::vector<Cell> Row(const std::string& glyphs, unsigned char attribute = 0x07) {
  std::vector<Cell> row;
  for (char g : glyphs) row.push_back(Cell{static_cast<unsigned char>(g), attribute});
  return row;
}

using Runs = std::vector<std::pair<int, int>>;

Runs AllRuns(const std::vector<Cell>& want, const std::vector<Cell>& have) {
  Runs runs;
  int count = static_cast<int>(want.size());
  int end = 0;
  for (int from = 0;; from = end) {
    int start = NextChangedRun(want.data(), have.data(), from, count, end);
    if (start < 0) break;
    runs.emplace_back(start, end);
    if (runs.size() > want.size()) break;  // a run that does not advance
  }
  return runs;
}

TEST(DosScreen, FindsTheRunsOfChangedCells) {
  struct Case {
    std::string want, have;
    Runs runs;
  } cases[] = {
      {"abcdef", "abcdef", {}},
      {"Xbcdef", "abcdef", {{0, 1}}},
      {"abcdeX", "abcdef", {{5, 6}}},
      {"XXcdXX", "abcdef", {{0, 2}, {4, 6}}},
      {"XXXXXX", "abcdef", {{0, 6}}},
      {"aXcXeX", "abcdef", {{1, 2}, {3, 4}, {5, 6}}},
      {"", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllRuns(Row(c.want), Row(c.have)), c.runs) << c.want;
}

TEST(DosScreen, AColourAloneIsAChange) {
  std::vector<Cell> want = Row("abcd");
  std::vector<Cell> have = Row("abcd");
  have[2].attribute = 0x1F;
  EXPECT_EQ(AllRuns(want, have), (Runs{{2, 3}}));
  // A full 80-column row, changed in its last cell only.
  std::vector<Cell> a = Row(std::string(80, ' '));
  std::vector<Cell> b = a;
  b[79].attribute = 0x70;
  EXPECT_EQ(AllRuns(a, b), (Runs{{79, 80}}));
}

}  // namespace
