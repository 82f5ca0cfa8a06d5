#include "view/ansi_text.h"

#include <algorithm>

#include "platform/posix/ansi.h"
#include "platform/posix/cp437.h"

namespace {

// The console's startup colours stand for the reader's own: no code.
constexpr std::string_view kReset = "\x1b[0m";

// A new row's cells, as the console clears them: in the page and the art
// in the attribute of the last clear of the screen (a "@1F@@CLS@" screen is
// blue throughout); the UTF-8 lines keep the reader's own colours.
void ResetRow(AnsiText& t) {
  Cell blank{' ', t.format == TextFormat::kUtf8 ? kStartupAttribute : t.cleared};
  std::fill(std::begin(t.row), std::end(t.row), blank);
  t.used = 0;
}

void Utf8Row(AnsiText& t) {
  unsigned char current = kStartupAttribute;
  for (int i = 0; i < t.used; ++i) {
    const Cell& cell = t.row[i];
    if (cell.attribute != current) {
      t.out += cell.attribute == kStartupAttribute ? std::string(kReset) : AnsiSgr(cell.attribute);
      current = cell.attribute;
    }
    t.out.append(Cp437Utf8(cell.glyph));
  }
  if (current != kStartupAttribute) t.out += kReset;
  t.out.push_back('\n');
}

// The cursor leaves its row downwards: the row is a finished line.
void EmitRow(AnsiText& t) {
  switch (t.format) {
    case TextFormat::kUtf8:
      Utf8Row(t);
      break;
    case TextFormat::kPage:
      PageRow(t.page, t.row, t.used, t.out);
      break;
    case TextFormat::kAnsiArt:
      ArtRow(t.art, t.row, t.used, t.out);
      break;
  }
  ResetRow(t);
}

}  // namespace


void AnsiWriteGlyphs(AnsiText& t, std::string_view cp437) {
  for (char ch : cp437) {
    t.row[t.column - 1] = Cell{static_cast<unsigned char>(ch), t.attribute};
    t.used = std::max(t.used, t.column);
    // As on the PC screen, the last column wraps at once.
    if (++t.column > kScreenColumns) {
      EmitRow(t);
      t.column = 1;
    }
  }
}

void AnsiControl(AnsiText& t, unsigned char byte) {
  switch (byte) {
    case '\b':
      if (t.column > 1) --t.column;
      break;
    case '\n':
      EmitRow(t);  // the column stays
      break;
    case '\r':
      t.column = 1;
      break;
    default:
      break;
  }
}

void AnsiLineEnd(AnsiText& t) {
  EmitRow(t);
  t.column = 1;
}

void AnsiClearScreen(AnsiText& t) {
  if (t.used > 0) EmitRow(t);
  t.cleared = t.attribute;
  ResetRow(t);
  t.column = 1;
  if (t.format == TextFormat::kPage) PageClearScreen(t.page, t.attribute);
  if (t.format == TextFormat::kAnsiArt) ArtClearScreen(t.art, t.attribute, t.out);
}

void AnsiSetAttribute(AnsiText& t, unsigned char attribute) { t.attribute = attribute; }

void AnsiPause(AnsiText& t) {
  if (t.format == TextFormat::kPage) PagePause(t.page, t.used > 0);
}

void AnsiApply(AnsiText& t, const DisplayToken& token, std::string_view bytes) {
  switch (token.kind) {
    case DisplayKind::kGlyphs:
      AnsiWriteGlyphs(t, bytes);
      break;
    case DisplayKind::kColour:
      AnsiSetAttribute(t, token.attribute);
      break;
    case DisplayKind::kClearScreen:
      AnsiClearScreen(t);
      break;
    case DisplayKind::kLineEnd:
      AnsiLineEnd(t);
      break;
    case DisplayKind::kControl:
      AnsiControl(t, static_cast<unsigned char>(bytes[0]));
      break;
    case DisplayKind::kPause:
      AnsiPause(t);
      break;
    case DisplayKind::kEnd:
      break;
  }
}

void AnsiFinish(AnsiText& t) {
  if (t.used > 0) EmitRow(t);
  if (t.format == TextFormat::kAnsiArt) ArtEnd(t.art, t.out);
}
