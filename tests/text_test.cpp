/*
 * Pins down the edge behaviour of the bounded text functions and of the date and time formatting.
 * Most tests walk a table of inputs and expected strings, printing the inputs when a case fails.
 * Positions are 1-based, and out-of-range numbers, up to INT_MIN and INT_MAX, are expected to
 * clamp rather than overflow. The clock tests use FixedClock for repeatable output, apart from one
 * that compares with the system date.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "text/clock.h"
#include "text/text.h"

namespace {

std::string S(const Text255& t) { return std::string(t.View()); }
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The path is cut after exactly 14 characters, and appending to a text that is already full
// changes nothing.
TEST(BoundedText, AssignmentKeepsTheFirstCapacityCharacters) {
  Text14 path = MakeText<14>("C:\\BBS\\WILDCAT\\ACTIVITY.LOG");
  EXPECT_EQ(path.View(), "C:\\BBS\\WILDCAT");
  Text30 name;
  AssignText(name, std::string(40, 'N'));
  EXPECT_EQ(name.length, 30);
  AppendText(name, "more");
  EXPECT_EQ(name.length, 30);
}

// The result is the 1-based position of the first match, or 0 for none. An empty needle is found
// at 1 in "abc" but not in an empty text.
TEST(FindText, EmptyNeedleAndEmptyText) {
  struct Case {
    const char* needle;
    const char* text;
    int expected;
  } cases[] = {
      {"", "abc", 1},
      {"", "", 0},
      {"bps", "", 0},
      {"bps", "at 2400 bps", 9},
      {"bps", "BPS", 0},  // byte-wise, case-sensitive
      {"ab", "aab", 2},
      {"abc", "ab", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindText(c.needle, c.text), c.expected) << c.needle << " in " << c.text;
}

// An index below 1 acts as 1 and leaves the count whole: index -4 with count 2 still gives "ab".
// DeleteText differs here. INT_MAX as index or count checks that their sum does not overflow.
TEST(CopyText, IndexAndCountEdges) {
  struct Case {
    const char* text;
    int index, count;
    const char* expected;
  } cases[] = {
      {"abcdef", 0, 3, "abc"},   {"abcdef", -4, 2, "ab"}, {"abc", 4, 1, ""},  {"abc", 2, -6, ""},
      {"abc", 2, 99, "bc"},      {"abc", 3, 1, "c"},      {"", 1, 5, ""},     {"abc", 1, 0, ""},
      {"abc", INT_MIN, INT_MAX, "abc"}, {"abc", INT_MAX, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(CopyText(c.text, c.index, c.count)), c.expected) << c.text << " " << c.index << " " << c.count;
  }
}

// Index -2 with count 5 covers positions -2 to 2, of which 1 and 2 exist, so "cdef" remains.
// INT_MIN with INT_MAX ends before position 1 and deletes nothing.
TEST(DeleteText, IndexAndCountEdges) {
  struct Case {
    const char* text;
    int index, count;
    const char* expected;
  } cases[] = {
      {"ab[cdef", 3, 74, "ab"},
      {"abcdef", -2, 5, "cdef"},  // a start before the text eats into the count
      {"abcdef", 7, 1, "abcdef"},
      {"abcdef", 2, 0, "abcdef"},
      {"abcdef", 2, 2, "adef"},
      {"abcdef", 0, 1, "abcdef"},  // start -1 reduces the count to 0
      {"abcdef", INT_MIN, INT_MAX, "abcdef"},
      {"abcdef", -20, INT_MIN, "abcdef"},
      {"abcdef", 2, INT_MAX, "a"},
  };
  for (const Case& c : cases) {
    Text255 t = MakeText<255>(c.text);
    DeleteText(t, c.index, c.count);
    EXPECT_EQ(S(t), c.expected) << c.text << " " << c.index << " " << c.count;
  }
}

// An index past the end appends, and one below 1 inserts at the front. With capacity 5,
// "ab@0F@cdef" is cut to "ab@0F", so the inserted piece itself can be split.
TEST(InsertText, PositionsAndCapacity) {
  struct Case {
    const char* text;
    int index;
    int capacity;
    const char* expected;
  } cases[] = {
      {"ab", 6, 255, "ab@0F@"},
      {"10:15 JANE", 6, 255, "10:15@0F@ JANE"},
      {"abc", 1, 255, "@0F@abc"},
      {"abc", -3, 255, "@0F@abc"},
      {"abcdef", 3, 5, "ab@0F"},
  };
  for (const Case& c : cases) {
    Text255 t = MakeText<255>(c.text);
    InsertText("@0F@", t, c.capacity, c.index);
    EXPECT_EQ(S(t), c.expected) << c.text << " at " << c.index;
  }
  // The text's own capacity bounds the result too.
  Text14 small = MakeText<14>("0123456789AB");
  // 12 characters plus 4 make 16, so the last two, "AB", fall off to fit 14 although the argument
  // allows 255.
  InsertText("@0F@", small, 255, 6);
  EXPECT_EQ(small.View(), "01234@0F@56789");
}

// Width 8 leaves 5 spaces for "abc": 2 on the left and 3 on the right. A text wider than the field
// comes back uncut.
TEST(CenterText, PadsWithTheOddSpaceOnTheRight) {
  EXPECT_EQ(S(CenterText("abc", 8)), "  abc   ");
  EXPECT_EQ(S(CenterText("abcdef", 4)), "abcdef");
  EXPECT_EQ(S(CenterText("abcd", 4)), "abcd");
  EXPECT_EQ(S(CenterText("", 3)), "   ");
  EXPECT_EQ(S(CenterText("@0F@ab", 10)), "  @0F@ab  ");  // codes count as characters
  // Half of the padding alone exceeds 255, so "abc" is pushed out and just spaces remain.
  EXPECT_EQ(S(CenterText("abc", INT_MAX)), Spaces(255)) << "cut to the capacity, and at once";
}

// Text longer than the width is cut with no space after it, while text that fits is padded to
// width + 1: "abc" at 5 becomes 6 characters. Widths of 0 or less don't cut, though 0 still pads
// an empty text to one space. INT_MAX checks that width + 1 does not overflow.
TEST(FitText, CutsToWidthAndPadsToWidthPlusOne) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  } cases[] = {
      {"abc", 5, "abc" + Spaces(3)},
      {"abcdefg", 5, "abcde"},
      {"abcde", 5, "abcde "},
      {std::string(100, 'x'), 90, std::string(80, 'x')},  // never beyond the 80-character working copy
      {std::string(79, 'x'), 90, std::string(79, 'x') + " "},
      {"abc", 0, "abc"},
      {"", 0, " "},
      {"", -1, ""},
      {"abc", -1, "abc"},
      {"abc", INT_MAX, "abc" + Spaces(77)},
      {"abc", INT_MIN, "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(FitText(c.text, c.width)), c.expected) << "'" << c.text << "' to " << c.width;
  }
}

// Two digits are a minimum, so 100 keeps all three.
TEST(TwoDigits, LeadingZeroForOneDigitOnly) {
  EXPECT_EQ(S(TwoDigits(0)), "00");
  EXPECT_EQ(S(TwoDigits(7)), "07");
  EXPECT_EQ(S(TwoDigits(12)), "12");
  EXPECT_EQ(S(TwoDigits(100)), "100");
}

// The screen's counts, the terminal's escape codes and the exit report all
// print through this one formatter: the ends of the range must hold.
TEST(DecimalText, SignsAndTheEndsOfTheRange) {
  struct Case {
    long long n;
    const char* expected;
  };
  // LLONG_MIN is the hard case: its magnitude is one more than LLONG_MAX, so simply negating it
  // would overflow.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {-100, "-100"},
      {LLONG_MAX, "9223372036854775807"},
      {LLONG_MIN, "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalText(c.n).View(), c.expected) << c.n;
}

// Builds a clock that reports the given moment; the time defaults to midnight. The values fill
// `fixed_at` by position, so their order must match its fields.
Clock FixedClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int hundredths = 0) {
  Clock clock;
  clock.fixed = true;
  clock.fixed_at = {year, month, day, hour, minute, second, hundredths};
  return clock;
}

// Single-digit months, days and hours check the zero padding, and 2001 checks that a two-digit
// year prints as "01".
TEST(ClockTexts, DateAndTimeLayout) {
  Clock march = FixedClock(1993, 3, 2);
  EXPECT_EQ(TodayText(march).View(), "03/02/93");
  Clock december = FixedClock(2001, 12, 9);
  EXPECT_EQ(TodayText(december).View(), "12/09/01");
  Clock morning = FixedClock(2026, 1, 1, 9, 5, 3, 41);
  EXPECT_EQ(S(ClockText(morning)), "09:05:03.41");
  // The stamp of a log's night: whole year, zero-padded fields, no hundredths.
  EXPECT_EQ(StampText(morning.fixed_at).View(), "2026-01-01 09:05:03");
  EXPECT_EQ(StampText(FixedClock(1993, 12, 31, 23, 58, 59).fixed_at).View(), "1993-12-31 23:58:59");
}

TEST(ClockTexts, RealClockGivesTheSystemDate) {
  Clock clock;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char expected[16];
  std::strftime(expected, sizeof expected, "%m/%d/%y", &local);
  std::string today(TodayText(clock).View());
  // The expected date was taken first, so a day change can make it stale. It is recomputed once; a
  // wrong date from TodayText still fails, since the new value would match the old.
  if (today != expected) {  // midnight passed between the two readings
    now = std::time(nullptr);
    localtime_r(&now, &local);
    std::strftime(expected, sizeof expected, "%m/%d/%y", &local);
  }
  EXPECT_EQ(today, expected);
  // The time itself can't be predicted, so the length stands in: "09:05:03.41" has 11 characters.
  EXPECT_EQ(ClockText(clock).length, 11);
}

}  // namespace
