// A display file as UTF-8 text with SGR colour codes, for a pipe or a file
// (what `less -R` shows): line by line, never a cursor movement. It keeps the
// row the cursor is on the way the console would, so the lines agree with the
// console's rows glyph for glyph and colour for colour.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"
#include "view/display_file.h"

struct AnsiText {
  unsigned char attribute = kStartupAttribute;
  Cell row[kScreenColumns]{};  // the cursor's row
  int used = 0;                // columns up to the last one written on it
  int column = 1;
  std::string out;             // finished lines not yet written out
};

// Glyphs only: no byte of `cp437` is taken as a control.
void AnsiWriteGlyphs(AnsiText& t, std::string_view cp437);
// Bell, backspace, LF and CR as the console takes them; a bell is dropped,
// a file must not beep.
void AnsiControl(AnsiText& t, unsigned char byte);
void AnsiLineEnd(AnsiText& t);
void AnsiClearScreen(AnsiText& t);
void AnsiSetAttribute(AnsiText& t, unsigned char attribute);
// A token of a display file; `bytes` are the ones it stands for. A pause
// does nothing: there is no one to press a key.
void AnsiApply(AnsiText& t, const DisplayToken& token, std::string_view bytes);
// The last row, when something was written on it.
void AnsiFinish(AnsiText& t);
