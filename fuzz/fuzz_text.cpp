// The text operations against what their contracts promise, with texts,
// positions, counts and widths decoded from the fuzzer's bytes. Each input
// is a run of operations, one selector byte each.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/text.h"

namespace {

// Longer than any bounded text, so the cut at 255 and at 80 is reached.
constexpr std::size_t kMaxText = 300;

// The length is compared first, so substr is reached only with a start inside the text. An empty
// needle matches at every position up to the text's end.
bool NeedleAt(std::string_view needle, std::string_view text, std::size_t at) {
  return at + needle.size() <= text.size() && text.substr(at, needle.size()) == needle;
}

// A needle that is often really in the text, so hits are not left to luck.
std::string_view TakeNeedle(FuzzBytes& in, std::string_view text) {
  std::uint8_t how = TakeByte(in);
  // Three out of four values of the byte give an unrelated needle. The empty check also keeps the
  // modulo below from dividing by zero.
  if ((how & 3) != 0 || text.empty()) return TakeText(in, 16);
  std::size_t from = TakeByte(in) % text.size();
  // From 0 to 11 characters, cut at the text's end, so an empty needle can come from here too.
  std::size_t n = std::min<std::size_t>(TakeByte(in) % 12, text.size() - from);
  return text.substr(from, n);
}

// Results count from 1, with 0 for no match: "ab" in "xxab" must give 3, so `at` is 2. An empty
// text must give 0 even for an empty needle.
void CheckFind(FuzzBytes& in) {
  std::string_view text = TakeText(in, kMaxText);
  std::string_view needle = TakeNeedle(in, text);
  int found = FindText(needle, text);
  FUZZ_REQUIRE(found >= 0 && static_cast<std::size_t>(found) <= text.size());
  if (text.empty()) {
    FUZZ_REQUIRE(found == 0);
    return;
  }
  if (found == 0) {
    // An empty needle matches at the start of a non-empty text, so 0 would be wrong for it.
    FUZZ_REQUIRE(!needle.empty());
    for (std::size_t i = 0; i < text.size(); ++i) FUZZ_REQUIRE(!NeedleAt(needle, text, i));
    return;
  }
  std::size_t at = static_cast<std::size_t>(found - 1);
  FUZZ_REQUIRE(NeedleAt(needle, text, at));
  // No earlier match may exist: the result has to be the first one.
  for (std::size_t i = 0; i < at; ++i) FUZZ_REQUIRE(!NeedleAt(needle, text, i));
}

void CheckCopy(FuzzBytes& in) {
  std::string_view text = TakeText(in, kMaxText);
  int index = TakeInt(in);
  int count = TakeInt(in);
  Text255 copy = CopyText(text, index, count);
  // Worked in 64 bits: the ints may be at their limits.
  long long start = std::max<long long>(index, 1);
  long long len = static_cast<long long>(text.size());
  long long expected = 0;
  // An index below 1 moves to 1 without using up the count: index -3 and count 5 still copy five
  // characters. Deleted counts differently: there the same pair covers positions -3 to 1 and
  // removes one.
  if (start <= len && count > 0) expected = std::min({static_cast<long long>(count), len - start + 1, 255LL});
  FUZZ_REQUIRE(copy.length == expected);
  // Skipped when nothing is expected, because `start` may then lie far past the text and substr
  // would throw.
  if (expected > 0) FUZZ_REQUIRE(std::string_view(copy.View()) == text.substr(static_cast<std::size_t>(start - 1), copy.length));
}

// The characters at positions index .. index+count-1 go, whatever part of
// that range lies inside the text.
std::string Deleted(std::string_view text, int index, int count) {
  std::string out;
  long long first = index;
  // Summed in 64 bits, so an index and count at their limits cannot overflow. With a count of 0 or
  // less no position falls in the range and the text stays whole.
  long long past = first + count;
  for (std::size_t i = 0; i < text.size(); ++i) {
    long long position = static_cast<long long>(i) + 1;
    if (position < first || position >= past) out.push_back(text[i]);
  }
  return out;
}

// The expected text starts from what MakeText stored, not from `source`, and is built before
// DeleteText changes it.
template <int C>
void CheckDelete(std::string_view source, int index, int count) {
  BoundedText<C> text = MakeText<C>(source);
  std::string expected = Deleted(std::string_view(text.View()), index, count);
  DeleteText(text, index, count);
  FUZZ_REQUIRE(text.length >= 0 && text.length <= C);
  FUZZ_REQUIRE(std::string_view(text.View()) == expected);
}

void CheckDelete(FuzzBytes& in) {
  bool small = (TakeByte(in) & 1) != 0;
  std::string_view source = TakeText(in, kMaxText);
  int index = TakeInt(in);
  int count = TakeInt(in);
  if (small) {
    CheckDelete<14>(source, index, count);
  } else {
    CheckDelete<255>(source, index, count);
  }
}

// Models the insert as joining everything, then cutting the end: "XY" at index 3 of "abcd" gives
// "abXYcd", and capacity 5 leaves "abXYc". The capacity is held to 0..C, so a negative one must
// leave the text empty.
template <int C>
void CheckInsert(std::string_view source, std::string_view start, int capacity, int index) {
  BoundedText<C> text = MakeText<C>(start);
  std::string_view before(text.View());
  long long head = std::clamp<long long>(static_cast<long long>(index) - 1, 0, static_cast<long long>(before.size()));
  std::string joined(before.substr(0, static_cast<std::size_t>(head)));
  joined.append(source);
  joined.append(before.substr(static_cast<std::size_t>(head)));
  long long keep = std::clamp<long long>(capacity, 0, C);
  if (static_cast<long long>(joined.size()) > keep) joined.resize(static_cast<std::size_t>(keep));

  InsertText(source, text, capacity, index);
  FUZZ_REQUIRE(text.length >= 0 && text.length <= C);
  FUZZ_REQUIRE(std::string_view(text.View()) == joined);
}

void CheckInsert(FuzzBytes& in) {
  bool small = (TakeByte(in) & 1) != 0;
  std::string_view source = TakeText(in, kMaxText);
  std::string_view start = TakeText(in, kMaxText);
  int capacity = TakeInt(in);
  int index = TakeInt(in);
  if (small) {
    CheckInsert<30>(source, start, capacity, index);
  } else {
    CheckInsert<255>(source, start, capacity, index);
  }
}

void CheckCenter(FuzzBytes& in) {
  std::string_view text = TakeText(in, kMaxText);
  int width = TakeInt(in);
  Text255 centred = CenterText(text, width);
  long long len = static_cast<long long>(text.size());
  long long full = std::max<long long>(width, len);
  FUZZ_REQUIRE(centred.length == std::min<long long>(full, 255));
  // Only the first 255 characters of the centred text can be kept.
  std::string expected;
  if (width <= len) {
    expected.assign(text);
  } else {
    // "abc" in width 8 has 5 spare: 2 spaces go left and 3 right.
    long long spare = static_cast<long long>(width) - len;
    long long left = spare / 2;
    // Past 255 spaces the text itself is cut off, so capping here changes nothing and spares a
    // huge allocation when the width is near the int limit.
    expected.assign(static_cast<std::size_t>(std::min<long long>(left, 255)), ' ');
    expected.append(text);
    long long right = std::min<long long>(spare - left, 255);  // the odd space goes right
    expected.append(static_cast<std::size_t>(right), ' ');
  }
  if (expected.size() > 255) expected.resize(255);
  FUZZ_REQUIRE(std::string_view(centred.View()) == expected);
}

// A text longer than a positive width is cut to it; one that fits is padded to one more than the
// width, at most 80. So "abc" gives "ab" for width 2 and six characters for width 5, but stays
// "abc" for width 0.
void CheckFit(FuzzBytes& in) {
  std::string_view text = TakeText(in, kMaxText);
  int width = TakeInt(in);
  Text255 fitted = FitText(text, width);
  // The cut to 80 comes before the width is compared.
  std::string_view work = text.substr(0, std::min<std::size_t>(text.size(), 80));
  long long len = static_cast<long long>(work.size());
  FUZZ_REQUIRE(fitted.length >= 0 && fitted.length <= 80);
  if (width > 0 && len > width) {
    FUZZ_REQUIRE(std::string_view(fitted.View()) == work.substr(0, static_cast<std::size_t>(width)));
  } else if (len <= width) {
    long long padded = std::min<long long>(static_cast<long long>(width) + 1, 80);
    FUZZ_REQUIRE(fitted.length == padded);
    FUZZ_REQUIRE(std::string_view(fitted.View()).substr(0, work.size()) == work);
    for (int i = static_cast<int>(len); i < fitted.length; ++i) FUZZ_REQUIRE(fitted.bytes[i] == ' ');
  } else {
    FUZZ_REQUIRE(std::string_view(fitted.View()) == work);
  }
}

void CheckTwoDigits(FuzzBytes& in) {
  unsigned n = 0;
  for (int i = 0; i < 4; ++i) n = (n << 8) | TakeByte(in);
  if ((n >> 31) == 0) n %= 1000;  // mostly the small numbers of a clock
  char expected[16];
  // The width is a minimum: 7 gives "07" and 123 stays "123". The largest value has ten digits, so
  // the buffer holds it.
  int len = std::snprintf(expected, sizeof expected, "%02u", n);
  Text255 digits = TwoDigits(n);
  FUZZ_REQUIRE(std::string_view(digits.View()) == std::string_view(expected, static_cast<std::size_t>(len)));
}

}  // namespace

// Each pass takes at least the selector byte, so the loop ends. An operation that runs out of
// bytes midway finishes with zeros and empty texts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in{data, size};
  while (in.size > 0) {
    switch (TakeByte(in) % 7) {
      case 0: CheckFind(in); break;
      case 1: CheckCopy(in); break;
      case 2: CheckDelete(in); break;
      case 3: CheckInsert(in); break;
      case 4: CheckCenter(in); break;
      case 5: CheckFit(in); break;
      default: CheckTwoDigits(in); break;
    }
  }
  return 0;
}
