/*
 * Implements the position-based text operations on views and fixed buffers, without allocating.
 * Results are built with the bounded append and assign helpers, so what does not fit is cut off
 * instead of written past the end. Positions are turned into 0-based offsets and clipped before
 * bytes are touched.
 */
#include "text/text.h"

#include <stddef.h>

#include "platform/decimal.h"

namespace {

long long Larger(long long a, long long b) { return a > b ? a : b; }
long long Smaller(long long a, long long b) { return a < b ? a : b; }

}  // namespace

bool operator==(TextView a, TextView b) {
  return a.length == b.length &&
         (a.length == 0 || __builtin_memcmp(a.bytes, b.bytes, static_cast<size_t>(a.length)) == 0);
}

int FindText(TextView needle, TextView text) {
  // Tested before the needle, so an empty needle in an empty text gives 0, not 1.
  if (text.empty()) return 0;
  if (needle.empty()) return 1;
  const char first = needle.bytes[0];
  // The first byte is compared on its own, and the rest only after it matches: "cd" in "abcd"
  // matches at offset 2 and returns 3.
  const auto rest = static_cast<size_t>(needle.length - 1);
  for (int at = 0; at + needle.length <= text.length; ++at) {
    if (text.bytes[at] == first && __builtin_memcmp(text.bytes + at + 1, needle.bytes + 1, rest) == 0) {
      return at + 1;
    }
  }
  return 0;
}

// Index and count arithmetic is done wide: any int is a valid argument.
Text255 CopyText(TextView text, int index, int count) {
  // A low index moves the start but does not shorten the count, unlike in DeleteSpan: index -3
  // with count 2 still copies two characters.
  long long start = Larger(0, static_cast<long long>(index) - 1);
  long long remaining = text.length - start;
  Text255 result;
  if (remaining <= 0 || count <= 0) return result;
  AssignText(result, TextView(text.bytes + start, static_cast<int>(Smaller(count, remaining))));
  return result;
}

void DeleteSpan(char* bytes, int& length, int index, int count) {
  long long start = static_cast<long long>(index) - 1;
  long long wanted = count;
  if (start < 0) {
    // The part of the span before the text is used up: index -1 with count 4 gives start -2,
    // leaving 2 characters to remove, so "abcdef" becomes "cdef".
    wanted += start;
    start = 0;
  }
  if (start >= length || wanted <= 0) return;
  int removed = static_cast<int>(Smaller(wanted, length - start));
  // The tail slides down within the same buffer, so the ranges can overlap and memcpy would not
  // do.
  __builtin_memmove(bytes + start, bytes + start + removed, static_cast<size_t>(length - start - removed));
  length -= removed;
}

Text255 InsertedText(TextView source, TextView text, int capacity, int index) {
  // An index past the end appends. "XY" at index 3 of "abcd" gives "abXYcd", which capacity 5 cuts
  // to "abXYc".
  int head = index <= 1 ? 0 : static_cast<int>(Smaller(index - 1LL, text.length));
  Text255 joined;
  AppendText(joined, text.Part(0, head));
  AppendText(joined, source);
  AppendText(joined, text.Part(head, text.length));
  int cap = static_cast<int>(Larger(0, Smaller(capacity, Text255::kCapacity)));
  if (joined.length > cap) joined.length = cap;
  return joined;
}

Text255 CenterText(TextView text, int width) {
  Text255 result;
  if (width <= text.length) {
    AssignText(result, text);
    return result;
  }
  int spare = width - text.length;
  // Halving rounds down: "abc" in width 8 has 5 to spare, 2 on the left and 3 on the right.
  int left = spare / 2;
  // Padding past the result's capacity would only be cut off again.
  AppendRepeated(result, ' ', left);
  AppendText(result, text);
  AppendRepeated(result, ' ', spare - left);
  return result;
}

Text255 FitText(TextView text, int width) {
  Text80 work = MakeText<80>(text);
  if (width > 0 && work.length > width) {
    work.length = width;
  } else if (work.length <= width) {
    // At width 10, "abc" gets 8 blanks and becomes 11 long, and a text of exactly 10 gets one. At
    // width 80 the work buffer is full at 80, so the extra blank is lost.
    long long pad = static_cast<long long>(width) - work.length + 1;
    AppendRepeated(work, ' ', static_cast<int>(Smaller(pad, Text80::kCapacity)));
  }
  return MakeText<255>(work.View());
}

Text255 TwoDigits(unsigned n) {
  Text255 result;
  if (n < 10) AppendText(result, "0");
  AppendText(result, DecimalText(n).View());
  return result;
}

BoundedText<20> DecimalText(long long n) {
  // The digits are written straight into the buffer, so its size must cover the longest value,
  // sign included.
  static_assert(kDecimalTextMax <= 20);
  BoundedText<20> text;
  text.length = DecimalText(n, text.bytes);
  return text;
}
