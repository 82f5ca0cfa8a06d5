// FindDate on x86-64: the sift at the widest width the CPU runs, chosen at
// start-up. Every x86-64 CPU has SSE2; AVX2 is compiled for its functions
// only and used where the CPU (and the OS, for the wider registers) has it.
//
// A log is full of digits and of dates that nearly match today's, which
// makes a general search slow. Positions are sifted a block at a time on
// three bytes of "MM/DD/YY" (the month's and the day's last digits and the
// second slash), which other days' dates rarely share, and only the
// survivors are compared in full. The three unaligned loads per block are
// the sift's cost; with the middle one aligned, fewer of them straddle two
// cache lines. A stop byte costs one more compare on a load already made.
#include <immintrin.h>  // the compiler's own intrinsics, no library
#include <stddef.h>
#include <stdint.h>

#include "scan/find_date_testing.h"

namespace {

constexpr int kDateLength = 8;

struct Needle {
  unsigned long long whole;
  char second, fifth, sixth;  // needle[1], needle[4], needle[5]
  char stop;
};

Needle MakeNeedle(const char* needle, char stop) {
  Needle n{};
  __builtin_memcpy(&n.whole, needle, 8);
  n.second = needle[1];
  n.fifth = needle[4];
  n.sixth = needle[5];
  n.stop = stop;
  return n;
}

// Bit i of `mask` stands for position at + i, which may start the date,
// and, with kStop, for at + i + 1, which may be the stop byte (the stop
// compare is made on the load from at + 1). The first of them, or null.
template <bool kStop>
const char* Confirm(const Needle& n, const char* at, unsigned long long mask) {
  while (mask != 0) {
    const char* candidate = at + __builtin_ctzll(mask);
    unsigned long long bytes;
    __builtin_memcpy(&bytes, candidate, 8);
    if (bytes == n.whole) return candidate;
    if (kStop && candidate[1] == n.stop) return candidate + 1;
    mask &= mask - 1;
  }
  return nullptr;
}

// The first position from which `at + 4` is a multiple of `block`, in
// (at, at + block]: the blocks from there load their middle bytes aligned.
const char* AlignedStart(const char* at, size_t block) {
  size_t misalign = (reinterpret_cast<uintptr_t>(at) + 4) & (block - 1);
  return at + (block - misalign);
}

// What the blocks leave over: the range's first byte and its last six can
// only be the stop byte (the blocks' stop compares start at at + 1 and end
// seven bytes short of the range's end).
const char* StopAt(const Needle& n, const char* at) { return *at == n.stop ? at : nullptr; }

template <bool kStop>
const char* LastBytes(const Needle& n, const char* to) {
  if (kStop) {
    for (const char* at = to - (kDateLength - 2); at < to; ++at) {
      if (*at == n.stop) return at;
    }
  }
  return nullptr;
}

// ---- SSE2: 16 positions a register, 32 a block ---------------------------

struct Sse2Sift {
  __m128i second, fifth, sixth, stop;
};

Sse2Sift MakeSse2Sift(const Needle& n) {
  return {_mm_set1_epi8(n.second), _mm_set1_epi8(n.fifth), _mm_set1_epi8(n.sixth), _mm_set1_epi8(n.stop)};
}

// Survivors among the 16 positions from `at`; reads [at + 1, at + 21).
template <bool kStop>
__m128i Sift16(const Sse2Sift& s, const char* at) {
  __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
  if (kStop) __asm__("" : "+x"(next));  // one load for both compares: left alone, the compiler makes two
  __m128i a = _mm_cmpeq_epi8(next, s.second);
  __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4)), s.fifth);
  __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 5)), s.sixth);
  __m128i survivors = _mm_and_si128(_mm_and_si128(a, b), c);
  if (kStop) survivors = _mm_or_si128(survivors, _mm_cmpeq_epi8(next, s.stop));
  return survivors;
}

// The first find among the 32 positions from `at`, or null. Reads
// [at, at + 39).
template <bool kStop>
const char* Block32Sse2(const Needle& n, const Sse2Sift& s, const char* at) {
  __m128i low = Sift16<kStop>(s, at), high = Sift16<kStop>(s, at + 16);
  if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) return nullptr;
  unsigned long long mask = static_cast<unsigned>(_mm_movemask_epi8(low)) |
                       static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(high))) << 16;
  return Confirm<kStop>(n, at, mask);
}

// ---- AVX2: 32 positions a register, 64 a block ---------------------------

struct Avx2Sift {
  __m256i second, fifth, sixth, stop;
};

__attribute__((target("avx2"))) inline Avx2Sift MakeAvx2Sift(const Needle& n) {
  return {_mm256_set1_epi8(n.second), _mm256_set1_epi8(n.fifth), _mm256_set1_epi8(n.sixth),
          _mm256_set1_epi8(n.stop)};
}

template <bool kStop>
__attribute__((target("avx2"))) inline __m256i Sift32(const Avx2Sift& s, const char* at) {
  __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
  if (kStop) __asm__("" : "+x"(next));  // one load for both compares: left alone, the compiler makes two
  __m256i a = _mm256_cmpeq_epi8(next, s.second);
  __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 4)), s.fifth);
  __m256i c = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 5)), s.sixth);
  __m256i survivors = _mm256_and_si256(_mm256_and_si256(a, b), c);
  if (kStop) survivors = _mm256_or_si256(survivors, _mm256_cmpeq_epi8(next, s.stop));
  return survivors;
}

