/*
 * Tests how display files are read, on three levels: the tokens cut from the bytes, the ANSI text
 * written from them, and the cells they leave on a console. Describe spells tokens out so that a
 * case is one readable line. ExpectConsoleAgreesWithText feeds one file to both renderers and
 * parses the ANSI text back into cells, so the two can be compared position by position.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bulletin/bulletin.h"
#include "support/bulletin_bytes.h"
#include "scan/caller_row.h"
#include "terminal/cp437.h"
#include "view/text_rows.h"
#include "view/display_file.h"
#include "view/view_console.h"
#include "support/screen_text.h"
#include "view_support.h"

namespace {

using view_test::AsAnsiText;
using view_test::ParseAnsiText;
using view_test::ShowOnConsole;
using view_test::TextCell;

// Cuts one token at a time off the front, so each token's size must be above zero or the loop
// would not end. Control bytes are shown by number, BEL as ctl(7), to keep the expected strings
// readable.
std::string Describe(std::string_view file) {
  std::string out;
  while (!file.empty()) {
    DisplayToken t = NextDisplayToken(file);
    if (!out.empty()) out += ' ';
    std::string_view bytes = file.substr(0, t.size);
    switch (t.kind) {
      case DisplayKind::kGlyphs:
        out += "text(" + std::string(bytes) + ")";
        break;
      case DisplayKind::kColour: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", t.attribute);
        out += std::string("colour(") + hex + ")";
        break;
      }
      case DisplayKind::kClearScreen:
        out += "cls";
        break;
      case DisplayKind::kPause:
        out += "pause";
        break;
      case DisplayKind::kLineEnd:
        out += "crlf";
        break;
      case DisplayKind::kControl:
        out += "ctl(" + std::to_string(static_cast<unsigned char>(bytes[0])) + ")";
        break;
      case DisplayKind::kEnd:
        out += "end";
        break;
    }
    file.remove_prefix(t.size);
  }
  return out;
}

TEST(DisplayTokens, CodesTextAndControls) {
  // Named, so that "@" + name copies instead of inserting into a temporary
  // (which GCC 12 mistakes for an overlapping copy, -Wrestrict).
  const std::string a16(16, 'A'), a17(17, 'A');
  // Attributes lose their top bit: 9E becomes 1E and F0 becomes 70. A name of 16 characters
  // between two at signs stays one token, while one of 17 falls apart into three. The case with a
  // NUL gives its length, since a plain literal would stop there: 3 bytes in, and 5 + 3 + 1 = 9
  // out.
  struct Case {
    std::string file, tokens;
  } cases[] = {
      {"@1E@Hi", "colour(1E) text(Hi)"},
      {"@9E@@f0@", "colour(1E) colour(70)"},  // blink dropped; hex in either case
      {"@CLS@@PAUSE@", "cls pause"},
      {"@cls@", "text(@cls@)"},  // the words are upper case
      {"Hello @FIRST@@0C@!", "text(Hello ) text(@FIRST@) colour(0C) text(!)"},
      {"@FIRST@1E@", "text(@FIRST@) text(1E) text(@)"},  // a closing "@" opens nothing
      {"@@1E@", "text(@) colour(1E)"},
      {"joe@host.com @1E", "text(joe) text(@) text(host.com ) text(@) text(1E)"},
      {"@1G@", "text(@1G@)"},
      {"@" + a16 + "@", "text(@" + a16 + "@)"},
      {"@" + a17 + "@", "text(@) text(" + a17 + ") text(@)"},
      {"a\r\nb", "text(a) crlf text(b)"},
      {"\r\r\n\n\r", "ctl(13) crlf ctl(10) ctl(13)"},
      {"\a\b", "ctl(7) ctl(8)"},
      {"x\x1Ay", "text(x) end text(y)"},
      {std::string("\x00\x1B\xFF", 3), std::string("text(\x00\x1B\xFF)", 9)},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.file), c.tokens) << c.file;
}

TEST(AnsiText, ByteForByte) {
  // The high digit of an attribute is the background and the low one the foreground. For 1E, E is
  // bright yellow, 93, and PC blue 1 becomes ANSI 4, hence 44. Attribute 07 is written as a bare
  // reset.
  struct Case {
    std::string file, text;
  } cases[] = {
      {"Hello\r\n", "Hello\n"},
      {"tail", "tail\n"},
      {"@1E@Hi@07@ there\r\n", "\x1b[0;93;44mHi\x1b[0m there\n"},
      // The attribute lasts across lines; every line is closed with a reset.
      {"@0C@red\r\nstill\r\n", "\x1b[0;91;40mred\x1b[0m\n\x1b[0;91;40mstill\x1b[0m\n"},
      // PC blue-green-red order against ANSI red-green-blue; the blink bit is dropped.
      {"@01@b@04@r@06@y@0E@Y@71@x@C7@k@00@z",
       "\x1b[0;34;40mb\x1b[0;31;40mr\x1b[0;33;40my\x1b[0;93;40mY\x1b[0;34;47mx\x1b[0;37;41mk\x1b[0;30;40mz\x1b[0m\n"},
      {"@10@  \r\n", "\x1b[0;30;44m  \x1b[0m\n"},  // coloured blanks are kept
      {"\xC9\xCD\xBB\x01\x1B\x7F", "╔═╗☺←⌂\n"},
      {std::string("a\x00z", 3), "a z\n"},
      {"Hi @FIRST@, @BEEP@\r\n", "Hi @FIRST@, @BEEP@\n"},
      {std::string(85, 'x'), std::string(80, 'x') + "\n" + std::string(5, 'x') + "\n"},
      // The last column wraps at once, so its CR LF leaves a blank row.
      {std::string(80, 'x') + "\r\nnext\r\n", std::string(80, 'x') + "\n\nnext\n"},
      {"abc\rX\r\n", "Xbc\n"},
      {"ab\ncd\r\n", "ab\n  cd\n"},
      {"ab\bX\r\n", "aX\n"},
      {"a\ab\r\n", "ab\n"},
      {"ab@CLS@cd\r\n", "ab\ncd\n"},
      {"ab\r\n@CLS@cd\r\n", "ab\ncd\n"},
      {"a@PAUSE@b\r\n", "ab\n"},
      {"shown\r\n\x1Ahidden\r\n", "shown\n"},
      {"", ""},
  };
  // The text follows the cursor, not the bytes: in abc CR X the X lands on column 1 over the a,
  // and a bare LF keeps the column, so cd starts two blanks in.
  for (const Case& c : cases) EXPECT_EQ(AsAnsiText(c.file), c.text) << c.file;
}

TEST(AnsiText, PiecesOfAnySizeGiveTheSameText) {
  // Codes, CR LF pairs and a Ctrl-Z near the end, at every offset against
  // the smallest buffer the reader takes.
  std::string file;
  // Each round adds 27 to 33 bytes, so the buffer boundaries fall on different parts of the codes
  // and pairs from round to round.
  for (int i = 0; i < 200; ++i) {
    file += std::string(static_cast<std::size_t>(i % 7), 'a') + "@1E@x@FIRST@\r\n@0C@@PAUSE@y\r";
  }
  file += "\x1Anot shown";
  std::string whole = AsAnsiText(file);
  // Equal results alone would also come from output that is wrong at every size, so the reference
  // text is checked first.
  ASSERT_NE(whole.find("\x1b[0;93;44mx@FIRST@"), std::string::npos);
  EXPECT_EQ(whole.find("not shown"), std::string::npos);
  EXPECT_EQ(AsAnsiText(file, 64), whole);
  EXPECT_EQ(AsAnsiText(file, 100), whole);
}

// The console rows against the text's lines, cell by cell: both must show
// the same glyphs in the same colours, and nothing else on the rows.
void ExpectConsoleAgreesWithText(const std::string& file) {
  Console c;
  ShowOnConsole(c, file);
  std::vector<std::vector<TextCell>> lines = ParseAnsiText(AsAnsiText(file));
  // A longer file would scroll the console but not the text, and the rows would no longer line up.
  ASSERT_LE(lines.size(), static_cast<std::size_t>(kScreenRows)) << "fixture fits on the screen";
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::vector<TextCell> none;
    const std::vector<TextCell>& line = static_cast<std::size_t>(row) <= lines.size() ? lines[row - 1] : none;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = c.cells[row - 1][column - 1];
      TextCell shown{std::string(Cp437Utf8(cell.glyph)), cell.attribute};
      // Past the end of a line the expected cell is a blank in TextCell's default colour, so a
      // stray coloured blank on the console fails too.
      TextCell written = static_cast<std::size_t>(column) <= line.size() ? line[column - 1] : TextCell{" "};
      EXPECT_EQ(shown, written) << "row " << row << " column " << column << " of\n" << file;
    }
  }
}

TEST(ConsoleAndText, TheBulletinLooksTheSame) {
  std::string bulletin = HeaderBytes();
  bulletin += std::string(CallerRow("10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps 03/02/93").View());
  bulletin += std::string(CallerRow("11:40 BOB SMITH [3] - PEORIA, IL at 2400 bps 03/02/93").View());
  bulletin += FooterBytes(2, "03/02/93", "EXAMPLE BBS");
  ExpectConsoleAgreesWithText(bulletin);
}

TEST(ConsoleAndText, WrapsAndControlsLookTheSame) {
  // The 85 ones take rows 1 and 2, the 80 twos fill row 3 and wrap at once, so row 4 stays blank
  // and the 3 lands on row 5.
  ExpectConsoleAgreesWithText(std::string(85, '1') + "\r\n" + std::string(80, '2') + "\r\n3\r\n");
  ExpectConsoleAgreesWithText("@1E@abc\rX\r\n@0A@ab\ncd\r\nab\bX\a\r\n@4F@\x01\x02\x03\xB0\xB1\xB2 @FIRST@\r\n");
}

TEST(ConsoleView, ClearScreenFillsWithTheCurrentColour) {
  Console c;
  ShowOnConsole(c, "junk\r\nmore junk\r\n@1E@@CLS@top");
  EXPECT_EQ(RowUtf8(c, 1).substr(0, 3), "top");
  EXPECT_EQ(RowUtf8(c, 2), std::string(80, ' '));
  // Row 25, column 80, where no text was written, so this colour can come from the clear alone.
  EXPECT_EQ(c.cells[24][79].attribute, 0x1E) << "as the board clears: in the colour then set";
}

TEST(ConsoleView, ALongFileScrollsTheWholeScreen) {
  Console c;
  std::string file;
  for (int i = 1; i <= 30; ++i) file += "line " + std::to_string(i) + "\r\n";
  ShowOnConsole(c, file);
  // 30 lines and the cursor's empty row below them: lines 7 to 30 stay.
  EXPECT_EQ(RowUtf8(c, 1).substr(0, 7), "line 7 ");
  EXPECT_EQ(RowUtf8(c, 24).substr(0, 7), "line 30");
  EXPECT_EQ(CursorRow(c), 25);
  EXPECT_EQ(CursorColumn(c), 1);
}

TEST(ConsoleView, PauseShowsItsPromptAndPutsTheScreenBack) {
  Console c;
  ShowOnConsole(c, "@1E@before");
  Console before = c;
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  // The pipe stands in for the keyboard. Both keys are written before the pause, so it finds one
  // waiting, and the second must still be there afterwards.
  ASSERT_EQ(write(keys[1], "xy", 2), 2);
  PauseForKey(c, keys[0]);
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(RowBytes(c, row), RowBytes(before, row));
  EXPECT_EQ(c.cells[0][8].attribute, before.cells[0][8].attribute);
  EXPECT_EQ(CursorColumn(c), CursorColumn(before));
  EXPECT_EQ(c.attribute, 0x1E);
  char rest = 0;
  ASSERT_EQ(read(keys[0], &rest, 1), 1);
  EXPECT_EQ(rest, 'y') << "one key answers one pause";
  close(keys[0]);
  close(keys[1]);
}

}  // namespace
