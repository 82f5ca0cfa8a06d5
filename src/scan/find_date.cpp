#include "scan/find_date_testing.h"

#include "platform/bytes.h"

#include <stddef.h>  // ptrdiff_t

// Plain C++ and nothing else, since the DOS build compiles it freestanding.
namespace {

// The first needle, or the first `stop` byte when `stop` is one (0..255),
// in [from, to). Most positions fail on their first test, so one byte is
// tested before the whole needle: the byte at offset 4 of "MM/DD/YY" is the
// day's last digit, the digit of the date that changes most often, where
// other days' dates and the times of day ("HH:MM") rarely agree with today's.
const char* Search(const char* from, const char* to, const char* needle, int length, int stop) {
  if (length <= 0) return from <= to ? from : nullptr;
  const ptrdiff_t size = to - from;
  const ptrdiff_t last = size - length;  // the last offset where the needle fits
  const int probe = length > 4 ? 4 : length - 1;
  const char probe_byte = needle[probe];
  for (ptrdiff_t i = 0; i < size; ++i) {
    const char* at = from + i;
    if (i <= last && at[probe] == probe_byte) {
      int same = 0;  // a loop of its own, not memcmp: the DOS build has no C library to call
      while (same < length && at[same] == needle[same]) ++same;
      if (same == length) return at;
    }
    if (static_cast<unsigned char>(*at) == stop) return at;
  }
  return nullptr;
}

// The byte of the needle that FindDateAnchored jumps to: the first one that
// is not a digit (a date's slash), since a log is full of digits (times,
// speeds, counts) and holds a slash hardly anywhere but in its dates. A
// needle of digits only takes its last byte.
int AnchorOf(const char* needle, int length) {
  for (int i = 0; i < length; ++i) {
    if (needle[i] < '0' || needle[i] > '9') return i;
  }
  return length - 1;
}

}  // namespace

const char* FindDateAnchored(const char* from, const char* to, const char* needle, int length) {
  if (length <= 0) return from <= to ? from : nullptr;
  if (to - from < length) return nullptr;
  const int anchor = AnchorOf(needle, length);
  const char anchor_byte = needle[anchor];
  // The anchor of a needle that starts at `from`, and one past the anchor
  // of the last place the needle fits: the byte search never leaves the range.
  const char* const last = to - length + anchor + 1;
  for (const char* p = from + anchor; p < last; ++p) {
    p = FindByte(p, last, anchor_byte);
    if (p == nullptr) return nullptr;
    const char* at = p - anchor;
    int same = 0;
    while (same < length && at[same] == needle[same]) ++same;
    if (same == length) return at;
  }
  return nullptr;
}

const char* FindDateOrByteAnchored(const char* from, const char* to, const char* needle, int length, char stop) {
  // A needle before the first `stop` ends before it, since the needle
  // holds no `stop`: it is found in the range up to there.
  const char* at_stop = FindByte(from, to, stop);
  const char* hit = FindDateAnchored(from, at_stop ? at_stop : to, needle, length);
  return hit ? hit : at_stop;
}

const char* FindDatePlain(const char* from, const char* to, const char* needle, int length) {
  return Search(from, to, needle, length, -1);
}

const char* FindDateOrBytePlain(const char* from, const char* to, const char* needle, int length, char stop) {
  return Search(from, to, needle, length, static_cast<unsigned char>(stop));
}

const char* SiftWidthName(SiftWidth width) {
  switch (width) {
    case SiftWidth::kPlain: return "plain";
    case SiftWidth::kSse2: return "SSE2";
    case SiftWidth::kAvx2: return "AVX2";
  }
  return "?";
}