template <bool kStop>
__attribute__((target("avx2"))) const char* Block32Avx2(const Needle& n, const Avx2Sift& s, const char* at) {
  __m256i m = Sift32<kStop>(s, at);
  if (_mm256_testz_si256(m, m)) return nullptr;
  return Confirm<kStop>(n, at, static_cast<unsigned>(_mm256_movemask_epi8(m)));
}

// Both widths have the same shape: one unaligned block at the start, then
// aligned blocks, then one last block that ends where the range does (it
// overlaps positions already sifted, which cannot hold a find). A range
// shorter than a block goes to the plain loop.
constexpr long kReach = 32 + kDateLength - 1;  // bytes a block of 32 positions reads

// How far ahead of the AVX2 sift the next bytes are asked for. A log much
// larger than the caches comes from memory, and the CPU's own prefetcher
// stops at every 4 KiB page; asking 1.5 KiB ahead keeps the next page's
// lines coming. (The SSE2 sift is slower than memory: it gains nothing.)
// A prefetch never faults, so it may point past the range (the address is
// reckoned as a number, not as a pointer beyond its object).
constexpr long kPrefetchAhead = 1536;

inline void PrefetchAhead(const char* at) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(at) + kPrefetchAhead), _MM_HINT_T0);
}

const char* Plain(const char* from, const char* to, const char* needle, bool stops, char stop) {
  return stops ? FindDateOrBytePlain(from, to, needle, kDateLength, stop)
               : FindDatePlain(from, to, needle, kDateLength);
}

template <bool kStop>
const char* FindSse2(const char* from, const char* to, const char* needle, char stop) {
  if (to - from < kReach) return Plain(from, to, needle, kStop, stop);
  const Needle n = MakeNeedle(needle, stop);
  const Sse2Sift s = MakeSse2Sift(n);
  if (kStop && StopAt(n, from)) return from;
  if (const char* hit = Block32Sse2<kStop>(n, s, from)) return hit;
  const char* at = AlignedStart(from, 16);
  for (; to - at >= kReach; at += 32) {
    if (const char* hit = Block32Sse2<kStop>(n, s, at)) return hit;
  }
  if (to - at > kDateLength - 1) {
    if (const char* hit = Block32Sse2<kStop>(n, s, to - kReach)) return hit;
  }
  return LastBytes<kStop>(n, to);
}

template <bool kStop>
__attribute__((target("avx2"))) const char* FindAvx2(const char* from, const char* to, const char* needle, char stop) {
  if (to - from < kReach) return Plain(from, to, needle, kStop, stop);
  const Needle n = MakeNeedle(needle, stop);
  const Avx2Sift s = MakeAvx2Sift(n);
  if (kStop && StopAt(n, from)) return from;
  if (const char* hit = Block32Avx2<kStop>(n, s, from)) return hit;
  const char* at = AlignedStart(from, 32);
  // Two registers a turn and one test of both: most blocks hold no survivor.
  for (; to - at >= 32 + kReach; at += 64) {
    PrefetchAhead(at);
    __m256i low = Sift32<kStop>(s, at), high = Sift32<kStop>(s, at + 32);
    __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    unsigned long long mask = static_cast<unsigned>(_mm256_movemask_epi8(low)) |
                         static_cast<unsigned long long>(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
    if (const char* hit = Confirm<kStop>(n, at, mask)) return hit;
  }
  if (to - at >= kReach) {
    if (const char* hit = Block32Avx2<kStop>(n, s, at)) return hit;
    at += 32;
  }
  if (to - at > kDateLength - 1) {
    if (const char* hit = Block32Avx2<kStop>(n, s, to - kReach)) return hit;
  }
  return LastBytes<kStop>(n, to);
}

SiftWidth WidestSiftWidth() {
  __builtin_cpu_init();  // this runs from a static initializer, perhaps before the library has done it
  return __builtin_cpu_supports("avx2") ? SiftWidth::kAvx2 : SiftWidth::kSse2;
}

SiftWidth g_sift_width = WidestSiftWidth();

template <bool kStop>
const char* Find(const char* from, const char* to, const char* needle, char stop) {
  switch (g_sift_width) {
    case SiftWidth::kAvx2: return FindAvx2<kStop>(from, to, needle, stop);
    case SiftWidth::kSse2: return FindSse2<kStop>(from, to, needle, stop);
    case SiftWidth::kPlain: break;
  }
  return Plain(from, to, needle, kStop, stop);
}

}  // namespace

const char* FindDate(const char* from, const char* to, const char* needle, int length) {
  if (length != kDateLength) return FindDatePlain(from, to, needle, length);
  return Find<false>(from, to, needle, 0);
}

const char* FindDateOrByte(const char* from, const char* to, const char* needle, int length, char stop) {
  if (length != kDateLength) return FindDateOrBytePlain(from, to, needle, length, stop);
  return Find<true>(from, to, needle, stop);
}

bool HaveSiftWidth(SiftWidth width) { return width != SiftWidth::kAvx2 || WidestSiftWidth() == SiftWidth::kAvx2; }

void UseSiftWidth(SiftWidth width) {
  if (HaveSiftWidth(width)) g_sift_width = width;
}

SiftWidth CurrentSiftWidth() { return g_sift_width; }
