// FindDate on x86-64: the sift at the widest width the CPU runs, chosen at
// start-up. Every x86-64 CPU has SSE2; AVX2 is compiled for its functions
// only and used where the CPU (and the OS, for the wider registers) has it.
//
// A log is full of digits and of dates that nearly match today's, which
// makes a general search slow. Positions are sifted a block at a time on
// three bytes of "MM/DD/YY" (the month's and the day's last digits and the
// second slash), which other days' dates rarely share, and only the
// survivors are compared in full. Three unaligned loads per block are the
// sift's cost; with the middle one aligned, fewer of them straddle two cache
// lines.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "scan/find_date.h"

namespace {

constexpr int kDateLength = 8;

struct Needle {
  std::uint64_t whole;
  char second, fifth, sixth;  // needle[1], needle[4], needle[5]
};

Needle MakeNeedle(const char* needle) {
  Needle n{};
  std::memcpy(&n.whole, needle, 8);
  n.second = needle[1];
  n.fifth = needle[4];
  n.sixth = needle[5];
  return n;
}

// The first survivor of `mask` (bit i: position at + i) that is the whole
// date, or null.
const char* Confirm(const Needle& n, const char* at, std::uint64_t mask) {
  while (mask != 0) {
    const char* candidate = at + __builtin_ctzll(mask);
    std::uint64_t bytes;
    std::memcpy(&bytes, candidate, 8);
    if (bytes == n.whole) return candidate;
    mask &= mask - 1;
  }
  return nullptr;
}

// The first position from which `at + 4` is a multiple of `block`, in
// (at, at + block]: the blocks from there load their middle bytes aligned.
const char* AlignedStart(const char* at, std::uintptr_t block) {
  std::uintptr_t misalign = (reinterpret_cast<std::uintptr_t>(at) + 4) & (block - 1);
  return at + (block - misalign);
}

// ---- SSE2: 16 positions a register, 32 a block ---------------------------

struct Sse2Sift {
  __m128i second, fifth, sixth;
};

// Survivors among the 16 positions from `at`; reads [at + 1, at + 21).
__m128i Sift16(const Sse2Sift& s, const char* at) {
  __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), s.second);
  __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4)), s.fifth);
  __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 5)), s.sixth);
  return _mm_and_si128(_mm_and_si128(a, b), c);
}

// The date among the 32 positions from `at`, or null. Reads [at, at + 39).
const char* Block32Sse2(const Needle& n, const Sse2Sift& s, const char* at) {
  __m128i low = Sift16(s, at), high = Sift16(s, at + 16);
  if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) return nullptr;
  std::uint64_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
                       static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(high))) << 16;
  return Confirm(n, at, mask);
}

// ---- AVX2: 32 positions a register, 64 a block ---------------------------

struct Avx2Sift {
  __m256i second, fifth, sixth;
};

__attribute__((target("avx2"))) inline __m256i Sift32(const Avx2Sift& s, const char* at) {
  __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)), s.second);
  __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 4)), s.fifth);
  __m256i c = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 5)), s.sixth);
  return _mm256_and_si256(_mm256_and_si256(a, b), c);
}

// The date among the 32 positions from `at`, or null. Reads [at, at + 39).
__attribute__((target("avx2"))) const char* Block32Avx2(const Needle& n, const Avx2Sift& s, const char* at) {
  __m256i m = Sift32(s, at);
  if (_mm256_testz_si256(m, m)) return nullptr;
  return Confirm(n, at, static_cast<std::uint32_t>(_mm256_movemask_epi8(m)));
}

// Both widths have the same shape: one unaligned block at the start, then
// aligned blocks, then one last block that ends where the range does (it
// overlaps positions already sifted, which cannot hold the date). A range
// shorter than a block goes to the plain loop.
const char* FindDateSse2(const char* from, const char* to, const char* needle) {
  constexpr std::ptrdiff_t kReach = 32 + kDateLength - 1;  // bytes one block reads
  if (to - from < kReach) return FindDatePlain(from, to, needle, kDateLength);
  const Needle n = MakeNeedle(needle);
  const Sse2Sift s{_mm_set1_epi8(n.second), _mm_set1_epi8(n.fifth), _mm_set1_epi8(n.sixth)};
  if (const char* hit = Block32Sse2(n, s, from)) return hit;
  const char* at = AlignedStart(from, 16);
  for (; to - at >= kReach; at += 32) {
    if (const char* hit = Block32Sse2(n, s, at)) return hit;
  }
  if (to - at > kDateLength - 1) return Block32Sse2(n, s, to - kReach);
  return nullptr;
}

__attribute__((target("avx2"))) const char* FindDateAvx2(const char* from, const char* to, const char* needle) {
  constexpr std::ptrdiff_t kReach = 32 + kDateLength - 1;
  if (to - from < kReach) return FindDatePlain(from, to, needle, kDateLength);
  const Needle n = MakeNeedle(needle);
  const Avx2Sift s{_mm256_set1_epi8(n.second), _mm256_set1_epi8(n.fifth), _mm256_set1_epi8(n.sixth)};
  if (const char* hit = Block32Avx2(n, s, from)) return hit;
  const char* at = AlignedStart(from, 32);
  // Two registers a turn and one test of both: most blocks hold no survivor.
  for (; to - at >= 32 + kReach; at += 64) {
    __m256i low = Sift32(s, at), high = Sift32(s, at + 32);
    __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
    if (const char* hit = Confirm(n, at, mask)) return hit;
  }
  if (to - at >= kReach) {
    if (const char* hit = Block32Avx2(n, s, at)) return hit;
    at += 32;
  }
  if (to - at > kDateLength - 1) return Block32Avx2(n, s, to - kReach);
  return nullptr;
}

SiftWidth WidestSiftWidth() {
  __builtin_cpu_init();  // this runs from a static initializer, perhaps before the library has done it
  return __builtin_cpu_supports("avx2") ? SiftWidth::kAvx2 : SiftWidth::kSse2;
}

SiftWidth g_sift_width = WidestSiftWidth();

}  // namespace

const char* FindDate(const char* from, const char* to, const char* needle, int length) {
  if (length != kDateLength) return FindDatePlain(from, to, needle, length);
  switch (g_sift_width) {
    case SiftWidth::kAvx2: return FindDateAvx2(from, to, needle);
    case SiftWidth::kSse2: return FindDateSse2(from, to, needle);
    case SiftWidth::kPlain: break;
  }
  return FindDatePlain(from, to, needle, length);
}

bool HaveSiftWidth(SiftWidth width) { return width != SiftWidth::kAvx2 || WidestSiftWidth() == SiftWidth::kAvx2; }

void UseSiftWidth(SiftWidth width) {
  if (HaveSiftWidth(width)) g_sift_width = width;
}

SiftWidth CurrentSiftWidth() { return g_sift_width; }
