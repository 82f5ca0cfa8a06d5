// The byte searches of the scan, at their edges.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

// Positions as offsets into the text, -1 for none.
long Offset(const std::string& s, const char* p) { return p == nullptr ? -1 : p - s.data(); }

TEST(DosBytes, FindsTheFirstAndTheLastByte) {
  struct Case {
    std::string text;
    char byte;
    long first, last;
  } cases[] = {
      {"", 'a', -1, -1},        {"a", 'a', 0, 0},        {"b", 'a', -1, -1},
      {"abca", 'a', 0, 3},      {"xxax", 'a', 2, 2},     {"xxxa", 'a', 3, 3},
      {std::string("\0a\0", 3), '\0', 0, 2},
      {"\xff\x80", '\x80', 1, 1},  // bytes above 7Fh are bytes too
  };
  for (const Case& c : cases) {
    const char* from = c.text.data();
    const char* to = from + c.text.size();
    EXPECT_EQ(Offset(c.text, FindByte(from, to, c.byte)), c.first) << c.text;
    EXPECT_EQ(Offset(c.text, FindLastByte(from, to, c.byte)), c.last) << c.text;
  }
  // Never outside [from, to).
  std::string s = "axxa";
  EXPECT_EQ(FindByte(s.data() + 1, s.data() + 3, 'a'), nullptr);
  EXPECT_EQ(FindLastByte(s.data() + 1, s.data() + 3, 'a'), nullptr);
}

TEST(DosBytes, FindsANeedle) {
  struct Case {
    std::string text, needle;
    long at;
  } cases[] = {
      {"03/02/93 caller", "03/02/93", 0},
      {"x 03/02/93", "03/02/93", 2},
      {"03/02/9", "03/02/93", -1},  // shorter than the needle
      {"03/02/9303/02/93", "03/02/93", 0},
      {"0303/02/93", "03/02/93", 2},  // a false start just before
      {"aaab", "aab", 1},
      {"abc", "c", 2},
      {"abc", "abc", 0},
      {"abc", "abd", -1},
      {"", "a", -1},
      {"abc", "", 0},  // an empty needle is found where the search starts
      {"", "", 0},
  };
  for (const Case& c : cases) {
    const char* from = c.text.data();
    const char* found = FindBytes(from, from + c.text.size(), c.needle.data(), static_cast<int>(c.needle.size()));
    EXPECT_EQ(Offset(c.text, found), c.at) << c.text << " / " << c.needle;
  }
  // The needle's end never reaches past `to`.
  std::string s = "xxabc";
  EXPECT_EQ(FindBytes(s.data(), s.data() + 4, "abc", 3), nullptr);
}

}  // namespace
