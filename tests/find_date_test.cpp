#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "scan/find_date_testing.h"

namespace {

const std::string kToday = "03/02/93";
const char kStop = '\x1a';  // the scan stops at the text's Ctrl-Z

const SiftWidth kWidths[] = {SiftWidth::kPlain, SiftWidth::kSse2, SiftWidth::kAvx2};

// Runs FindDate at each width this machine has, and puts the widest back.
class EachWidth : public ::testing::Test {
 protected:
  void TearDown() override { UseSiftWidth(widest_); }
  std::vector<SiftWidth> Widths() const {
    std::vector<SiftWidth> have;
    for (SiftWidth w : kWidths) {
      if (HaveSiftWidth(w)) have.push_back(w);
    }
    return have;
  }
  SiftWidth widest_ = CurrentSiftWidth();
};

// FindDate and FindDateOrByte (at the width in use), and the anchored
// search the builds without a wider sift use for them (the DOS build), which
// this machine's FindByte drives here.
enum class Search { kDate, kDateOrStop, kAnchored, kAnchoredOrStop };

bool Stops(Search search) { return search == Search::kDateOrStop || search == Search::kAnchoredOrStop; }

const char* SearchName(Search search) {
  switch (search) {
    case Search::kDate: return "FindDate";
    case Search::kDateOrStop: return "FindDateOrByte";
    case Search::kAnchored: return "FindDateAnchored";
    case Search::kAnchoredOrStop: return "FindDateOrByteAnchored";
  }
  return "?";
}

// The offset of the first `needle` in `range` (with kDateOrStop: of the
// first needle or Ctrl-Z) as FindDate (FindDateOrByte) finds it, or -1.
// The range sits `shift` bytes past a 64-byte boundary with `before` right
// in front of it and `after` right behind, so a search that looks outside
// the range finds the date those make with its edges, or their Ctrl-Z.
long Found(Search search, std::string_view range, std::size_t shift, std::string_view before = "",
           std::string_view after = "", const std::string& needle = kToday) {
  std::size_t size = 64 + before.size() + range.size() + after.size() + 64;
  auto storage = std::make_unique<char[]>(size + 64);
  char* base = storage.get();
  base += (64 - reinterpret_cast<std::uintptr_t>(base) % 64) % 64;
  char* from = base + 64 + shift;
  before.copy(from - before.size(), before.size());
  range.copy(from, range.size());
  after.copy(from + range.size(), after.size());
  const char* to = from + range.size();
  const int length = static_cast<int>(needle.size());
  const char* hit = nullptr;
  switch (search) {
    case Search::kDate: hit = FindDate(from, to, needle.data(), length); break;
    case Search::kDateOrStop: hit = FindDateOrByte(from, to, needle.data(), length, kStop); break;
    case Search::kAnchored: hit = FindDateAnchored(from, to, needle.data(), length); break;
    case Search::kAnchoredOrStop: hit = FindDateOrByteAnchored(from, to, needle.data(), length, kStop); break;
  }
  return hit == nullptr ? -1 : hit - from;
}

long Expected(Search search, std::string_view range, const std::string& needle = kToday) {
  std::size_t at = range.find(needle);
  if (Stops(search)) at = std::min(at, range.find(kStop));
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

const Search kSearches[] = {Search::kDate, Search::kDateOrStop, Search::kAnchored, Search::kAnchoredOrStop};

std::string Filler(std::size_t n) { return std::string(n, '.'); }

TEST_F(EachWidth, EdgesOfTheRangeAndOfTheBlocks) {
  struct Case {
    const char* what;
    std::string range;
    std::string before = "", after = "";  // what lies just outside the range
  };
  std::vector<Case> cases = {
      {"empty range", "", "03/02/9", "3"},
      {"the date alone", kToday},
      {"one byte short of the date", "03/02/9", "", "3"},
      {"the date cut at the start", "3/02/93", "0"},
      {"near misses, one byte each", "x3/02/93 0x/02/93 03x02/93 03/x2/93 03/0x/93 03/02x93 03/02/x3 03/02/9x"},
      {"other days of the same month and year", "03/01/93 03/12/93 03/22/93 13/02/93 03/02/83 03/02/98"},
      {"survivors of the sift that are not the date", std::string(200, '/') + "3/2/3/02/03 03/02/92"},
      {"the first of two", "xx" + kToday + "xx" + kToday},
      {"Ctrl-Z outside the range only", Filler(100), "\x1a", "\x1a"},
      {"Ctrl-Z first", "\x1a" + Filler(99)},
      {"Ctrl-Z last", Filler(99) + "\x1a"},
      {"Ctrl-Z last after the date", Filler(90) + kToday + "\x1a"},
      {"Ctrl-Z right before the date", Filler(50) + "\x1a" + kToday + Filler(50)},
      {"Ctrl-Z right after the date", Filler(50) + kToday + "\x1a" + Filler(50)},
      {"Ctrl-Z inside a date", Filler(50) + "03/02\x1a" "93" + Filler(50) + kToday},
  };
  // The date at the very start, the very end and one byte either side of
  // every block edge, in ranges shorter than, as long as and longer than a
  // block; and cut by each end of such ranges.
  for (std::size_t size : {8u, 9u, 31u, 38u, 39u, 40u, 63u, 64u, 71u, 72u, 73u, 95u, 96u, 103u, 104u, 135u, 200u}) {
    for (std::size_t at : {std::size_t{0}, std::size_t{1}, size / 2, size - 9, size - 8}) {
      if (at > size - 8) continue;  // size - 9 of an 8-byte range
      std::string range = Filler(size);
      range.replace(at, 8, kToday);
      cases.push_back({"the date inside a range", range});
    }
    for (std::size_t outside = 1; outside < 8; ++outside) {  // the anchored search's slash at each edge too
      std::size_t inside = 8 - outside;
      cases.push_back({"the date past the end", Filler(size - inside) + kToday.substr(0, inside), "",
                       kToday.substr(inside)});
      cases.push_back({"the date before the start", kToday.substr(outside) + Filler(size - inside),
                       kToday.substr(0, outside)});
    }
    for (std::size_t at : {std::size_t{0}, std::size_t{1}, size - 8, size - 7, size - 2, size - 1}) {
      std::string range = Filler(size);
      range[at] = kStop;
      cases.push_back({"Ctrl-Z near an end", range});
    }
  }
  for (SiftWidth w : Widths()) {
    UseSiftWidth(w);
    for (Search search : kSearches) {
      for (const Case& c : cases) {
        for (std::size_t shift = 0; shift < 64; ++shift) {
          ASSERT_EQ(Found(search, c.range, shift, c.before, c.after), Expected(search, c.range))
              << SiftWidthName(w) << ", " << SearchName(search) << ": " << c.what
              << ", " << c.range.size() << " bytes, shift " << shift;
        }
      }
    }
  }
}

TEST_F(EachWidth, TheDateAtEveryPositionOfLongerRanges) {
  for (SiftWidth w : Widths()) {
    UseSiftWidth(w);
    for (std::size_t size : {150u, 1000u}) {
      for (std::size_t at = 0; at + 8 <= size; ++at) {
        std::string range = Filler(size);
        range.replace(at, 8, kToday);
        for (Search search : {Search::kDate, Search::kAnchored}) {
          ASSERT_EQ(Found(search, range, at % 7), static_cast<long>(at)) << SiftWidthName(w) << ", " << SearchName(search);
        }
        range[at] = kStop;
        for (Search search : {Search::kDateOrStop, Search::kAnchoredOrStop}) {
          ASSERT_EQ(Found(search, range, at % 7), static_cast<long>(at)) << SiftWidthName(w) << ", " << SearchName(search);
        }
      }
    }
  }
}

TEST_F(EachWidth, SameAsAPlainSearchOnDateLikeBytes) {
  // Few distinct bytes, so dates that nearly match come up all the time.
  const char alphabet[] = "0239/ \r\x1a";
  std::mt19937 rng(1993);
  for (SiftWidth w : Widths()) {
    UseSiftWidth(w);
    for (int round = 0; round < 20000; ++round) {
      std::string range(rng() % 300, ' ');
      // Ctrl-Z rarely, or the date would hardly ever come before it.
      for (char& ch : range) ch = alphabet[rng() % (sizeof alphabet - (rng() % 64 == 0 ? 1 : 2))];
      if (rng() % 2 != 0 && range.size() >= 8) range.replace(rng() % (range.size() - 7), 8, kToday);
      std::size_t shift = rng() % 64;
      for (Search search : kSearches) {
        ASSERT_EQ(Found(search, range, shift), Expected(search, range))
            << SiftWidthName(w) << ", " << SearchName(search) << ": \"" << range << "\"";
      }
    }
  }
}

TEST_F(EachWidth, OtherNeedleLengthsTakeThePlainLoop) {
  for (SiftWidth w : Widths()) {
    UseSiftWidth(w);
    for (Search search : kSearches) {
      EXPECT_EQ(Found(search, "abcabd", 0, "", "", "abd"), 3) << SiftWidthName(w);
      EXPECT_EQ(Found(search, "abcab", 0, "", "d", "abd"), -1) << SiftWidthName(w);
      EXPECT_EQ(Found(search, "xyz", 5, "", "", ""), 0) << SiftWidthName(w) << ": an empty needle is found at the start";
      EXPECT_EQ(Found(search, Filler(100) + "03/02/1993", 3, "", "", "03/02/1993"), 100) << SiftWidthName(w);
    }
    for (Search search : {Search::kDateOrStop, Search::kAnchoredOrStop}) {
      EXPECT_EQ(Found(search, "ab\x1a" "abd", 0, "", "", "abd"), 2) << SiftWidthName(w) << ", " << SearchName(search);
    }
  }
}

// The anchored search jumps to the needle's first non-digit (its last byte
// when it has none) and compares around it: the anchor first, last and in
// the middle of the needle, at each end of the range with the needle's rest
// just outside, and repeated (the slash ending a near miss is the next
// place's anchor).
TEST(FindDateAnchored, WhereverTheAnchorFalls) {
  struct Case {
    std::string needle, range, before, after;
    long at;
  } cases[] = {
      {"/93", "x/93", "", "", 1},          {"/93", "x/9", "", "3", -1},     {"/93", "93", "/", "", -1},
      {"/93", "/", "", "93", -1},          {"/93", "//93", "", "", 1},      {"1993", "1993", "", "", 0},
      {"1993", "x19931", "", "", 1},       {"1993", "199", "", "3", -1},    {"1993", "993", "1", "", -1},
      {"1993", "1", "", "993", -1},        {"12/3", "12/", "", "3", -1},    {"12/3", "/3", "12", "", -1},
      {kToday, "03/03/02/93", "", "", 3},  {kToday, "0/03/02/93", "", "", 2}, {kToday, "/02/93", "03", "", -1},
      {kToday, "03/02/9", "", "3", -1},    {kToday, "03/02/93", "/", "/", 0},
  };
  for (const Case& c : cases) {
    for (Search search : {Search::kAnchored, Search::kAnchoredOrStop}) {
      EXPECT_EQ(Found(search, c.range, 3, c.before, c.after, c.needle), c.at)
          << SearchName(search) << ": " << c.needle << " in " << c.before << "[" << c.range << "]" << c.after;
    }
  }
}

TEST(SiftWidth, ThePlainLoopIsAlwaysThereAndTheWidestIsTheDefault) {
  EXPECT_TRUE(HaveSiftWidth(SiftWidth::kPlain));
  SiftWidth widest = SiftWidth::kPlain;
  for (SiftWidth w : kWidths) {
    if (HaveSiftWidth(w)) widest = w;
  }
  EXPECT_EQ(CurrentSiftWidth(), widest);
}

}  // namespace
