#include "view/export_page.h"

#include <algorithm>
#include <string>
#include <utility>

#include "terminal/cp437.h"
#include "view/utf8.h"
#include "view/text_rows.h"
#include "view/view_console.h"

namespace {

// The PC's 16 colours, as the VGA shows them in text mode.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// Both the style rules and the class names in the rows take their digits from here, so the two
// agree in letter case too.
constexpr char kHex[] = "0123456789ABCDEF";

struct GlyphTable {
  std::string text[256];
};

// The five characters that HTML treats as markup become references; the other codes take their
// UTF-8 form from Cp437Utf8.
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

// Built at the first call and kept for the rest of the run, so a row costs one lookup per cell.
const GlyphTable& Glyphs() {
  static const GlyphTable table = BuildGlyphs();
  return table;
}

// UTF-8 text from elsewhere (the title, a font's names) as page text: the
// characters that could open markup as references; a control, or a byte
// that is not part of a UTF-8 character, as its CP437 glyph, as the page
// shows a file's bytes.
void AppendPageUtf8(std::string& out, std::string_view utf8) {
  const GlyphTable& glyphs = Glyphs();
  for (std::size_t i = 0; i < utf8.size();) {
    Utf8Char c = NextUtf8(utf8, i);
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // C1 controls are no characters of a page either.
    if (!c.valid || c.size == 1 || (c.code_point >= 0x80 && c.code_point < 0xA0)) {
      out += glyphs.text[lead];
      ++i;
    } else {
      out.append(utf8.substr(i, c.size));
      i += c.size;
    }
  }
}

// Three bytes make 24 bits, cut into four digits of 6 bits. One or two bytes left over are shifted
// to the top and padded with "=": a lone "A" (0x41) gives v = 0x410000, digits 16 and 16, thus
// "QQ==".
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

// Harmless when no screen is open. The row count goes back to zero, so PageRow does not act on a
// break before the next screen has a row.
void CloseScreen(PageState& p, std::string& out) {
  if (!p.screen_open) return;
  out += "</div>\n";
  p.screen_open = false;
  p.screen_rows = 0;
}

}  // namespace

void AppendPageText(std::string& out, std::string_view cp437) {
  const GlyphTable& t = Glyphs();
  for (char ch : cp437) out += t.text[static_cast<unsigned char>(ch)];
}

