// CP437, the PC's character set, as Unicode: the bulletin and every text stay
// CP437 bytes; only what goes out to a terminal or a pipe is UTF-8.
#pragma once

#include <string_view>

// The Unicode code point shown for a CP437 byte. Control bytes have their
// PC glyphs (0x01 is a smiley, 0x1B an arrow) so none reaches a terminal raw;
// 0x00 shows as a blank.
char32_t Cp437CodePoint(unsigned char byte);

// UTF-8 bytes of that glyph (1 to 3 bytes, not terminated).
std::string_view Cp437Utf8(unsigned char byte);
