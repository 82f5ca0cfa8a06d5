#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
