// A display file as text, for a pipe or a file: line by line, never a cursor
// movement. It keeps the row the cursor is on the way the console would, so
// the lines agree with the console's rows glyph for glyph and colour for
// colour. Each finished row goes to one of three writers of the same rows:
// UTF-8 with SGR colour codes (what `less -R` shows), a web page, or CP437
// ANSI art.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"
#include "view/display_file.h"
#include "view/export_art.h"
#include "view/export_page.h"

enum class TextFormat : unsigned char {
  kUtf8,     // UTF-8 glyphs, SGR colours, LF line ends
  kPage,     // an HTML page: a block per screen, an element per row
  kAnsiArt,  // an .ANS file: CP437 bytes, SGR colours, CR LF line ends
};

struct AnsiText {
  TextFormat format = TextFormat::kUtf8;
  unsigned char attribute = kStartupAttribute;
  unsigned char cleared = kStartupAttribute;  // the attribute of the last clear
  Cell row[kScreenColumns]{};  // the cursor's row
  int used = 0;                // columns up to the last one written on it
  int column = 1;
  std::string out;             // finished lines not yet written out
  unsigned long long written = 0;  // bytes of `out` already written out
  PageState page;              // kPage: where the page stands
  ArtState art;                // kAnsiArt: where the art stands
};

// Glyphs only: no byte of `cp437` is taken as a control.
void AnsiWriteGlyphs(AnsiText& t, std::string_view cp437);
// Bell, backspace, LF and CR as the console takes them; a bell is dropped,
// a file must not beep.
void AnsiControl(AnsiText& t, unsigned char byte);
void AnsiLineEnd(AnsiText& t);
void AnsiClearScreen(AnsiText& t);
void AnsiSetAttribute(AnsiText& t, unsigned char attribute);
// A pause: nothing in UTF-8 text or in art (there is no one to press a key),
// a visible break between screens in a page.
void AnsiPause(AnsiText& t);
// A token of a display file; `bytes` are the ones it stands for.
void AnsiApply(AnsiText& t, const DisplayToken& token, std::string_view bytes);
// The last row, when something was written on it.
void AnsiFinish(AnsiText& t);
