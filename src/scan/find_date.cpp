#include "scan/find_date.h"

// Plain C++ and nothing else, since the DOS build compiles it freestanding.
namespace {

// The first needle, or the first `stop` byte when `stop` is one (0..255),
// in [from, to). Most positions fail on their first test, so one byte is
// tested before the whole needle: the byte at offset 4 of "MM/DD/YY" is the
// day's last digit, the digit of the date that changes most often, where
// other days' dates and the times of day ("HH:MM") rarely agree with today's.
const char* Search(const char* from, const char* to, const char* needle, int length, int stop) {
  if (length <= 0) return from <= to ? from : nullptr;
  const __PTRDIFF_TYPE__ size = to - from;
  const __PTRDIFF_TYPE__ last = size - length;  // the last offset where the needle fits
  const int probe = length > 4 ? 4 : length - 1;
  const char probe_byte = needle[probe];
  for (__PTRDIFF_TYPE__ i = 0; i < size; ++i) {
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

}  // namespace

const char* FindDatePlain(const char* from, const char* to, const char* needle, int length) {
  return Search(from, to, needle, length, -1);
}

const char* FindDateOrBytePlain(const char* from, const char* to, const char* needle, int length, char stop) {
  return Search(from, to, needle, length, static_cast<unsigned char>(stop));
}
