// A font embedded in the page (`--font`): checked as a browser would take
// it, with what the page must say of it.
#pragma once

#include <cstddef>
#include <string>

struct PageFont {
  std::string bytes;   // the whole font file
  std::string format;  // "truetype" or "opentype"
  std::string credit;  // UTF-8: its name, copyright and licence, from the font itself
  std::string licence_url;  // UTF-8, the name table's ID 14; may be empty
  std::string source_url;   // UTF-8, the vendor's URL (ID 11); may be empty
};

// Reads a TrueType or OpenType font from `fd` for embedding: at most
// kMaxPageFontBytes, every table within the file, the tables a browser
// needs present, and a name table that names its copyright or licence.
// False with `problem` set when it cannot be used.
inline constexpr std::size_t kMaxPageFontBytes = 4 * 1024 * 1024;
bool ReadPageFont(int fd, PageFont& font, std::string& problem);
// The same from bytes in memory.
bool ParsePageFont(std::string bytes, PageFont& font, std::string& problem);
