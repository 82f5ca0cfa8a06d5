// Reading UTF-8 from the command line or from elsewhere, one character at a
// time.
#pragma once

#include <cstddef>
#include <string_view>

struct Utf8Char {
  char32_t code_point = 0;
  std::size_t size = 1;  // bytes it takes; 1 for a byte that is no character
  bool valid = false;    // false: a stray byte, an overlong form, a surrogate or past U+10FFFF
};

// The character at `at`, which is before the end of `text`.
inline Utf8Char NextUtf8(std::string_view text, std::size_t at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || text.size() - at < n) return {lead, 1, false};
  char32_t cp = n == 1 ? lead : n == 2 ? (lead & 0x1Fu) : n == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char cont = static_cast<unsigned char>(text[at + k]);
    if ((cont & 0xC0) != 0x80) return {lead, 1, false};
    cp = cp << 6 | (cont & 0x3Fu);
  }
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return {lead, 1, false};
  return {cp, n, true};
}
