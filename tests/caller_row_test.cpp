#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bulletin/bulletin.h"
#include "support/bulletin_bytes.h"
#include "scan/caller_row.h"
#include "support/run_fixture.h"

namespace {

std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

struct RowCase {
  std::string line;
  std::string expected;  // without the CR LF
};

TEST(CallerRow, ColumnsCutByPosition) {
  const std::string jane = "10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps 03/02/93";
  const RowCase cases[] = {
      {jane, "@0C@10:15@0F@ JANE DOE" + Spaces(17) + "@0D@ SPRINGFIELD, IL" + Spaces(23) + "@0B@14400"},
      {"10:40 MARY MAJOR [7] - LAKESIDE at 9600 bps 03/02/93",
       "@0C@10:40@0F@ MARY MAJOR" + Spaces(15) + "@0D@ LAKESIDE" + Spaces(30) + "@0B@9600 "},
      // No "[": the name column is cut to 34, one column narrower than a padded one.
      {"10:21 JOHN ROE - CENTERVILLE at 2400 bps 03/02/93",
       "@0C@10:21@0F@ JOHN ROE - CENTERVILLE a@0D@ CENTERVILLE" + Spaces(27) + "@0B@2400 "},
      // A "[" in front removes nothing; the colour code still follows the fifth character.
      {"[12] 10:15 JANE DOE - SPRINGFIELD at 2400 bps 03/02/93",
       "@0C@[12] @0F@10:15 JANE DOE - SPRINGFI@0D@ SPRINGFIELD" + Spaces(27) + "@0B@2400 "},
      // What runs on past the 74 removed characters stays in the name column.
      {jane + Spaces(89 - static_cast<int>(jane.size())) + "NODE 3",
       "@0C@10:15@0F@ JANE DOE NODE 3" + Spaces(10) + "@0D@ SPRINGFIELD, IL" + Spaces(23) + "@0B@14400"},
      // After a "- " the location keeps at most 28 characters.
      {"10:15 JANE DOE [12] - NORTH SPRINGFIELD HEIGHTS, IL at 14400 bps 03/02/93",
       "@0C@10:15@0F@ JANE DOE" + Spaces(17) + "@0D@ NORTH SPRINGFIELD HEIGHTS, I" + Spaces(10) + "@0B@14400"},
      // No "-": location from the whole line up to its first " at"; speed after that " at ".
      {"10:15 PAT at HOME [1] TOWN 2400 bps 03/02/93",
       "@0C@10:15@0F@ PAT at HOME" + Spaces(14) + "@0D@0:15 PAT" + Spaces(31) + "@0B@HOME "},
      {"10:15 JANE DOE 2400 bps 03/02/93",
       "@0C@10:15@0F@ JANE DOE 2400 bps 03/02/@0D@0:15 JANE DOE 2400 bps 03/02/93" + Spaces(8) + "@0B@5 JAN"},
      // No " at": the speed is characters 5 to 9 of the line.
      {"10:15 X - Y 03/02/93", "@0C@10:15@0F@ X - Y 03/02/93" + Spaces(11) + "@0D@ Y 03/02/93" + Spaces(28) +
                                   "@0B@5 X -"},
      // An empty speed becomes one space.
      {"abcd", "@0C@abcd@0F@" + Spaces(27) + "@0D@bcd" + Spaces(36) + "@0B@ "},
  };
  for (const RowCase& c : cases) {
    Text255 row = CallerRow(c.line);
    EXPECT_EQ(std::string(row.View()), c.expected + "\r\n") << c.line;
  }
  EXPECT_EQ(CallerRow(jane).length, 91 + 2);
}

bool SameFields(const CallerFields& a, const CallerFields& b) {
  return a.time.View() == b.time.View() && a.name.View() == b.name.View() && a.location.View() == b.location.View() &&
         a.speed.View() == b.speed.View() && a.name_cut == b.name_cut && a.location_cut == b.location_cut;
}

// Log lines of every shape the scan passes on: short, long, without "[",
// "- " or " at ", with "@"-codes and every byte a caller could type.
std::vector<std::string> TrickyLines() {
  std::vector<std::string> lines = {
      "10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps 03/02/93",
      "10:21 JOHN ROE - CENTERVILLE at 2400 bps 03/02/93",
      "[12] 10:15 JANE DOE - SPRINGFIELD at 2400 bps 03/02/93",
      "10:15 JANE DOE [12] - NORTH SPRINGFIELD HEIGHTS, IL at 14400 bps 03/02/93",
      "10:15 <script>alert(1)</script> [12] - \"><img src=x onerror=alert(1)> at 14400 bps 03/02/93",
      "10:15 @0F@@CLS@@PAUSE@ [1] - @0D@@0B@ at @0B@@ bps 03/02/93",
      "10:15 A NAME OF EXACTLY TWENTY-FIVE [1] - A TOWN OF 37 CHARACTERS, NO MORE at 9600 bps",
      "10:15 SPACES AT THE END      [1] - TOWN      at 9600  bps",
      "abcd", "a", "", "10:15", "10:1 @0F@", "     ", "@0F@@0F@@0F@",
      "10:15 X - Y 03/02/93", "10:15 JANE DOE 2400 bps 03/02/93",
  };
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') all.push_back(static_cast<char>(b));
  }
  for (std::size_t i = 0; i + 60 <= all.size(); i += 20) lines.push_back("10:15 " + all.substr(i, 60));
  std::mt19937 rng(1993);
  const std::string pieces[] = {"10:15", " ", "JANE", "DOE", " [12]", "[", "-", " - ", "- ", " at ", "at", " bps",
                                "03/02/93", "@0F@", "@0D@", "@0B@", "@", "\xba\xcd", "x", std::string(40, 'y')};
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    int n = static_cast<int>(rng() % 16);
    for (int i = 0; i < n; ++i) line += pieces[rng() % std::size(pieces)];
    lines.push_back(line.substr(0, 132));
  }
  return lines;
}

