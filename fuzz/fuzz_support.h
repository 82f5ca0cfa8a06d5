// What the fuzz targets share: reading typed values off the fuzzer's bytes,
// and the check that stops the run when an invariant does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

// Reports a broken invariant and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void Violation(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\n*** invariant violated at %s:%d: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_REQUIRE(cond) ((cond) ? static_cast<void>(0) : Violation(#cond, __FILE__, __LINE__))

// The fuzzer's bytes, taken from the front. When they run out every value
// is 0 or empty, so any input decodes to something.
struct FuzzBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

inline std::uint8_t TakeByte(FuzzBytes& in) {
  if (in.size == 0) return 0;
  std::uint8_t b = in.data[0];
  ++in.data;
  --in.size;
  return b;
}

// A position, count or width. Mostly the small values the program itself
// uses around texts of up to 255 characters, now and then any int at all.
inline int TakeInt(FuzzBytes& in) {
  std::uint8_t kind = TakeByte(in);
  if (kind < 0xF0) return static_cast<int>(kind) - 20;  // -20 .. 219
  if (kind < 0xF8) return static_cast<int>(TakeByte(in)) + 200;  // 200 .. 455
  switch (kind) {
    case 0xF8: return std::numeric_limits<int>::min();
    case 0xF9: return std::numeric_limits<int>::max();
    case 0xFA: return std::numeric_limits<int>::min() + 1;
    case 0xFB: return std::numeric_limits<int>::max() - 1;
    default: {
      std::uint32_t u = 0;
      for (int i = 0; i < 4; ++i) u = (u << 8) | TakeByte(in);
      int v;
      std::memcpy(&v, &u, sizeof v);
      return v;
    }
  }
}

// A text of up to `max_length` bytes: a length byte, then the bytes.
inline std::string_view TakeText(FuzzBytes& in, std::size_t max_length) {
  std::size_t n = TakeByte(in);
  if (max_length > 255) n = n * 2 + (TakeByte(in) & 1);  // lets a text pass 255 characters
  if (n > max_length) n = max_length;
  if (n > in.size) n = in.size;
  std::string_view text(reinterpret_cast<const char*>(in.data), n);
  in.data += n;
  in.size -= n;
  return text;
}
