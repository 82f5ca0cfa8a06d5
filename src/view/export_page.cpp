#include "view/export_page.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal/cp437.h"
#include "view/view_console.h"

namespace {

// The PC's 16 colours, as the VGA shows them in text mode.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

constexpr char kHex[] = "0123456789ABCDEF";

struct GlyphTable {
  std::string text[256];
};

GlyphTable BuildGlyphs() {
  GlyphTable t;
  for (int b = 0; b < 256; ++b) {
    switch (b) {
      case '<':
        t.text[b] = "&lt;";
        break;
      case '>':
        t.text[b] = "&gt;";
        break;
      case '&':
        t.text[b] = "&amp;";
        break;
      case '"':
        t.text[b] = "&quot;";
        break;
      case '\'':
        t.text[b] = "&#39;";
        break;
      default:
        t.text[b] = std::string(Cp437Utf8(static_cast<unsigned char>(b)));
        break;
    }
  }
  return t;
}

const GlyphTable& Glyphs() {
  static const GlyphTable table = BuildGlyphs();
  return table;
}

// UTF-8 text from elsewhere (a font's names) as page text: the characters
// that could open markup as references, controls as '?'.
void AppendPageUtf8(std::string& out, std::string_view utf8) {
  for (char ch : utf8) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) {
      out.push_back('?');
    } else if (b < 0x80) {
      out += Glyphs().text[b];
    } else {
      out.push_back(ch);
    }
  }
}

void AppendBase64(std::string& out, std::string_view bytes) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

void CloseScreen(PageState& p, std::string& out) {
  if (!p.screen_open) return;
  out += "</div>\n";
  p.screen_open = false;
  p.screen_rows = 0;
}

// Big-endian numbers of a font file, 0 past its end.
unsigned Be16(std::string_view b, std::size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<unsigned>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}

unsigned long Be32(std::string_view b, std::size_t at) { return static_cast<unsigned long>(Be16(b, at)) << 16 | Be16(b, at + 2); }

void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// One name of the font's name table as UTF-8: the Windows English one
// (UTF-16), else a Unicode one, else a Macintosh one (ASCII kept, the rest
// '?'). Empty when the font has none.
std::string FontName(std::string_view font, std::size_t table, std::size_t table_length, unsigned name_id) {
  unsigned count = Be16(font, table + 2);
  std::size_t strings = table + Be16(font, table + 4);
  int best_rank = 0;
  std::string best;
  for (unsigned i = 0; i < count; ++i) {
    std::size_t record = table + 6 + 12 * static_cast<std::size_t>(i);
    if (record + 12 > table + table_length) break;
    unsigned platform = Be16(font, record), language = Be16(font, record + 4);
    if (Be16(font, record + 6) != name_id) continue;
    std::size_t length = Be16(font, record + 8), at = strings + Be16(font, record + 10);
    if (at + length > font.size()) continue;
    int rank = platform == 3 && language == 0x409 ? 4 : platform == 3 ? 3 : platform == 0 ? 2 : platform == 1 ? 1 : 0;
    if (rank <= best_rank) continue;
    std::string text;
    if (platform == 1) {
      for (std::size_t k = 0; k < length; ++k) {
        unsigned char b = static_cast<unsigned char>(font[at + k]);
        text.push_back(b < 0x80 ? static_cast<char>(b) : '?');
      }
    } else {
      for (std::size_t k = 0; k + 1 < length; k += 2) {
        unsigned unit = Be16(font, at + k);
        // A character beyond the first plane (a surrogate pair) is shown as '?'.
        AppendUtf8(text, unit >= 0xD800 && unit < 0xE000 ? '?' : unit);
        if (unit >= 0xD800 && unit < 0xDC00) k += 2;
      }
    }
    best_rank = rank;
    best = text;
  }
  return best;
}

}  // namespace

void AppendPageText(std::string& out, std::string_view cp437) {
  const GlyphTable& t = Glyphs();
  for (char ch : cp437) out += t.text[static_cast<unsigned char>(ch)];
}

