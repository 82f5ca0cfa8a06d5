// What only the tests ask of the CP437 table: a whole text as UTF-8, to
// compare a screen's row with the glyphs a test expects.
#pragma once

#include <string>
#include <string_view>

#include "terminal/cp437.h"

void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
