// The PC's colour attributes as ANSI SGR sequences, for everything that
// writes colour to a terminal or a text file.
#pragma once

#include <cstddef>
#include <string>

#include "platform/decimal.h"

// PC colour order is blue-green-red; ANSI's is red-green-blue.
inline constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

inline void AppendAnsiNumber(std::string& out, int n) {
  char digits[kDecimalTextMax];
  out.append(digits, static_cast<std::size_t>(DecimalText(n, digits)));
}

// "\x1b[0;<fg>;<bg>m": foreground 30-37 or, for the bright half, 90-97;
// background 40-47. The PC orders its colours blue-green-red, ANSI
// red-green-blue. The blink bit is ignored.
inline void AppendAnsiSgr(std::string& out, unsigned char attribute) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  out += "\x1b[0;";
  AppendAnsiNumber(out, (fg < 8 ? 30 : 90) + kAnsiOfPc[fg & 7]);
  out.push_back(';');
  AppendAnsiNumber(out, 40 + kAnsiOfPc[bg]);
  out.push_back('m');
}

inline std::string AnsiSgr(unsigned char attribute) {
  std::string sgr;
  AppendAnsiSgr(sgr, attribute);
  return sgr;
}
