// The display files as ANSI art, an .ANS file for other boards and art tools:
// CP437 bytes, SGR sequences for the PC's attributes (the bright foreground
// as bold), CR LF line ends, and at the end a Ctrl-Z and a SAUCE record.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"

struct ArtState {
  unsigned char sgr = kStartupAttribute;  // the colours the art has set
  // The last row filled all 80 columns: the terminal has gone (or goes, at
  // the next glyph) to the next row by itself.
  bool wrapped = false;
  unsigned long lines = 0;  // rows written
};

// What the SAUCE record says besides what the art itself tells. CP437
// texts; each is cut to its field.
struct SauceFields {
  std::string title;   // 35
  std::string author;  // 20
  std::string group;   // 20
  std::string date;    // "CCYYMMDD", the day of the conversion
};

inline constexpr std::size_t kSauceSize = 128;

void ArtBegin(std::string& out);
void ArtRow(ArtState& a, const Cell* cells, int used, std::string& out);
// Clear screen and home; the screen takes `attribute`, as on the console.
void ArtClearScreen(ArtState& a, unsigned char attribute, std::string& out);
// The art's end: the colours reset, whatever the last row or clear left.
void ArtEnd(ArtState& a, std::string& out);
// The Ctrl-Z and the record; `art_size` is the size of the art before them.
void AppendSauce(std::string& out, const SauceFields& fields, unsigned long long art_size, unsigned long lines);

// The byte written for a glyph: itself, or '?' for the PC's control bytes
// (0x01-0x1F, 0x7F) that a terminal or an art tool would act on instead of
// showing, and a blank for 0x00.
unsigned char ArtByte(unsigned char glyph);

// A text from the command line (UTF-8) as CP437: a character the PC has not
// and a control as '?'.
std::string Cp437OfUtf8(std::string_view utf8);