void PageBegin(std::string& out, std::string_view title, const PageFont* font) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendPageText(out, title);
  out += "</title>\n<style>\n";
  if (font != nullptr) {
    out += "@font-face { font-family: \"dayroll embedded\"; src: url(\"data:font/";
    out += font->format == "opentype" ? "otf" : "ttf";
    out += ";base64,";
    AppendBase64(out, font->bytes);
    out += "\") format(\"";
    out += font->format;
    out += "\"); }\n";
  }
  // The PC's own font where the reader has it, 8 x 16 cells as on a VGA.
  out += "body { margin: 0; padding: 16px; background: #202020; color: #AAAAAA; font-family: ";
  if (font != nullptr) out += "\"dayroll embedded\", ";
  out +=
      "\"Px IBM VGA8\", monospace; font-size: 16px; line-height: 16px; }\n"
      ".screen { width: 80ch; background: #000000; margin: 0 0 16px 0; }\n"
      ".screen > div { height: 16px; white-space: pre; overflow: hidden; }\n"
      ".pause { margin: 0 0 16px 0; color: #FFFFFF; }\n"
      ".credit { margin: 0; font-family: sans-serif; font-size: 12px; }\n";
  // A screen cleared in another background than black, "b" and its digit.
  for (int bg = 1; bg < 8; ++bg) {
    out += ".screen.b";
    out += kHex[bg];
    out += " { background: ";
    out += kPalette[bg];
    out += "; }\n";
  }
  // A class per attribute, "a" and its two hex digits: the first names the
  // background, the second the foreground, so 24 rules cover all 128.
  for (int bg = 0; bg < 8; ++bg) {
    out += "span[class^=\"a";
    out += kHex[bg];
    out += "\"] { background: ";
    out += kPalette[bg];
    out += "; }\n";
  }
  for (int fg = 0; fg < 16; ++fg) {
    out += "span[class$=\"";
    out += kHex[fg];
    out += "\"] { color: ";
    out += kPalette[fg];
    out += "; }\n";
  }
  out += "</style>\n</head>\n<body>\n";
}

void PageRow(PageState& p, const Cell* cells, int used, std::string& out) {
  if (p.pending != PageBreak::kNone && p.screen_rows > 0) {
    CloseScreen(p, out);
    if (p.pending == PageBreak::kPause) {
      out += "<div class=\"pause\">";
      out += kPausePrompt;  // where the board waits for a key
      out += "</div>\n";
    }
  }
  p.pending = PageBreak::kNone;
  if (!p.screen_open) {
    if (p.background == 0) {
      out += "<div class=\"screen\">\n";
    } else {
      out += "<div class=\"screen b";
      out += kHex[p.background];
      out += "\">\n";
    }
    p.screen_open = true;
  }
  const GlyphTable& t = Glyphs();
  out += "<div>";
  for (int i = 0; i < used;) {
    unsigned char attribute = cells[i].attribute;
    out += "<span class=\"a";
    out += kHex[attribute >> 4 & 7];
    out += kHex[attribute & 15];
    out += "\">";
    for (; i < used && cells[i].attribute == attribute; ++i) out += t.text[cells[i].glyph];
    out += "</span>";
  }
  out += "</div>\n";
  ++p.screen_rows;
  if (p.pause_after_row) {
    p.pending = PageBreak::kPause;
    p.pause_after_row = false;
  }
}

void PageClearScreen(PageState& p, unsigned char attribute) {
  if (p.pending == PageBreak::kNone) p.pending = PageBreak::kScreen;
  p.background = attribute >> 4 & 7;
}

void PagePause(PageState& p, bool row_in_progress) {
  if (row_in_progress) {
    p.pause_after_row = true;
  } else {
    p.pending = PageBreak::kPause;
  }
}

void PageEnd(PageState& p, std::string& out, const PageFont* font) {
  CloseScreen(p, out);
  p.pending = PageBreak::kNone;
  if (font != nullptr) {
    out += "<p class=\"credit\">";
    AppendPageUtf8(out, font->credit);
    out += "</p>\n";
  }
  out += "</body>\n</html>\n";
}

bool ParsePageFont(std::string bytes, PageFont& font, std::string& problem) {
  std::string_view b = bytes;
  unsigned long version = Be32(b, 0);
  if (b.size() < 12 || (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)) {
    problem = "not a TrueType or OpenType font";
    return false;
  }
  unsigned tables = Be16(b, 4);
  std::size_t name = 0, name_length = 0;
  for (unsigned i = 0; i < tables; ++i) {
    std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    if (record + 16 > b.size()) break;
    if (b.substr(record, 4) == "name") {
      name = Be32(b, record + 8);
      name_length = Be32(b, record + 12);
    }
  }
  if (name == 0 || name + 6 > b.size() || name_length > b.size() - name) {
    problem = "the font has no name table";
    return false;
  }
  std::string full = FontName(b, name, name_length, 4);
  if (full.empty()) full = FontName(b, name, name_length, 1);
  std::string copyright = FontName(b, name, name_length, 0);
  std::string licence = FontName(b, name, name_length, 13);
  if (licence.empty()) licence = FontName(b, name, name_length, 14);
  if (copyright.empty() && licence.empty()) {
    // The page must say whose the font is and under what terms.
    problem = "the font names neither its copyright nor its licence";
    return false;
  }
  font.format = version == 0x4F54544F ? "opentype" : "truetype";
  font.credit = "Font: " + (full.empty() ? std::string("embedded") : full);
  if (!copyright.empty()) font.credit += ". " + copyright;
  if (!licence.empty()) font.credit += ". Licence: " + licence;
  font.bytes = std::move(bytes);
  return true;
}

bool ReadPageFont(int fd, PageFont& font, std::string& problem) {
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxPageFontBytes) {
      problem = "larger than 4 MiB, too large to embed";
      return false;
    }
  }
  return ParsePageFont(std::move(bytes), font, problem);
}
