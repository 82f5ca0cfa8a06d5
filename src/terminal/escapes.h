// Every escape sequence dayroll writes, to a terminal or into an ANSI file:
// the PC's colour attributes as SGR, the cursor, line wrap and the clears.
// Nothing else spells one, so a terminal that wants other bytes is served
// here.
#pragma once

#include <cstddef>
#include <string>

#include "platform/decimal.h"
#include "platform/platform.h"

// PC colour order is blue-green-red; ANSI's is red-green-blue.
inline constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Colours back to the terminal's own.
inline constexpr char kSgrReset[] = "\x1b[0m";
inline constexpr char kCursorHide[] = "\x1b[?25l";
inline constexpr char kCursorShow[] = "\x1b[?25h";
// No autowrap: a glyph in the last column never scrolls the screen.
inline constexpr char kAutowrapOff[] = "\x1b[?7l";
// Colours reset, then the whole terminal cleared (what it showed cannot be
// trusted).
inline constexpr char kResetAndClear[] = "\x1b[0m\x1b[2J";
// The whole screen cleared in the colours in force, the cursor at the top
// left: a clear screen in an ANSI file.
inline constexpr char kClearAndHome[] = "\x1b[2J\x1b[H";
// The cursor to the top left.
inline constexpr char kCursorHome[] = "\x1b[H";
// The terminal as its user had it: colours reset, cursor shown, line wrap
// back on. One constant, so a signal handler writes it in one piece.
inline constexpr char kGiveBack[] = "\x1b[0m\x1b[?25h\x1b[?7h";

// The length of a constant above, without its terminator.
template <std::size_t N>
constexpr long EscapeLength(const char (&)[N]) {
  return static_cast<long>(N - 1);
}

// The longest cursor move: two numbers of kDecimalTextMax and four bytes.
inline constexpr int kCursorMoveMax = 2 * kDecimalTextMax + 4;

// "\x1b[<row>;<column>H" into `out` (kCursorMoveMax bytes at least, not
// terminated); its length. Async-signal-safe: a handler parks the cursor
// with it.
inline int CursorMoveText(int row, int column, char* out) {
  int len = 0;
  out[len++] = '\x1b';
  out[len++] = '[';
  len += DecimalText(row, out + len);
  out[len++] = ';';
  len += DecimalText(column, out + len);
  out[len++] = 'H';
  return len;
}

inline void AppendCursorMove(std::string& out, int column, int row) {
  char move[kCursorMoveMax];
  out.append(move, static_cast<std::size_t>(CursorMoveText(row, column, move)));
}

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

// As ANSI art writes the PC's attributes, for the terminals of its time:
// the startup colours are a plain reset, the bright half of the foreground
// is bold (1), bit 7 blink (5).
inline void AppendAnsiArtSgr(std::string& out, unsigned char attribute) {
  if (attribute == kStartupAttribute) {
    out += kSgrReset;
    return;
  }
  out += "\x1b[0;";
  if (attribute & 0x08) out += "1;";
  if (attribute & 0x80) out += "5;";
  out.push_back('3');
  out.push_back(static_cast<char>('0' + kAnsiOfPc[attribute & 7]));
  out += ";4";
  out.push_back(static_cast<char>('0' + kAnsiOfPc[attribute >> 4 & 7]));
  out.push_back('m');
}