namespace {

// The page's head up to its font's data, when it has one.
void PageHead(std::string& out, std::string_view title, const PageFont* font, std::string_view lang) {
  out += "<!DOCTYPE html>\n<html lang=\"";
  AppendPageUtf8(out, lang);
  out +=
      "\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      // Defence in depth: no script runs and nothing is loaded from outside,
      // whatever a file or a font holds.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
      "font-src data:\">\n<title>";
  AppendPageUtf8(out, title);
  out += "</title>\n<style>\n";
  if (font != nullptr) {
    out += "@font-face { font-family: \"dayroll embedded\"; src: url(\"data:font/";
    out += font->format == "opentype" ? "otf" : "ttf";
    out += ";base64,";
  }
}

// The rest of the head, after the font's data.
void PageStyle(std::string& out, const PageFont* font) {
  if (font != nullptr) {
    out += "\") format(\"";
    out += font->format;
    out += "\"); }\n";
  }
  // The PC's own font where the reader has it, 8 x 16 cells as on a VGA.
  out += ":root { color-scheme: dark; }\n";
  out += "body { margin: 0; padding: 16px; background: #202020; color: #AAAAAA; font-family: ";
  if (font != nullptr) out += "\"dayroll embedded\", ";
  out +=
      "\"Px IBM VGA8\", monospace; font-size: 16px; line-height: 16px; }\n"
      ".screen { width: 80ch; background: #000000; margin: 0 0 1em 0; }\n"
      ".screen > div { height: 1em; white-space: pre; overflow: hidden; }\n"
      ".pause { margin: 0 0 1em 0; color: #FFFFFF; }\n"
      ".credit { margin: 0; font-family: sans-serif; font-size: 12px; }\n"
      ".stamp { margin: 0 0 1em 0; }\n"
      ".chart { display: block; width: 40em; height: 7em; margin: 0 0 1em 0; font-size: 16px; }\n"
      // The callers' table is for screen readers: out of sight, not out of reach.
      ".callers { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); "
      "white-space: nowrap; }\n"
      // A phone: the 80 columns fit its width. A wide screen: the cells
      // grow by a whole factor, so the font's pixels stay square and crisp.
      "@media (max-width: 671px) { body { padding: 8px; font-size: calc((100vw - 16px) / 40); "
      "line-height: calc((100vw - 16px) / 40); } }\n"
      "@media (min-width: 1344px) { body { padding: 32px; font-size: 32px; line-height: 32px; } }\n"
      "@media (min-width: 2016px) { body { padding: 48px; font-size: 48px; line-height: 48px; } }\n";
  // A screen cleared in another background than black, "b" and its digit.
  for (int bg = 1; bg < 8; ++bg) {
    out += ".screen.b";
    out += kHex[bg];
    out += " { background: ";
    out += kPalette[bg];
    // All 25 rows of the screen stand in its colour, as on the console.
    out += "; min-height: 25em; }\n";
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

}  // namespace

void PageBegin(std::string& out, std::string_view title, const PageFont* font, std::string_view lang) {
  PageHead(out, title, font, lang);
  if (font != nullptr) AppendBase64(out, font->bytes);
  PageStyle(out, font);
}

void PageRow(PageState& p, const Cell* cells, int used, std::string& out) {
  if (p.pending == PageBreak::kPause && p.screen_rows > 0 && used == 0) {
    // Nothing to see yet after the pause: it shows only if something follows.
    ++p.held_rows;
    return;
  }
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
  for (; p.held_rows > 0; --p.held_rows) out += "<div></div>\n";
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
  p.held_rows = 0;  // cleared away
  p.background = attribute >> 4 & 7;
}

void PagePause(PageState& p, bool row_in_progress) {
  if (row_in_progress) {
    p.pause_after_row = true;
  } else {
    // Replaces a plain screen break, so a clear followed by a pause still shows the prompt.
    p.pending = PageBreak::kPause;
  }
}

void PageEndScreens(PageState& p, std::string& out) {
  // A clear in a colour with nothing after it still shows its screen.
  if (p.pending == PageBreak::kScreen && p.background != 0) {
    CloseScreen(p, out);
    out += "<div class=\"screen b";
    out += kHex[p.background];
    out += "\">\n</div>\n";
  }
  CloseScreen(p, out);
  // A last pause, and the empty rows after it, mean nothing on a page.
  p.pending = PageBreak::kNone;
  p.held_rows = 0;
}

void PageCallers(std::string& out, const BulletinReading& r, std::string_view rows, bool chart) {
  if (chart) {
    long long most = 1;
    for (long long n : r.hours) most = n > most ? n : most;
    // 24 bars on the PC's 640 pixels of a row, 80 high at the most calls.
    out += "<svg class=\"chart\" viewBox=\"0 0 640 112\" role=\"img\" aria-label=\"Calls by hour\">\n";
    for (int h = 0; h < 24; ++h) {
      long long height = (r.hours[h] * 80 + most - 1) / most;
      std::string hour = (h < 10 ? "0" : "") + std::to_string(h);
      out += "<rect x=\"" + std::to_string(8 + 26 * h) + "\" y=\"" + std::to_string(88 - height) +
             "\" width=\"24\" height=\"" + std::to_string(height) + "\" fill=\"" + kPalette[11] + "\"><title>" + hour +
             ":00 " + std::to_string(r.hours[h]) + (r.hours[h] == 1 ? " call" : " calls") + "</title></rect>\n";
      if (h % 6 == 0) {
        out += "<text x=\"" + std::to_string(8 + 26 * h) + "\" y=\"108\" fill=\"" + kPalette[7] + "\">" + hour + "</text>\n";
      }
    }
    out += "<rect x=\"0\" y=\"88\" width=\"640\" height=\"2\" fill=\"" + std::string(kPalette[1]) + "\"/>\n</svg>\n";
  }
  out += "<table class=\"callers\">\n<caption>";
  long long shown = static_cast<long long>(std::count(rows.begin(), rows.end(), '\n'));
  if (shown < r.rows) out += "The first " + std::to_string(shown) + " of ";
  out += std::to_string(r.rows);
  out += r.rows == 1 ? " call" : " calls";
  out += " for ";
  AppendPageText(out, r.today);
  out += " on ";
  AppendPageText(out, TrimmedField(TextView(r.board)));
  out += "</caption>\n<tr><th>Time</th><th>Name</th><th>From</th><th>Speed</th></tr>\n";
  out.append(rows);
  out += "</table>\n";
}

void PageEnd(PageState& p, std::string& out, const PageFont* font) {
  PageEndScreens(p, out);
  if (font != nullptr) {
    out += "<p class=\"credit\">";
    AppendPageUtf8(out, font->credit);
    // The licence's address, as CC BY-SA asks, and the font's source, as
    // links where the font names them (web addresses only).
    const std::pair<std::string_view, const std::string*> links[] = {{"Licence text", &font->licence_url},
                                                                     {"Source", &font->source_url}};
    for (const auto& [what, url] : links) {
      if (url->rfind("https://", 0) != 0 && url->rfind("http://", 0) != 0) continue;
      out += ". ";
      out += what;
      out += ": <a href=\"";
      AppendPageUtf8(out, *url);
      out += "\">";
      AppendPageUtf8(out, *url);
      out += "</a>";
    }
    out += "</p>\n";
  }
  out += "</body>\n</html>\n";
}


namespace {

// The art is one image to a screen reader, named by the page's title.
void PageWriterBegin(TextRows& t, const ExportOptions& options) {
  PageHead(t.out, options.title, options.font, options.lang);
  if (options.font != nullptr) {
    // The font's data a piece at a time, each piece drained before the
    // next: a 4 MiB font is not held twice over.
    std::string_view bytes = options.font->bytes;
    constexpr std::size_t kPiece = 48 * 1024;  // whole groups of 3 bytes
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
      AppendBase64(t.out, bytes.substr(at, kPiece));
      if (t.drain != nullptr) t.drain(t.drain_context);
    }
  }
  PageStyle(t.out, options.font);
  t.out += "<div class=\"art\" role=\"img\" aria-label=\"";
  AppendPageUtf8(t.out, options.title);
  t.out += "\">\n";
}
void PageWriterRow(TextRows& t) { PageRow(t.page, t.row, t.used, t.out); }
void PageWriterClear(TextRows& t) { PageClearScreen(t.page, t.attribute); }
void PageWriterPause(TextRows& t) { PagePause(t.page, t.used > 0); }
void PageWriterEnd(TextRows& t, const ExportOptions& options) {
  PageEndScreens(t.page, t.out);
  t.out += "</div>\n";
  if (!options.stamp.empty()) {
    t.out += "<p class=\"stamp\">";
    AppendPageUtf8(t.out, options.stamp);
    t.out += "</p>\n";
  }
  if (options.callers != nullptr) PageCallers(t.out, *options.callers, options.caller_rows, options.chart);
  PageEnd(t.page, t.out, options.font);
}

}  // namespace

const RowWriter kPageWriter = {PageWriterBegin, PageWriterRow, PageWriterClear, PageWriterPause, PageWriterEnd, true};
