/*
 * Checks the bulletin's header and footer byte for byte, then the writers that put them in a file
 * and report on the console. The layout tests split generated bytes into lines and compare text,
 * colour codes and lengths. The writer tests run header, count and footer in that order on one
 * fixture, because the footer's number comes from the lines counted before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin.h"
#include "support/bulletin_bytes.h"
#include "support/run_fixture.h"

namespace {

// One byte per column, so the string lengths below can be added up as screen columns plus four
// bytes for each colour code.
std::string Rule(int n) { return std::string(static_cast<std::size_t>(n), '\xCD'); }
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t crlf = bytes.find("\r\n", from);
    EXPECT_NE(crlf, std::string::npos) << "every line ends in CR LF";
    // Without this stop, npos + 2 would wrap round to 1 and the loop would not end.
    if (crlf == std::string::npos) break;
    lines.push_back(bytes.substr(from, crlf - from));
    from = crlf + 2;
  }
  return lines;
}

// The frame's last three lines, the same for every count. Between the borders the middle one holds
// 21 + 6 + 31 + 18 = 76 characters, as wide as the rules.
const std::string kFooterFrameTail[] = {
    "@1E@\xCC" + Rule(76) + "\xB9@00@",
    "@1E@\xBA Made by Dayroll v1.1" + Spaces(6) + Spaces(31) + "For Wildcat! 3.xx \xBA@00@",
    "@1E@\xC8" + Rule(76) + "\xBC@00@",
};

TEST(BulletinHeader, SixFramedLinesAndTheColumnHeading) {
  std::vector<std::string> h = Lines(HeaderBytes());
  ASSERT_EQ(h.size(), 6u);
  EXPECT_EQ(h[0], "@CLS@@1E@\xC9" + Rule(76) + "\xBB@00@");
  EXPECT_EQ(h[4], "@1E@\xC8" + Rule(76) + "\xBC@00@");
  EXPECT_EQ(h[5], "@6E@Time  @6A@Name                      @6E@From                                  @6A@Baud    @00@");
  // A framed line is 4 + 1 + 76 + 1 + 4 = 86 bytes; the first has five more for "@CLS@". The
  // heading is 78 columns and five codes, 98.
  const std::size_t lengths[] = {91, 86, 86, 86, 86, 98};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(h[i].size(), lengths[i]) << "H" << i + 1;
  // Inside the left border, 24 bytes of logo start at 5 and 52 of text at 29, which puts the right
  // border at 81.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(h[i].substr(0, 5), "@1E@\xBA");
    EXPECT_EQ(h[i].substr(81), "\xBA@00@");
    for (char ch : h[i].substr(5, 24)) {
      unsigned char b = static_cast<unsigned char>(ch);
      EXPECT_TRUE(b == ' ' || (b >= 0xB3 && b <= 0xDA)) << "the logo is drawn in line characters";
    }
  }
  EXPECT_EQ(h[1].substr(29, 52), Spaces(52));
  EXPECT_EQ(h[3].substr(29, 52), Spaces(33) + "Single Line Version");
}

// A count of zero puts three lines in front of the usual seven, so the frame starts at index 3
// here and at 0 in the next test.
TEST(BulletinFooter, EmptyDayGetsTheNoCallerLines) {
  std::vector<std::string> f = Lines(FooterBytes(0, "03/02/93", "EXAMPLE BBS"));
  std::vector<std::string> expected = {
      "",
      "@0F@" + Spaces(28) + "No one has called Today@00@",
      "",
      "@1E@\xC9" + Rule(27) + " @6B@  0 @6A@Calls For@6B@ 03/02/93@1E@ " + Rule(25) + "\xBB@00@",
      kFooterFrameTail[0],
      kFooterFrameTail[1],
      kFooterFrameTail[2],
      Spaces(25) + "@0F@Compiled for EXAMPLE BBS" + Spaces(26),
      "",
      "@PAUSE@",
  };
  EXPECT_EQ(f, expected);
  // The sizes check the expected text itself, where a miscounted run of spaces is hard to see: 4 +
  // 28 + 23 + 4 = 59 here.
  EXPECT_EQ(f[1].size(), 59u);
  EXPECT_EQ(f[3].size(), 102u);
  EXPECT_EQ(f[5].size(), 86u);
  EXPECT_EQ(f[7].size(), 79u);
}

TEST(BulletinFooter, CountFieldAndBoardNames) {
  struct Case {
    long long rows;
    std::string board;
    // Right-aligned in three characters; a fourth digit widens the line, as the rule after it
    // stays at 25.
    std::string count_field;
    // Centred in 75 columns, an odd space going to the right: "X" leaves 75 - 13 - 1 = 61, so 30
    // and 31.
    std::string compiled;
  } cases[] = {
      {2, "EXAMPLE BBS", "  2", Spaces(25) + "@0F@Compiled for EXAMPLE BBS" + Spaces(26)},
      {1000, "", "1000", Spaces(31) + "@0F@Compiled for " + Spaces(31)},
      {17, std::string(30, 'B'), " 17", Spaces(16) + "@0F@Compiled for " + std::string(30, 'B') + Spaces(16)},
      {-6, "X", " -6", Spaces(30) + "@0F@Compiled for X" + Spaces(31)},  // header writes passed over
  };
  for (const Case& c : cases) {
    std::vector<std::string> f = Lines(FooterBytes(c.rows, "03/02/93", c.board));
    ASSERT_EQ(f.size(), 7u) << "no no-caller lines for " << c.rows;
    EXPECT_EQ(f[0], "@1E@\xC9" + Rule(27) + " @6B@" + c.count_field + " @6A@Calls For@6B@ 03/02/93@1E@ " + Rule(25) +
                        "\xBB@00@");
    EXPECT_EQ(f[4], c.compiled);
    EXPECT_EQ(f[4].size(), 79u);
    EXPECT_EQ(f[6], "@PAUSE@");
  }
}

TEST(BulletinWriters, EmptyDayFileAndConsoleLines) {
  RunFixture f;
  WriteBulletinHeader(f.run);
  EXPECT_EQ(f.Bulletin(), HeaderBytes());
  AssignText(f.run.config.BoardName, "EXAMPLE BBS");
  ClearWindow(f.console);
  CountBulletinLines(f.run);
  // The header's own six lines are counted, and the total shown is what exceeds them: 6 gives 0
  // calls.
  EXPECT_EQ(f.run.line_count, 6);
  EXPECT_EQ(RowBytes(f.console, 1).substr(0, 23), "  Total Calls Today = 0");
  // Cells count from 0: 2 is the "T" of the label, 22 the number. The mask leaves the background
  // out.
  EXPECT_EQ(f.console.cells[0][2].attribute & 0x0F, kLightCyan);
  EXPECT_EQ(f.console.cells[0][22].attribute & 0x0F, kWhite);
  WriteBulletinFooter(f.run);
  EXPECT_EQ(f.Bulletin(), HeaderBytes() + FooterBytes(0, "03/02/93", "EXAMPLE BBS"));
  EXPECT_EQ(f.run.count_handle, -1);
  // No spaces are expected in front, which takes a path of at least 36 characters to fill the 45
  // columns with "Writing  ".
  std::string writing = "Writing  " + f.bulletin_path;
  EXPECT_EQ(RowBytes(f.console, 1).substr(0, writing.size()), writing);
}

TEST(BulletinWriters, CountFollowsTheRowsInTheFile) {
  RunFixture f;
  WriteBulletinHeader(f.run);
  for (int i = 0; i < 1000; ++i) AppendToBulletin(f.run, "@0C@row\r\n", MissingBulletin::kNotFound, BulletinSync::kNone);
  CountBulletinLines(f.run);
  EXPECT_EQ(f.run.line_count, 1006);
  WriteBulletinFooter(f.run);
  EXPECT_NE(f.Bulletin().find(" @6B@1000 @6A@Calls For"), std::string::npos);
}

TEST(BulletinWriters, WritingLineIsCentredInFortyFiveColumns) {
  struct Case {
    std::size_t path_length;
    std::string expected_start;
  } cases[] = {
      {10, "             Writing  "},  // 19 characters: 13 spaces in front
      {40, "Writing  "},              // 49: unpadded
  };
  for (const Case& c : cases) {
    RunFixture f;
    f.SetBulletinPath(std::string(c.path_length, 'p'));
    // A bare name in the fixture's directory gives the path the exact length the case needs.
    std::filesystem::current_path(f.dir.path);
    WriteBulletinHeader(f.run);
    CountBulletinLines(f.run);
    WriteBulletinFooter(f.run);
    EXPECT_EQ(RowBytes(f.console, 1).substr(0, c.expected_start.size()), c.expected_start) << c.path_length;
    // Leaves the directory before the fixture that owns it ends with this pass.
    std::filesystem::current_path("/");
  }
}

}  // namespace
