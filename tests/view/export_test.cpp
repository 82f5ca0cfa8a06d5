// The web page and the ANSI art made of the viewer's rows, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/text_rows.h"
#include "view/bulletin_reading.h"
#include "view/export_art.h"
#include "view/export_page.h"
#include "view_support.h"

namespace {

using view_test::AsFormat;
using namespace std::string_view_literals;

// The body of a page: the screens, the breaks and the closing tags.
std::string PageBody(std::string_view file) {
  TextRows text;
  std::string out = AsFormat(text, OutputFormat::kPage, file);
  PageEnd(text.page, out, nullptr);
  return out;
}

// The art of a file as its writer ends it, without the record.
std::string Art(std::string_view file) {
  TextRows text;
  AsFormat(text, OutputFormat::kAnsiArt, file);
  ExportOptions no_record;
  no_record.sauce_record = false;
  text.writer->end(text, no_record);
  return text.out;
}

constexpr std::string_view kPageEnd = "</body>\n</html>\n";

TEST(Page, RowsRunsAndScreens) {
  struct Case {
    std::string_view file;
    std::string_view body;  // before kPageEnd
  };
  const Case cases[] = {
      // A run of one attribute is one element; bit 7 of the background is
      // dropped, as the viewer drops it.
      {"@1E@Hi@9E@!@4F@x\r\n",
       "<div class=\"screen\">\n<div><span class=\"a1E\">Hi!</span><span class=\"a4F\">x</span></div>\n</div>\n"},
      {"plain\r\n\r\n", "<div class=\"screen\">\n<div><span class=\"a07\">plain</span></div>\n<div></div>\n</div>\n"},
      // A @CLS@ before anything opens no empty screen; after rows it starts a new one.
      {"@CLS@a\r\n@CLS@b\r\n",
       "<div class=\"screen\">\n<div><span class=\"a07\">a</span></div>\n</div>\n"
       "<div class=\"screen\">\n<div><span class=\"a07\">b</span></div>\n</div>\n"},
      // A pause between screens shows; in the middle of a row it comes after it.
      {"a\r\n@PAUSE@b\r\n",
       "<div class=\"screen\">\n<div><span class=\"a07\">a</span></div>\n</div>\n"
       "<div class=\"pause\">-- press any key --</div>\n"
       "<div class=\"screen\">\n<div><span class=\"a07\">b</span></div>\n</div>\n"},
      {"a@PAUSE@b\r\nc\r\n",
       "<div class=\"screen\">\n<div><span class=\"a07\">ab</span></div>\n</div>\n"
       "<div class=\"pause\">-- press any key --</div>\n"
       "<div class=\"screen\">\n<div><span class=\"a07\">c</span></div>\n</div>\n"},
      {"a\r\n@PAUSE@@CLS@b\r\n",
       "<div class=\"screen\">\n<div><span class=\"a07\">a</span></div>\n</div>\n"
       "<div class=\"pause\">-- press any key --</div>\n"
       "<div class=\"screen\">\n<div><span class=\"a07\">b</span></div>\n</div>\n"},
      // A screen stands in the colour it was cleared in, as the board shows
      // it: past a row's end, and in the cells a line feed passes over.
      {"@1F@@CLS@ab\nc\r\n@07@@CLS@d\r\n",
       "<div class=\"screen b1\">\n<div><span class=\"a1F\">ab</span></div>\n<div><span class=\"a1F\">  c</span></div>\n</div>\n"
       "<div class=\"screen\">\n<div><span class=\"a07\">d</span></div>\n</div>\n"},
      // Nothing follows a last pause: no break and no empty screen.
      {"a\r\n@PAUSE@", "<div class=\"screen\">\n<div><span class=\"a07\">a</span></div>\n</div>\n"},
      // Nor when only empty rows follow it, as at a bulletin's end; when
      // something does, they come with it.
      {"a\r\n@PAUSE@\r\n\r\n", "<div class=\"screen\">\n<div><span class=\"a07\">a</span></div>\n</div>\n"},
      {"a\r\n@PAUSE@\r\nb\r\n",
       "<div class=\"screen\">\n<div><span class=\"a07\">a</span></div>\n</div>\n"
       "<div class=\"pause\">-- press any key --</div>\n"
       "<div class=\"screen\">\n<div></div>\n<div><span class=\"a07\">b</span></div>\n</div>\n"},
      {"a\r\n@PAUSE@\r\n@CLS@b\r\n",
       "<div class=\"screen\">\n<div><span class=\"a07\">a</span></div>\n</div>\n"
       "<div class=\"pause\">-- press any key --</div>\n"
       "<div class=\"screen\">\n<div><span class=\"a07\">b</span></div>\n</div>\n"},
      // A clear in a colour with nothing after it is a screen of that colour.
      {"a\r\n@4E@@CLS@", "<div class=\"screen\">\n<div><span class=\"a07\">a</span></div>\n</div>\n"
                         "<div class=\"screen b4\">\n</div>\n"},
      {"@4E@@CLS@", "<div class=\"screen b4\">\n</div>\n"},
      // Codes as they stand and a code cut off by the end of the file are text.
      {"@FIRST@ @1E", "<div class=\"screen\">\n<div><span class=\"a07\">@FIRST@ @1E</span></div>\n</div>\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PageBody(c.file), std::string(c.body) + std::string(kPageEnd)) << c.file;
}

TEST(Page, MarkupInAFileIsText) {
  EXPECT_EQ(PageBody("<script>alert(1)</script>\r\n\"><img src=x onerror=alert(1)>&amp;'"),
            "<div class=\"screen\">\n"
            "<div><span class=\"a07\">&lt;script&gt;alert(1)&lt;/script&gt;</span></div>\n"
            "<div><span class=\"a07\">&quot;&gt;&lt;img src=x onerror=alert(1)&gt;&amp;amp;&#39;</span></div>\n"
            "</div>\n" +
                std::string(kPageEnd));
  std::string head;
  PageBegin(head, "<b>\x01&", nullptr);
  EXPECT_NE(head.find("<title>&lt;b&gt;☺&amp;</title>"), std::string::npos) << head;
}

// The page is UTF-8: a title keeps every character as given, the markup
// ones as references; a control or a byte that is no UTF-8 shows as its
// CP437 glyph, as the file's own bytes do.
TEST(Page, TheTitleStaysUtf8) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Callers – Zürich € ☺", "Callers – Zürich € ☺"},
      {"日本 \U0001F600", "日本 \U0001F600"},
      {"a\x1b[31m\t", "a←[31m○"},
      {"bad \xff\xc3 end", "bad \u00A0├ end"},
      {"\xc0\xbc overlong, \xed\xa0\x80 surrogate, \xc2\x85 C1",
       "└╝ overlong, φá\u00C7 surrogate, ┬à C1"},
  };
  for (auto [title, shown] : cases) {
    std::string head;
    PageBegin(head, title, nullptr);
    EXPECT_NE(head.find("<title>" + std::string(shown) + "</title>"), std::string::npos) << title << "\n" << head;
  }
}

// 0x10 and 0x11 as the pointers the PC font has: a row of them stays 80
// cells wide in it.
TEST(Page, PointersAreThePcFontsOwn) {
  EXPECT_EQ(PageBody("\x10 MENU \x11\r\n"),
            "<div class=\"screen\">\n<div><span class=\"a07\">\u25BA MENU \u25C4</span></div>\n</div>\n" +
                std::string(kPageEnd));
}

// Every byte value but the Ctrl-Z that ends the file, at every position in
// a row: the only markup in the page is the renderer's own, the only
// references the five it writes.
TEST(Page, EveryByteValueStaysText) {
  std::string file;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < 256; ++b) {
      if (b != 0x1A) file.push_back(static_cast<char>(b));
    }
  }
  std::string page = PageBody(file);
  const std::vector<std::string> tags = {"<div class=\"screen\">", "<div>", "</div>", "</span>", "</body>", "</html>"};
  for (std::size_t i = page.find('<'); i != std::string::npos; i = page.find('<', i + 1)) {
    bool ours = page.compare(i, 13, "<span class=\"") == 0 && page.compare(i + 16, 2, "\">") == 0 && page[i + 13] == 'a';
    for (const std::string& tag : tags) ours = ours || page.compare(i, tag.size(), tag) == 0;
    ASSERT_TRUE(ours) << "markup not the page's own at " << i << ": " << page.substr(i, 40);
  }
  const std::vector<std::string> references = {"&lt;", "&gt;", "&amp;", "&quot;", "&#39;"};
  for (std::size_t i = page.find('&'); i != std::string::npos; i = page.find('&', i + 1)) {
    bool ours = false;
    for (const std::string& r : references) ours = ours || page.compare(i, r.size(), r) == 0;
    ASSERT_TRUE(ours) << page.substr(i, 10);
  }
  EXPECT_EQ(page.find('\x1b'), std::string::npos);
  EXPECT_NE(page.find("☺☻♥"), std::string::npos);
}

