#include "scan/find_date.h"

// Plain C++ and nothing else, since the DOS build compiles it freestanding.
// Most positions fail on their first byte, so that one is tested before the
// whole needle: the byte at offset 4 of "MM/DD/YY" is the day's last digit,
// the digit of the date that changes most often, where other days' dates
// and the times of day ("HH:MM") rarely agree with today's.
const char* FindDatePlain(const char* from, const char* to, const char* needle, int length) {
  if (length <= 0) return from <= to ? from : nullptr;
  if (to - from < length) return nullptr;
  const int probe = length > 4 ? 4 : length - 1;
  const char probe_byte = needle[probe];
  const char* last = to - length;  // the last position where the needle fits
  for (const char* at = from; at <= last; ++at) {
    if (at[probe] == probe_byte && __builtin_memcmp(at, needle, static_cast<__SIZE_TYPE__>(length)) == 0) {
      return at;
    }
  }
  return nullptr;
}
