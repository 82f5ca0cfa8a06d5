// Reading back what a terminal was sent, as a 16-colour terminal reads it:
// UTF-8 glyphs and SGR colours (ESC [ ... m). The one reader of colours
// for the tests: tmux's captures, the renderer's bytes, the viewer's text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace ansi {

// Colour indexes as a 16-colour terminal numbers them: 0-7 are ANSI 30-37 /
// 40-47 (black, red, green, yellow, blue, magenta, cyan, grey), 8-15 are
// the bright 90-97 / 100-107.
constexpr int kDefaultColour = -1;  // SGR 39 / 49, or a cell nothing was written to
constexpr int kOtherColour = -2;    // 256-colour or direct colour beyond the 16

struct SgrState {
  int fg = kDefaultColour;
  int bg = kDefaultColour;
  bool bold = false;
};

// The numbers between "ESC [" and "m"; an empty one counts as 0.
inline std::vector<int> SgrParameters(std::string_view text) {
  std::vector<int> params;
  int value = 0;
  bool any = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      value = value * 10 + (ch - '0');
      any = true;
    } else if (ch == ';' || ch == ':') {
      params.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  params.push_back(any ? value : 0);
  return params;
}

// 38;5;n / 38;2;r;g;b and their 48 forms; `i` is at the 38 or 48.
inline int ExtendedColour(const std::vector<int>& p, std::size_t& i) {
  if (i + 2 < p.size() && p[i + 1] == 5) {
    i += 2;
    return p[i] < 16 ? p[i] : kOtherColour;
  }
  if (i + 4 < p.size() && p[i + 1] == 2) {
    i += 4;
    return kOtherColour;
  }
  i = p.size();
  return kOtherColour;
}

inline void ApplySgr(SgrState& s, const std::vector<int>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    int n = p[i];
    if (n == 0) {
      s = SgrState{};
    } else if (n == 1) {
      s.bold = true;
    } else if (n == 22) {
      s.bold = false;
    } else if (n >= 30 && n <= 37) {
      s.fg = n - 30;
    } else if (n == 38) {
      s.fg = ExtendedColour(p, i);
    } else if (n == 39) {
      s.fg = kDefaultColour;
    } else if (n >= 40 && n <= 47) {
      s.bg = n - 40;
    } else if (n == 48) {
      s.bg = ExtendedColour(p, i);
    } else if (n == 49) {
      s.bg = kDefaultColour;
    } else if (n >= 90 && n <= 97) {
      s.fg = n - 90 + 8;
    } else if (n >= 100 && n <= 107) {
      s.bg = n - 100 + 8;
    }
  }
}

// The foreground shown: bold with 30-37 is the bright colour.
inline int ShownForeground(const SgrState& s) { return s.bold && s.fg >= 0 && s.fg < 8 ? s.fg + 8 : s.fg; }

// The length of the UTF-8 sequence a byte leads; a stray byte counts as one.
inline std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace ansi
