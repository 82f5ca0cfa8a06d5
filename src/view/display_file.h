// The board's display files: CP437 text in which "@"-codes set the colour,
// clear the screen or wait for a key. The codes the board fills in for each
// caller (@FIRST@ and the like) mean nothing here and stay as they stand.
#pragma once

#include <cstddef>
#include <string_view>

enum class DisplayKind : unsigned char {
  kGlyphs,       // bytes shown as CP437 glyphs, codes left as they stand included
  kColour,       // "@BF@": background and foreground as two hex digits
  kClearScreen,  // "@CLS@"
  kPause,        // "@PAUSE@"
  kLineEnd,      // CR LF
  kControl,      // a lone CR, a lone LF, a bell or a backspace
  kEnd,          // Ctrl-Z: the DOS end of text; what follows (a SAUCE record) is not shown
};

struct DisplayToken {
  DisplayKind kind = DisplayKind::kGlyphs;
  std::size_t size = 0;         // bytes of the file it stands for
  unsigned char attribute = 0;  // kColour: PC attribute, the blink bit dropped
};

// Enough bytes to tell any code from plain text: "@", a name of at most 16
// characters, "@".
constexpr std::size_t kDisplayLookahead = 32;

// The token at the front of `rest`, which is not empty. `rest` must hold at
// least kDisplayLookahead bytes unless it runs to the end of the file, so a
// file gives the same tokens however it is read.
DisplayToken NextDisplayToken(std::string_view rest);