std::string Be(unsigned long v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  return s;
}

using FontTables = std::vector<std::pair<std::string, std::string>>;  // tag, bytes

// A TrueType file of these tables, in this order after the directory.
std::string FontOf(const FontTables& tables) {
  std::string font = Be(0x00010000, 4) + Be(tables.size(), 2) + std::string(6, '\0');
  std::size_t at = 12 + 16 * tables.size();
  std::string data;
  for (const auto& [tag, bytes] : tables) {
    font += tag + Be(0, 4) + Be(at + data.size(), 4) + Be(bytes.size(), 4);
    data += bytes;
  }
  return font + data;
}

// A name table of the given Windows English names, each a list of UTF-16
// code units.
std::string NameTable(const std::vector<std::pair<int, std::u16string>>& names) {
  std::string strings, records;
  for (const auto& [id, text] : names) {
    std::string utf16;
    for (char16_t unit : text) utf16 += Be(unit, 2);
    records += Be(3, 2) + Be(1, 2) + Be(0x409, 2) + Be(static_cast<unsigned>(id), 2) + Be(utf16.size(), 2) +
               Be(strings.size(), 2);
    strings += utf16;
  }
  return Be(0, 2) + Be(names.size(), 2) + Be(6 + records.size(), 2) + records + strings;
}