// The reader is the writer's inverse: row bytes -> fields -> the same
// bytes, and fields -> row -> the same fields.
TEST(CallerRow, ReadsBackToItsFields) {
  for (const std::string& line : TrickyLines()) {
    std::string row(CallerRow(line).View());
    CallerFields fields;
    ASSERT_TRUE(ReadCallerRow(row, fields)) << line << "\n" << row;
    EXPECT_EQ(std::string(CallerRowOfFields(fields).View()), row) << line;
    CallerFields again;
    ASSERT_TRUE(ReadCallerRow(CallerRowOfFields(fields).View(), again)) << line;
    EXPECT_TRUE(SameFields(fields, again)) << line;
    // Without its CR LF as well.
    ASSERT_TRUE(ReadCallerRow(TextView(row).Part(0, static_cast<int>(row.size()) - 2), again)) << line;
    EXPECT_TRUE(SameFields(fields, again)) << line;
  }
  // What a reader of the bulletin gets of a plain row.
  CallerFields f;
  ASSERT_TRUE(ReadCallerRow(CallerRow("08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps 03/02/93").View(), f));
  EXPECT_EQ(f.time.View(), "08:12");
  EXPECT_EQ(f.name.View(), " SUSAN KLEIN");
  EXPECT_EQ(f.location.View(), " RIVERTON, WY");
  EXPECT_EQ(f.speed.View(), "14400");
  EXPECT_FALSE(f.name_cut || f.location_cut);
  ASSERT_TRUE(ReadCallerRow(CallerRow("10:15 JANE DOE [12] - NORTH SPRINGFIELD HEIGHTS, IL at 14400 bps").View(), f));
  EXPECT_EQ(f.location.View(), " NORTH SPRINGFIELD HEIGHTS, I");
  EXPECT_FALSE(f.location_cut) << "cut by the scan to 28, not by the column";
}

TEST(CallerRow, OtherLinesOfTheBulletinAreNoRows) {
  const std::string row(CallerRow("10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps 03/02/93").View());
  const std::string not_rows[] = {
      "",
      "\r\n",
      "@6E@Time  @6A@Name" + Spaces(22) + "@6E@From" + Spaces(34) + "@6A@Baud    @00@\r\n",
      "@0C@10:15@0F@ JANE DOE\r\n",
      row.substr(0, 60),
      row.substr(0, row.find("@0B@") + 4),  // no speed
      "@0C@" + row.substr(5),                // a column a byte short
      row.substr(0, 10) + "x" + row.substr(10),  // a byte long
  };
  for (const std::string& text : not_rows) {
    CallerFields f;
    EXPECT_FALSE(ReadCallerRow(text, f)) << text;
  }
}

TEST(AppendCallerLine, AppendsOneRowAndSetsTheMarker) {
  RunFixture f;
  WriteBulletinHeader(f.run);
  EXPECT_EQ(f.run.scan_marker.length, 0);
  AppendCallerLine(f.run, "10:40 MARY MAJOR [7] - LAKESIDE at 9600 bps 03/02/93");
  AppendCallerLine(f.run, "10:41 X [7] - Y at 9600 bps 03/02/93");
  EXPECT_EQ(f.run.scan_marker.View(), "[");
  EXPECT_EQ(f.Bulletin(), HeaderBytes() + std::string(CallerRow("10:40 MARY MAJOR [7] - LAKESIDE at 9600 bps 03/02/93").View()) +
                              std::string(CallerRow("10:41 X [7] - Y at 9600 bps 03/02/93").View()));
}

TEST(AppendCallerLineDeathTest, BulletinThatVanishedIsNotCreatedAgain) {
  RunFixture f;
  WriteBulletinHeader(f.run);
  std::filesystem::remove(f.bulletin_path);
  EXPECT_EXIT(AppendCallerLine(f.run, "10:40 MARY MAJOR [7] - LAKESIDE at 9600 bps 03/02/93"),
              ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(std::filesystem::exists(f.bulletin_path));
}

}  // namespace
