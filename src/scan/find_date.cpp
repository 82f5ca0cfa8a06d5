#include "scan/find_date.h"

#include "platform/platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A log is full of digits and dates that nearly match today's, which makes
// a general search slow. Positions are
// sifted 32 at a time on three bytes of "MM/DD/YY" (the month's and the
// day's last digits and the second slash), which other days' dates rarely
// share, and only the survivors are compared in full.
const char* FindDate(const char* from, const char* to, const char* needle, int length) {
#if defined(__SSE2__)
  const long n = length;
  if (n == 8 && to - from >= n + 32) {
    unsigned long long whole;
    __builtin_memcpy(&whole, needle, 8);
    const __m128i second = _mm_set1_epi8(needle[1]);
    const __m128i fifth = _mm_set1_epi8(needle[4]);
    const __m128i sixth = _mm_set1_epi8(needle[5]);
    auto sift = [&](const char* at) {
      __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), second);
      __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4)), fifth);
      __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 5)), sixth);
      return _mm_and_si128(_mm_and_si128(a, b), c);
    };
    const char* last_block = to - n - 31;  // every load and compare stays inside [from, to)
    for (; from <= last_block; from += 32) {
      __m128i low = sift(from), high = sift(from + 16);
      if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) continue;
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(low)) |
                      static_cast<unsigned>(_mm_movemask_epi8(high)) << 16;
      while (mask != 0) {
        const char* at = from + __builtin_ctz(mask);
        unsigned long long candidate;
        __builtin_memcpy(&candidate, at, 8);
        if (candidate == whole) return at;
        mask &= mask - 1;
      }
    }
  }
#endif
  return FindBytes(from, to, needle, length);
}