std::u16string Utf16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The smallest font a browser takes: the name table first, then the tables
// it needs, two glyphs (a blank and a box).
FontTables UsableFont(const std::vector<std::pair<int, std::u16string>>& names) {
  std::string head = std::string(12, '\0') + Be(0x5F0F3CF5, 4) + std::string(38, '\0');  // short loca offsets
  std::string hhea = std::string(34, '\0') + Be(1, 2);                                    // one horizontal metric
  std::string glyph = Be(0, 2) + Be(0, 2) + Be(0, 2) + Be(8, 2) + Be(16, 2);              // no contours, a box
  return {{"name", NameTable(names)},
          {"cmap", std::string(4, '\0')},
          {"head", head},
          {"hhea", hhea},
          {"hmtx", std::string(6, '\0')},
          {"maxp", Be(0x5000, 4) + Be(2, 2)},
          {"OS/2", std::string(78, '\0')},
          {"post", std::string(32, '\0')},
          {"loca", Be(0, 2) + Be(0, 2) + Be(5, 2)},
          {"glyf", glyph}};
}

std::string FontWithNames(const std::vector<std::pair<int, std::string>>& names) {
  std::vector<std::pair<int, std::u16string>> units;
  for (const auto& [id, text] : names) units.emplace_back(id, Utf16(text));
  return FontOf(UsableFont(units));
}

