// The escape sequences, spelled out: the colours of the terminal and of an
// ANSI file, and the cursor move a signal handler writes without the heap.
#include <gtest/gtest.h>

#include <string>

#include "terminal/escapes.h"

namespace {

struct SgrCase {
  unsigned char attribute;
  const char* terminal;  // AppendAnsiSgr: bright colours 90-97, no blink
  const char* art;       // AppendAnsiArtSgr: bold for bright, 5 for blink
};

// The PC orders its colour bits blue-green-red, ANSI red-green-blue: every
// colour whose bits differ in the two orders is among these.
constexpr SgrCase kSgrCases[] = {
    {0x07, "\x1b[0;37;40m", "\x1b[0m"},             // the startup colours: a plain reset in art
    {0x00, "\x1b[0;30;40m", "\x1b[0;30;40m"},
    {0x01, "\x1b[0;34;40m", "\x1b[0;34;40m"},       // PC blue is ANSI 4
    {0x04, "\x1b[0;31;40m", "\x1b[0;31;40m"},       // PC red is ANSI 1
    {0x03, "\x1b[0;36;40m", "\x1b[0;36;40m"},       // cyan
    {0x06, "\x1b[0;33;40m", "\x1b[0;33;40m"},       // brown
    {0x1E, "\x1b[0;93;44m", "\x1b[0;1;33;44m"},     // yellow on blue: the bulletin's frame
    {0x4F, "\x1b[0;97;41m", "\x1b[0;1;37;41m"},     // white on red: the clock box
    {0x70, "\x1b[0;30;47m", "\x1b[0;30;47m"},
    {0x8C, "\x1b[0;91;40m", "\x1b[0;1;5;31;40m"},   // blink: dropped on the terminal, kept in art
    {0xF5, "\x1b[0;35;47m", "\x1b[0;5;35;47m"},    // blink without bold
};

TEST(Escapes, PcAttributesAsSgr) {
  for (const SgrCase& c : kSgrCases) {
    std::string terminal, art;
    AppendAnsiSgr(terminal, c.attribute);
    AppendAnsiArtSgr(art, c.attribute);
    EXPECT_EQ(terminal, c.terminal) << "attribute " << int{c.attribute};
    EXPECT_EQ(AnsiSgr(c.attribute), c.terminal) << "attribute " << int{c.attribute};
    EXPECT_EQ(art, c.art) << "attribute " << int{c.attribute};
  }
}

TEST(Escapes, CursorMoveIsRowThenColumn) {
  struct {
    int row, column;
    const char* bytes;
  } cases[] = {{1, 1, "\x1b[1;1H"}, {25, 80, "\x1b[25;80H"}, {14, 3, "\x1b[14;3H"}, {120, 1, "\x1b[120;1H"}};
  for (const auto& c : cases) {
    char out[kCursorMoveMax];
    int length = CursorMoveText(c.row, c.column, out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), c.bytes);
    std::string appended = "x";
    AppendCursorMove(appended, c.column, c.row);  // column first, as the renderer counts
    EXPECT_EQ(appended, std::string("x") + c.bytes);
  }
  // The largest numbers still fit the buffer a handler gives it.
  char out[kCursorMoveMax];
  EXPECT_LE(CursorMoveText(-2147483647 - 1, -2147483647 - 1, out), kCursorMoveMax);
}

TEST(Escapes, GiveBackPutsColoursCursorAndWrapBack) {
  EXPECT_EQ(std::string(kGiveBack), std::string(kSgrReset) + kCursorShow + "\x1b[?7h");
  EXPECT_EQ(EscapeLength(kGiveBack), 15);
  EXPECT_EQ(EscapeLength(kAutowrapOff), 5);
}

}  // namespace
