// The byte searches of the scan, at their edges.
#include <gtest/gtest.h>

#include <string>

#include "platform/bytes.h"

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

}  // namespace