TEST(Page, AnEmbeddedFontIsCreditedFromItsOwnNames) {
  PageFont font;
  std::string problem;
  ASSERT_TRUE(ParsePageFont(FontWithNames({{1, "PC"}, {4, "PC <Regular>"}, {0, "(c) 2016 Someone"}, {13, "CC BY-SA 4.0"}}),
                            font, problem))
      << problem;
  EXPECT_EQ(font.credit, "Font: PC <Regular>. (c) 2016 Someone. Licence: CC BY-SA 4.0");
  EXPECT_EQ(font.format, "truetype");
  std::string page;
  PageBegin(page, "T", &font);
  EXPECT_NE(page.find("src: url(\"data:font/ttf;base64,AAEAAAAKAAAAAAAAbmFtZQAAAAAAAACs"), std::string::npos) << page;
  EXPECT_NE(page.find("font-family: \"dayroll embedded\", \"Px IBM VGA8\", monospace;"), std::string::npos);
  PageState state;
  page.clear();
  PageEnd(state, page, &font);
  EXPECT_EQ(page, "<p class=\"credit\">Font: PC &lt;Regular&gt;. (c) 2016 Someone. Licence: CC BY-SA 4.0</p>\n" +
                      std::string(kPageEnd));

  const struct {
    std::string bytes;
    std::string_view problem;
  } refused[] = {
      {"just some text, not a font", "not a TrueType or OpenType font"},
      {FontWithNames({{1, "PC"}}), "the font names neither its copyright nor its licence"},
      {FontWithNames({}).substr(0, 20), "the font has no name table"},
  };
  for (const auto& r : refused) {
    PageFont f;
    EXPECT_FALSE(ParsePageFont(r.bytes, f, problem));
    EXPECT_EQ(problem, r.problem);
  }
}

// A font the browser would drop (and the page then credit a font it does
// not show) is refused, whatever part of it is damaged.
TEST(Page, AFontTheBrowserCannotUseIsRefused) {
  const std::vector<std::pair<int, std::u16string>> names = {{4, u"PC"}, {0, u"(c) Someone"}};
  auto with = [&](const std::string& tag, const std::string& bytes) {
    FontTables tables = UsableFont(names);
    for (auto& t : tables) {
      if (t.first == tag) t.second = bytes;
    }
    return FontOf(tables);
  };
  auto without = [&](const std::string& tag) {
    FontTables tables = UsableFont(names);
    std::erase_if(tables, [&](const auto& t) { return t.first == tag; });
    return FontOf(tables);
  };
  std::string usable = FontOf(UsableFont(names));
  std::size_t after_name = 12 + 16 * UsableFont(names).size() + NameTable(names).size();
  std::string pointed_past = usable;
  pointed_past.replace(12 + 16 + 8, 4, Be(usable.size(), 4));  // the cmap record, past the end
  const struct {
    std::string_view what;
    std::string bytes;
    std::string_view problem;
  } cases[] = {
      {"cut after the name table", usable.substr(0, after_name), "the font is cut short"},
      {"cut in its directory", usable.substr(0, 40), "the font has no name table"},
      {"a table past the end", pointed_past, "the font is cut short"},
      {"a zeroed head", with("head", std::string(54, '\0')), "the font's head table is damaged"},
      {"a short head", with("head", std::string(20, '\0')), "the font's head table is cut short"},
      {"no cmap", without("cmap"), "the font has no cmap table"},
      {"no OS/2", without("OS/2"), "the font has no OS/2 table"},
      {"no glyf", without("glyf"), "the font has no glyf table"},
      {"garbage glyf", with("glyf", "\x9c\x41\xf0\x07\x13\x88\x00\x01\x7f\x00"), "the font's glyf table is damaged"},
      {"a glyph box upside down", with("glyf", Be(0, 2) + Be(0, 2) + Be(16, 2) + Be(8, 2) + Be(0, 2)),
       "the font's glyf table is damaged"},
      {"a glyph of more contours than bytes", with("glyf", Be(3, 2) + Be(0, 2) + Be(0, 2) + Be(8, 2) + Be(16, 2)),
       "the font's glyf table is damaged"},
      {"loca past glyf", with("loca", Be(0, 2) + Be(0, 2) + Be(9, 2)), "the font's glyf table is damaged"},
      {"loca going back", with("loca", Be(0, 2) + Be(5, 2) + Be(0, 2)), "the font's glyf table is damaged"},
  };
  PageFont font;
  std::string problem;
  ASSERT_TRUE(ParsePageFont(usable, font, problem)) << problem;
  for (const auto& c : cases) {
    PageFont f;
    problem.clear();
    EXPECT_FALSE(ParsePageFont(c.bytes, f, problem)) << c.what;
    EXPECT_EQ(problem, c.problem) << c.what;
  }
}

