// Helpers shared by the viewer's tests: ANSI text read back into cells, and
// display bytes run through the viewer's own reading loop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"
#include "view/view_file.h"

namespace view_test {

// One UTF-8 glyph and the PC attribute it was written in.
struct TextCell {
  std::string glyph;
  unsigned char attribute = kStartupAttribute;
  bool operator==(const TextCell&) const = default;
};

// ANSI text as written by the viewer (SGR "0;FG;BG" and "0" only), one
// vector of cells per line. Anything else fails the test.
std::vector<std::vector<TextCell>> ParseAnsiText(std::string_view text);

// `bytes` as a file, shown through ShowDisplayFile.
std::string AsAnsiText(std::string_view bytes, std::size_t buffer_size = kViewBufferSize);
// The same in another of the text formats: its rows and what they leave
// in `text` (a page's open screen, the art's line count) for the caller to
// finish.
std::string AsFormat(TextRows& text, OutputFormat format, std::string_view bytes,
                     std::size_t buffer_size = kViewBufferSize);
void ShowOnConsole(Console& c, std::string_view bytes, std::size_t buffer_size = kViewBufferSize);

}  // namespace view_test
