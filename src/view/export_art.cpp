#include "view/export_art.h"

#include "terminal/cp437.h"
#include "terminal/escapes.h"
#include "view/text_rows.h"
#include "view/utf8.h"

namespace {

void SetColours(ArtState& a, unsigned char attribute, std::string& out) {
  if (attribute == a.sgr) return;
  AppendAnsiArtSgr(out, attribute);
  a.sgr = attribute;
}

// A text field: `text` cut to `size`, padded with blanks.
void AppendField(std::string& out, std::string_view text, std::size_t size) {
  text = text.substr(0, text.size() < size ? text.size() : size);
  out.append(text);
  out.append(size - text.size(), ' ');
}

void AppendLittle(std::string& out, unsigned long long value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

unsigned char ArtByte(unsigned char glyph) {
  if (glyph == 0x00) return ' ';
  if (glyph < 0x20 || glyph == 0x7F) return '?';
  return glyph;
}

void ArtBegin(std::string& out) { out += kSgrReset; }

void ArtRow(ArtState& a, const Cell* cells, int used, std::string& out) {
  if (used == 0 && a.wrapped) {
    // The cursor stands at the start of this row (or goes there with the next
    // glyph, on a terminal that wraps late): a blank takes it there on both,
    // so the line end below goes to the row after. It is a blank of the
    // row's own colour, the colour the screen was cleared in.
    SetColours(a, cells[0].attribute, out);
    out += ' ';
  }
  for (int i = 0; i < used; ++i) {
    SetColours(a, cells[i].attribute, out);
    out.push_back(static_cast<char>(ArtByte(cells[i].glyph)));
  }
  ++a.lines;
  // A row of 80 columns ends without a line break: the terminal wraps there
  // by itself, and a break after it would leave a blank row on one that
  // wraps at once.
  a.wrapped = used == kScreenColumns;
  if (a.wrapped) return;
  SetColours(a, kStartupAttribute, out);
  out += "\r\n";
}

void ArtEnd(ArtState& a, std::string& out) {
  // After a full last row or a clear the colours are still set: a shell's
  // prompt after `cat` would take them.
  SetColours(a, kStartupAttribute, out);
}

void ArtClearScreen(ArtState& a, unsigned char attribute, std::string& out) {
  SetColours(a, attribute, out);
  out += kClearAndHome;
  if ((attribute & 0x70) != 0) {
    // A clear in a colour: the console shows all 25 rows in it, but many
    // readers of art (ansilove, pyte) erase in black or not at all. Blanks
    // in the colour paint every cell; the last one is left alone so that
    // no terminal scrolls, then the cursor goes home.
    out.append(static_cast<std::size_t>(kScreenRows * kScreenColumns - 1), ' ');
    out += kCursorHome;
  }
  a.wrapped = false;
}

void AppendSauce(std::string& out, const SauceFields& fields, unsigned long long art_size, unsigned long lines) {
  out.push_back('\x1A');
  out += "SAUCE00";
  AppendField(out, fields.title, 35);
  AppendField(out, fields.author, 20);
  AppendField(out, fields.group, 20);
  AppendField(out, fields.date, 8);
  // Numbers too large for their fields say the most they can.
  AppendLittle(out, art_size < 0xFFFFFFFFull ? art_size : 0xFFFFFFFFull, 4);
  out.push_back('\x01');  // DataType: character
  out.push_back('\x01');  // FileType: ANSi
  AppendLittle(out, kScreenColumns, 2);
  AppendLittle(out, lines < 0xFFFFul ? lines : 0xFFFFul, 2);
  AppendLittle(out, 0, 4);  // TInfo3, TInfo4
  out.push_back('\0');      // no comment block
  // Blink stays blink; the VGA font's 9-pixel letter spacing, stretched to
  // the aspect of the CRT.
  out.push_back(static_cast<char>(2 << 1 | 1 << 3));
  std::string_view font = "IBM VGA";
  out.append(font);
  out.append(22 - font.size(), '\0');
}

std::string Cp437OfUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    Utf8Char c = NextUtf8(utf8, i);
    bool valid = c.valid;
    char32_t cp = c.code_point;
    i += c.size;
    char byte = '?';
    if (valid && cp >= 0x20 && cp < 0x7F) {
      byte = static_cast<char>(cp);
    } else if (valid && cp >= 0x80) {
      for (int b = 0x80; b < 0x100; ++b) {
        if (Cp437CodePoint(static_cast<unsigned char>(b)) == cp) byte = static_cast<char>(b);
      }
    }
    out.push_back(byte);
  }
  return out;
}

namespace {

void ArtWriterBegin(TextRows& t, const ExportOptions&) { ArtBegin(t.out); }
void ArtWriterRow(TextRows& t) { ArtRow(t.art, t.row, t.used, t.out); }
void ArtWriterClear(TextRows& t) { ArtClearScreen(t.art, t.attribute, t.out); }
// A pause is left out: there is no one to press a key.
void ArtWriterPause(TextRows&) {}

void ArtWriterEnd(TextRows& t, const ExportOptions& options) {
  ArtEnd(t.art, t.out);
  if (!options.sauce_record) return;
  SauceFields fields = options.sauce;
  fields.title = Cp437OfUtf8(options.title);  // only the record needs CP437
  AppendSauce(t.out, fields, t.written + t.out.size(), t.art.lines);
}

}  // namespace

const RowWriter kArtWriter = {ArtWriterBegin, ArtWriterRow, ArtWriterClear, ArtWriterPause, ArtWriterEnd, true};
