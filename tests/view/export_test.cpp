// The web page and the ANSI art made of the viewer's rows, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/ansi_text.h"
#include "view/export_art.h"
#include "view/export_page.h"
#include "view_support.h"

namespace {

using view_test::AsFormat;
using namespace std::string_view_literals;

// The body of a page: the screens, the breaks and the closing tags.
std::string PageBody(std::string_view file) {
  AnsiText text;
  std::string out = AsFormat(text, TextFormat::kPage, file);
  PageEnd(text.page, out, nullptr);
  return out;
}

std::string Art(std::string_view file) {
  AnsiText text;
  return AsFormat(text, TextFormat::kAnsiArt, file);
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

// A TrueType file with a table directory and a name table of the given
// Windows English names.
std::string FontWithNames(const std::vector<std::pair<int, std::string>>& names) {
  auto be16 = [](std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 0xFF));
  };
  std::string strings, records;
  for (const auto& [id, text] : names) {
    std::string utf16;
    for (char ch : text) be16(utf16, static_cast<unsigned char>(ch));
    for (unsigned v : {3u, 1u, 0x409u, static_cast<unsigned>(id), static_cast<unsigned>(utf16.size()),
                       static_cast<unsigned>(strings.size())}) {
      be16(records, v);
    }
    strings += utf16;
  }
  std::string table;
  be16(table, 0);
  be16(table, static_cast<unsigned>(names.size()));
  be16(table, static_cast<unsigned>(6 + records.size()));
  table += records + strings;
  std::string font;
  be16(font, 1);
  be16(font, 0);
  be16(font, 1);  // one table
  font.append(6, '\0');
  font += "name";
  font.append(4, '\0');  // checksum
  be16(font, 0);
  be16(font, 28);  // offset
  be16(font, 0);
  be16(font, static_cast<unsigned>(table.size()));
  return font + table;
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
  EXPECT_NE(page.find("src: url(\"data:font/ttf;base64,AAEAAAABAAAAAAAAbmFtZQAAAAAAAAAc"), std::string::npos) << page;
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

TEST(Page, FontBytesAsBase64) {
  // The three lengths of a last group.
  for (auto [bytes, digits] : {std::pair<std::string_view, std::string_view>{"Man", "TWFu"}, {"Ma", "TWE="}, {"M", "TQ=="}}) {
    PageFont font{std::string(bytes), "truetype", ""};
    std::string page;
    PageBegin(page, "", &font);
    EXPECT_NE(page.find("base64," + std::string(digits) + "\")"), std::string::npos) << bytes;
  }
}

TEST(Art, ByteForByte) {
  struct Case {
    std::string_view file;
    std::string_view art;
  };
  const Case cases[] = {
      {"Hi\r\n", "Hi\r\n"},
      // Bright foreground as bold, the PC's colour order turned into ANSI's;
      // each line ends in the reset colours.
      {"@1E@Hi@04@x\r\n", "\x1b[0;1;33;44mHi\x1b[0;31;40mx\x1b[0m\r\n"},
      {"@07@a@9C@b", "a\x1b[0;1;31;44mb\x1b[0m\r\n"},
      // Clear screen and home, the screen in the colour then set.
      {"@CLS@@1E@@CLS@x", "\x1b[2J\x1b[H\x1b[0;1;33;44m\x1b[2J\x1b[Hx\x1b[0m\r\n"},
      // A pause is left out; codes as they stand and a cut code are text.
      {"a@PAUSE@b @FIRST@ @1", "ab @FIRST@ @1\r\n"},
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
  AnsiText text;
  AsFormat(text, TextFormat::kAnsiArt, full + "\r\n\r\n" + full);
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

}  // namespace
