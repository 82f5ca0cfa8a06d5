#include "view/page_font.h"

#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace {

// Big-endian numbers of a font file, 0 past its end.
unsigned Be16(std::string_view b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) return 0;
  return static_cast<unsigned>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}

unsigned long Be32(std::string_view b, std::size_t at) { return static_cast<unsigned long>(Be16(b, at)) << 16 | Be16(b, at + 2); }

int SignedBe16(std::string_view b, std::size_t at) {
  unsigned v = Be16(b, at);
  return v >= 0x8000 ? static_cast<int>(v) - 0x10000 : static_cast<int>(v);
}

void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 (big-endian) as UTF-8: a pair of surrogates is one character, a
// surrogate without its partner a '?' that takes nothing else with it.
std::string Utf8OfUtf16(std::string_view units) {
  std::string text;
  for (std::size_t k = 0; k + 1 < units.size(); k += 2) {
    unsigned unit = Be16(units, k);
    unsigned next = k + 3 < units.size() ? Be16(units, k + 2) : 0;
    if (unit >= 0xD800 && unit < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      AppendUtf8(text, 0x10000ul + ((unit - 0xD800ul) << 10 | (next - 0xDC00ul)));
      k += 2;
    } else {
      AppendUtf8(text, unit >= 0xD800 && unit < 0xE000 ? '?' : unit);
    }
  }
  return text;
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
      text = Utf8OfUtf16(font.substr(at, length));
    }
    best_rank = rank;
    best = text;
  }
  return best;
}

// A table of the font, from its directory: where it is and how long.
struct FontTable {
  std::size_t at = 0;
  std::size_t length = 0;
  bool found = false;
};

FontTable FindTable(std::string_view b, std::string_view tag) {
  unsigned tables = Be16(b, 4);
  for (unsigned i = 0; i < tables; ++i) {
    std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    if (record + 16 > b.size()) break;
    if (b.substr(record, 4) == tag) return {Be32(b, record + 8), Be32(b, record + 12), true};
  }
  return {};
}

// The glyphs as loca places them in glyf: in order, within glyf, each
// non-empty one with a header a rasteriser can read.
bool GlyphsReadable(std::string_view b, FontTable head, FontTable maxp, FontTable loca, FontTable glyf) {
  unsigned format = Be16(b, head.at + 50);
  std::size_t glyphs = Be16(b, maxp.at + 4);
  std::size_t step = format == 0 ? 2 : 4;
  if (format > 1 || loca.length < (glyphs + 1) * step) return false;
  auto offset = [&](std::size_t i) -> std::size_t {
    return format == 0 ? 2 * static_cast<std::size_t>(Be16(b, loca.at + 2 * i)) : Be32(b, loca.at + 4 * i);
  };
  for (std::size_t i = 0; i < glyphs; ++i) {
    std::size_t from = offset(i), to = offset(i + 1);
    if (to < from || to > glyf.length) return false;
    if (to == from) continue;  // an empty glyph, such as a blank
    std::size_t g = glyf.at + from;
    int contours = SignedBe16(b, g);
    bool box = SignedBe16(b, g + 2) <= SignedBe16(b, g + 6) && SignedBe16(b, g + 4) <= SignedBe16(b, g + 8);
    std::size_t least = 10 + (contours > 0 ? 2 * static_cast<std::size_t>(contours) + 2 : 0);
    if (contours < -1 || !box || to - from < least) return false;
  }
  return true;
}

// What a browser checks before it uses a font (and drops it silently when
// it fails): the directory and every table within the file, the tables it
// needs with their least lengths, head's magic number, readable glyphs.
// Empty when the font passes; else what is wrong.
std::string FontDamage(std::string_view b, bool outlines_in_glyf) {
  unsigned tables = Be16(b, 4);
  if (tables == 0 || 12 + 16 * static_cast<std::size_t>(tables) > b.size()) return "the font is cut short";
  for (unsigned i = 0; i < tables; ++i) {
    std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    std::size_t at = Be32(b, record + 8), length = Be32(b, record + 12);
    if (at > b.size() || length > b.size() - at) return "the font is cut short";
  }
  const struct {
    std::string_view tag;
    std::size_t least;
  } needed[] = {{"cmap", 4}, {"head", 54}, {"hhea", 36}, {"hmtx", 4}, {"maxp", 6}, {"OS/2", 78}, {"post", 32}};
  for (const auto& n : needed) {
    FontTable t = FindTable(b, n.tag);
    if (!t.found) return "the font has no " + std::string(n.tag) + " table";
    if (t.length < n.least) return "the font's " + std::string(n.tag) + " table is cut short";
  }
  FontTable head = FindTable(b, "head");
  if (Be32(b, head.at + 12) != 0x5F0F3CF5) return "the font's head table is damaged";
  if (!outlines_in_glyf) {
    if (!FindTable(b, "CFF ").found && !FindTable(b, "CFF2").found) return "the font has no CFF table";
    return "";
  }
  FontTable loca = FindTable(b, "loca"), glyf = FindTable(b, "glyf");
  if (!loca.found || !glyf.found) return "the font has no glyf table";
  if (!GlyphsReadable(b, head, FindTable(b, "maxp"), loca, glyf)) return "the font's glyf table is damaged";
  return "";
}

}  // namespace

bool ParsePageFont(std::string bytes, PageFont& font, std::string& problem) {
  std::string_view b = bytes;
  unsigned long version = b.size() < 4 ? 0 : Be32(b, 0);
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
  if (name == 0 || name > b.size() || b.size() - name < 6 || name_length > b.size() - name) {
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
  // A font the browser would drop: the page would name a font it does not show.
  problem = FontDamage(b, version != 0x4F54544F);
  if (!problem.empty()) return false;
  font.licence_url = FontName(b, name, name_length, 14);
  font.source_url = FontName(b, name, name_length, 11);
  font.format = version == 0x4F54544F ? "opentype" : "truetype";
  font.credit = "Font: " + (full.empty() ? std::string("embedded") : full);
  if (!copyright.empty()) font.credit += ". " + copyright;
  if (!licence.empty()) font.credit += ". Licence: " + licence;
  font.bytes = std::move(bytes);
  return true;
}

bool ReadPageFont(int fd, PageFont& font, std::string& problem) {
  std::string bytes;
  // Room for a regular file at once: growing by doubling would hold two
  // copies of a large font for a moment.
  FileFacts facts;
  int ignored = 0;
  if (ReadFileFacts(fd, facts, ignored) && facts.regular && facts.size > 0 &&
      static_cast<unsigned long long>(facts.size) <= kMaxPageFontBytes) {
    bytes.reserve(static_cast<std::size_t>(facts.size) + 1);
  }
  char buffer[64 * 1024];
  for (;;) {
    int error = 0;
    long n = ReadFile(fd, buffer, static_cast<long>(sizeof buffer), error);
    if (n < 0 && error == kErrorInterrupted) continue;
    if (n < 0) {
      problem = std::strerror(error);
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