// The font's names as the credit shows them: UTF-16 with its surrogate
// pairs; a surrogate without its partner is one '?' and takes nothing with
// it; the licence's and the source's URLs kept for links.
TEST(Page, FontNamesFromUtf16) {
  const struct {
    std::u16string name;
    std::string credit_name;
  } cases[] = {
      {u"A\xD800" u"BCD", "A?BCD"},
      {u"A\xDC00" u"BCD", "A?BCD"},
      {u"AB\xD800", "AB?"},
      {u"Z\xD83D\xDE00!", "Z\U0001F600!"},
      {u"Z\xDE00\xD83D!", "Z?" "?!"},
      {u"Z\xFC\x20AC", "Z\u00FC\u20AC"},
  };
  for (const auto& c : cases) {
    PageFont font;
    std::string problem;
    ASSERT_TRUE(ParsePageFont(FontOf(UsableFont({{4, c.name}, {0, u"(c)"}})), font, problem)) << problem;
    EXPECT_EQ(font.credit, "Font: " + c.credit_name + ". (c)") << c.credit_name;
  }
  PageFont font;
  std::string problem;
  ASSERT_TRUE(ParsePageFont(FontWithNames({{4, "PC"}, {0, "(c)"}, {13, "CC BY-SA 4.0"},
                                           {14, "https://creativecommons.org/licenses/by-sa/4.0/"},
                                           {11, "https://int10h.example/"}}),
                            font, problem))
      << problem;
  EXPECT_EQ(font.licence_url, "https://creativecommons.org/licenses/by-sa/4.0/");
  EXPECT_EQ(font.source_url, "https://int10h.example/");
  // In the credit as links; an address that is not the web's, as text only.
  std::string page;
  PageState state;
  PageEnd(state, page, &font);
  EXPECT_EQ(page.substr(0, page.find('\n')),
            "<p class=\"credit\">Font: PC. (c). Licence: CC BY-SA 4.0. Licence text: <a "
            "href=\"https://creativecommons.org/licenses/by-sa/4.0/\">https://creativecommons.org/licenses/by-sa/4.0/</a>. "
            "Source: <a href=\"https://int10h.example/\">https://int10h.example/</a></p>");
  ASSERT_TRUE(ParsePageFont(FontWithNames({{4, "PC"}, {0, "(c)"}, {14, "javascript:alert(1)"}, {11, "x\"><b>"}}), font,
                            problem));
  page.clear();
  PageEnd(state, page, &font);
  EXPECT_EQ(page.substr(0, page.find('\n')), "<p class=\"credit\">Font: PC. (c). Licence: javascript:alert(1)</p>");
}

TEST(Page, FontBytesAsBase64) {
  // The three lengths of a last group.
  for (auto [bytes, digits] : {std::pair<std::string_view, std::string_view>{"Man", "TWFu"}, {"Ma", "TWE="}, {"M", "TQ=="}}) {
    PageFont font{std::string(bytes), "truetype", "", "", ""};
    std::string page;
    PageBegin(page, "", &font);
    EXPECT_NE(page.find("base64," + std::string(digits) + "\")"), std::string::npos) << bytes;
  }
}

