// Reading the console model back as text.
#pragma once

#include <string>

#include "screen/console.h"
#include "screen/cp437.h"

// Columns [from, to] of a screen row, as UTF-8.
inline std::string Cells(const Console& c, int row, int from, int to) {
  std::string text;
  AppendCp437AsUtf8(text, RowBytes(c, row).substr(static_cast<std::size_t>(from - 1),
                                                  static_cast<std::size_t>(to - from + 1)));
  return text;
}
