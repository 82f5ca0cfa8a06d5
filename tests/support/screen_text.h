// Reading the console model back as text.
#pragma once

#include <ostream>
#include <string>

#include "terminal/cp437_testing.h"
#include "screen/console.h"
#include "text/text.h"

// One screen row as CP437 bytes, and as UTF-8.
inline std::string RowBytes(const Console& c, int row) {
  std::string bytes;
  for (const Cell& cell : c.cells[row - 1]) bytes.push_back(static_cast<char>(cell.glyph));
  return bytes;
}

inline std::string RowUtf8(const Console& c, int row) {
  std::string text;
  AppendCp437AsUtf8(text, RowBytes(c, row));
  return text;
}

// Columns [from, to] of a screen row, as UTF-8.
inline std::string Cells(const Console& c, int row, int from, int to) {
  std::string text;
  AppendCp437AsUtf8(text, RowBytes(c, row).substr(static_cast<std::size_t>(from - 1),
                                                  static_cast<std::size_t>(to - from + 1)));
  return text;
}

// GoogleTest shows a TextView as the text it holds.
inline void PrintTo(TextView view, std::ostream* os) { *os << '"' << std::string(view) << '"'; }