TEST(Art, ByteForByte) {
  struct Case {
    std::string_view file;
    std::string art;
  };
  const Case cases[] = {
      {"Hi\r\n", "Hi\r\n"},
      // Bright foreground as bold, the PC's colour order turned into ANSI's;
      // each line ends in the reset colours.
      {"@1E@Hi@04@x\r\n", "\x1b[0;1;33;44mHi\x1b[0;31;40mx\x1b[0m\r\n"},
      {"@07@a@9C@b", "a\x1b[0;1;31;44mb\x1b[0m\r\n"},
      // Clear screen and home, the screen in the colour then set: a
      // colour other than black painted into every cell but the last.
      {"@CLS@@1E@@CLS@x",
       "\x1b[2J\x1b[H\x1b[0;1;33;44m\x1b[2J\x1b[H" + std::string(25 * 80 - 1, ' ') + "\x1b[Hx\x1b[0m\r\n"},
      // A pause is left out; codes as they stand and a cut code are text.
      {"a@PAUSE@b @FIRST@ @1", "ab @FIRST@ @1\r\n"},
      // Whatever the end, the colours are reset before the record.
      {"@1E@@CLS@", "\x1b[0;1;33;44m\x1b[2J\x1b[H" + std::string(25 * 80 - 1, ' ') + "\x1b[H\x1b[0m"},
      {"@0E@@CLS@", "\x1b[0;1;33;40m\x1b[2J\x1b[H\x1b[0m"},
      {"@1E@a\r\n@4F@", "\x1b[0;1;33;44ma\x1b[0m\r\n"},
      // Control bytes a terminal would act on are never written raw.
      {"\x01\x1b[2J\x00\x7f\x0c|\xb0\xdb"sv, "??[2J ??|\xb0\xdb\r\n"},
      // A lone LF keeps the column; a lone CR writes over the row.
      {"ab\ncd\r\nxy\rz\r\n", "ab\r\n  cd\r\nzy\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Art(c.file), c.art) << c.file;
}

// A line of 80 columns is never followed by a line break of its own: the
// next row follows, and an empty row after it (what a CR LF after the 80th
// column makes, as on the PC) is a blank and a line break, which ends on the
// same row whether the terminal wraps at once or late.
TEST(Art, NoLineBreakAfterThe80thColumn) {
  std::string full(80, 'x');
  EXPECT_EQ(Art(full + "next\r\n"), full + "next\r\n");
  EXPECT_EQ(Art(full + "\r\nafter\r\n"), full + " \r\nafter\r\n");
  EXPECT_EQ(Art(full + "\r\n\r\nafter\r\n"), full + " \r\n\r\nafter\r\n");
  EXPECT_EQ(Art(full + "@1E@" + full + "\r\n"), full + "\x1b[0;1;33;44m" + full + "\x1b[0m \r\n");
  EXPECT_EQ(Art(full + "@CLS@a"), full + "\x1b[2J\x1b[Ha\r\n");
  // The blank that takes the cursor past a full row is in the screen's colour.
  EXPECT_EQ(Art("@1E@@CLS@" + full + "\r\nb\r\n"), "\x1b[0;1;33;44m\x1b[2J\x1b[H" + std::string(25 * 80 - 1, ' ') + "\x1b[H" +
                                                        full + " \x1b[0m\r\n\x1b[0;1;33;44mb\x1b[0m\r\n");
  // A last row of 80 columns in a colour: the reset after it, no line break.
  EXPECT_EQ(Art("@1E@" + full), "\x1b[0;1;33;44m" + full + "\x1b[0m");
  TextRows text;
  AsFormat(text, OutputFormat::kAnsiArt, full + "\r\n\r\n" + full);
  EXPECT_EQ(text.art.lines, 4u);
}

TEST(Art, SauceRecord) {
  SauceFields fields{"A title of more than thirty-five characters", "Sysop", "Group of twenty chars!", "19930302"};
  std::string out;
  AppendSauce(out, fields, 0x01020304, 17);
  ASSERT_EQ(out.size(), 1 + kSauceSize);
  EXPECT_EQ(out[0], '\x1A');
  std::string_view r = std::string_view(out).substr(1);
  EXPECT_EQ(r.substr(0, 7), "SAUCE00");
  EXPECT_EQ(r.substr(7, 35), "A title of more than thirty-five ch");
  EXPECT_EQ(r.substr(42, 20), "Sysop               ");
  EXPECT_EQ(r.substr(62, 20), "Group of twenty char");
  EXPECT_EQ(r.substr(82, 8), "19930302");
  EXPECT_EQ(r.substr(90, 4), std::string_view("\x04\x03\x02\x01", 4));
  EXPECT_EQ(r.substr(94, 2), std::string_view("\x01\x01", 2));                  // character, ANSi
  EXPECT_EQ(r.substr(96, 4), std::string_view("\x50\x00\x11\x00", 4));          // 80 columns, 17 lines
  EXPECT_EQ(r.substr(100, 6), std::string_view("\x00\x00\x00\x00\x00\x0c", 6));  // 9-pixel font, CRT aspect
  EXPECT_EQ(r.substr(106), std::string_view("IBM VGA\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22));

  // Numbers too large for their fields say the most they can.
  out.clear();
  AppendSauce(out, {}, 5'000'000'000ull, 70'000);
  EXPECT_EQ(out.substr(1 + 90, 4), "\xff\xff\xff\xff");
  EXPECT_EQ(out.substr(1 + 98, 2), "\xff\xff");
  EXPECT_EQ(out.substr(1 + 7, 35), std::string(35, ' '));
}

TEST(Art, CommandLineTextAsCp437) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"CALLERS.BBS", "CALLERS.BBS"},
      {"Café ░▓", "Caf\x82 \xb0\xb2"},
      {"日本", "??"},
      {"\x1b[31m\t", "?[31m?"},
      {"bad \xff\xc3 end", "bad ?? end"},
  };
  for (auto [utf8, cp437] : cases) EXPECT_EQ(Cp437OfUtf8(utf8), cp437) << utf8;
}

// The bulletin's day has two digits of year: the century is the one that
// puts it nearest to this year.
TEST(Json, TheDayInIso8601) {
  const struct {
    std::string_view today;
    int this_year;
    std::string_view iso;
  } cases[] = {
      {"03/02/93", 2027, "1993-03-02"}, {"01/02/27", 2027, "2027-01-02"}, {"12/31/76", 2027, "2076-12-31"},
      {"12/31/77", 2027, "1977-12-31"}, {"03/02/93", 1993, "1993-03-02"}, {"01/01/00", 1999, "2000-01-01"},
      {"3/2/93", 2027, ""},             {"03-02-93", 2027, ""},           {"03/0x/93", 2027, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IsoDate(c.today, c.this_year), c.iso) << c.today << " in " << c.this_year;
}

TEST(Json, TextEscapedAsJsonRequires) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"SUSAN KLEIN", "SUSAN KLEIN"},
      {"\"q\" \\ /", "\\\"q\\\" \\\\ /"},
      {"\x01\x1b[31m\x7f\t", "\\u0001\\u001b[31m\\u007f\\u0009"},
      {"Z\x81rich \xba\xcd", "Zürich ║═"},
      {"<script>&", "<script>&"},
  };
  for (auto [cp437, json] : cases) {
    std::string out;
    AppendJsonText(out, cp437);
    EXPECT_EQ(out, json) << cp437;
  }
}

}  // namespace
