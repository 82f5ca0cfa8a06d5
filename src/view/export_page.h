// The display files as one self-contained HTML5 page: a block of 80 columns
// per screen, an element per row, one element per run of an attribute with
// a class that names it ("a1E"), a small stylesheet and no script. Every
// byte of a file is text in the page: the five characters that could open
// markup are written as references, every other glyph as its Unicode
// equivalent.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"
#include "view/bulletin_reading.h"
#include "view/page_font.h"

enum class PageBreak : unsigned char {
  kNone,
  kScreen,  // "@CLS@": the next row starts a new screen
  kPause,   // "@PAUSE@": the same, with the prompt shown between them
};

struct PageState {
  bool screen_open = false;
  int screen_rows = 0;
  PageBreak pending = PageBreak::kNone;
  bool pause_after_row = false;  // a pause came in the middle of the row in progress
  // The background (0-7) a screen opened from now on stands in: the colour
  // the last "@CLS@" cleared it in, as the board's screen shows it.
  unsigned char background = 0;
  int held_rows = 0;  // empty rows after a pause, shown only if more follows
};

// The page's head and the opening of its body. `title` is UTF-8 (a control
// or a byte that is not UTF-8 shows as its CP437 glyph).
void PageBegin(std::string& out, std::string_view title, const PageFont* font, std::string_view lang = "en");
void PageRow(PageState& p, const Cell* cells, int used, std::string& out);
// A clear in `attribute`: the next row starts a new screen of its background.
void PageClearScreen(PageState& p, unsigned char attribute);
void PagePause(PageState& p, bool row_in_progress);
// Closes the open screen (showing a last clear in a colour, leaving out a
// last pause).
void PageEndScreens(PageState& p, std::string& out);
// What the page says of a dayroll bulletin under its art: a chart of the
// calls by hour (when `chart`), and the callers as a table, `rows` (its
// <tr> elements), that screen readers read and sighted readers do not see.
void PageCallers(std::string& out, const BulletinReading& r, std::string_view rows, bool chart);
// Closes the open screen, the body and the page.
void PageEnd(PageState& p, std::string& out, const PageFont* font);

// CP437 bytes as page text: glyphs as UTF-8, "<", ">", "&" and the quotes
// as character references.
void AppendPageText(std::string& out, std::string_view cp437);
