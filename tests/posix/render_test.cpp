// The renderer's bytes, in-process: a console and what the terminal is known
// to show go in, the exact bytes come out. Frames are checked two ways: the
// bytes themselves where they are short, and, where they are not, played on
// a small terminal model that notes every cell written, so a renderer that
// sends more than what changed fails here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/posix/terminal.h"
#include "terminal/cp437_testing.h"
#include "terminal/render.h"
#include "screen/console.h"
#include "screen/status_screen.h"
#include "support/ansi_reader.h"
#include "support/e2e.h"
#include "text/clock.h"

namespace {

// The terminal as the renderer drives it: cursor moves, SGR colours, the
// cursor's visibility, clears, bells and UTF-8 glyphs; autowrap is off.
struct TerminalModel {
  int columns = kScreenColumns, rows = kScreenRows;
  std::vector<std::string> glyph = std::vector<std::string>(static_cast<std::size_t>(columns * rows), " ");
  std::vector<int> writes = std::vector<int>(static_cast<std::size_t>(columns * rows), 0);
  // The colours each cell was written in.
  std::vector<ansi::SgrState> colours = std::vector<ansi::SgrState>(static_cast<std::size_t>(columns * rows));
  ansi::SgrState sgr;
  int x = 1, y = 1;
  bool cursor_shown = true;
  int bells = 0, clears = 0, moves = 0, colour_changes = 0;
  std::string unknown;  // any sequence the model does not know

  void ResetCounts() {
    std::fill(writes.begin(), writes.end(), 0);
    bells = clears = moves = colour_changes = 0;
  }
  std::size_t At(int column, int row) const { return static_cast<std::size_t>((row - 1) * columns + column - 1); }
  int WrittenCells() const {
    int n = 0;
    for (int w : writes) n += w > 0 ? 1 : 0;
    return n;
  }
  int Writes() const {
    int n = 0;
    for (int w : writes) n += w;
    return n;
  }

  void Play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == '\x1b') {
        std::size_t final = bytes.find_first_of("HmlhJ", i);
        std::string seq = bytes.substr(i, final - i + 1);
        Escape(seq);
        i = final + 1;
      } else if (b == '\a') {
        ++bells;
        ++i;
      } else {
        std::size_t len = ansi::Utf8Length(b);
        if (x >= 1 && x <= columns && y >= 1 && y <= rows) {
          glyph[At(x, y)] = bytes.substr(i, len);
          colours[At(x, y)] = sgr;
          ++writes[At(x, y)];
        }
        if (x < columns) ++x;
        i += len;
      }
    }
  }

  void Escape(const std::string& seq) {
    if (seq == "\x1b[?25l" || seq == "\x1b[?25h") {
      cursor_shown = seq.back() == 'h';
    } else if (seq == "\x1b[2J") {
      ++clears;
      std::fill(glyph.begin(), glyph.end(), " ");
    } else if (seq.back() == 'm') {
      if (seq != "\x1b[0m") ++colour_changes;
      ansi::ApplySgr(sgr, ansi::SgrParameters(seq.substr(2, seq.size() - 3)));
    } else if (seq.back() == 'H') {
      ++moves;
      y = std::stoi(seq.substr(2));
      x = std::stoi(seq.substr(seq.find(';') + 1));
    } else {
      unknown += seq;
    }
  }
};

// Whether a terminal's colours show a PC attribute: its eight colours in
// the PC's order, bright foregrounds as 90-97, blink dropped. The
// terminal's own colours stand for the PC's startup ones (grey on black),
// which the renderer assumes after a reset.
bool ShowsAttribute(const ansi::SgrState& seen, unsigned char attribute) {
  constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = kAnsiOfPc[attribute & 7] + ((attribute & 8) != 0 ? 8 : 0);
  const int bg = kAnsiOfPc[(attribute >> 4) & 7];
  const int shown_fg = ansi::ShownForeground(seen);
  return (shown_fg == fg || (shown_fg == ansi::kDefaultColour && fg == 7)) &&
         (seen.bg == bg || (seen.bg == ansi::kDefaultColour && bg == 0));
}

// Every cell the terminal has room for shows the console's glyph in its
// colours.
std::string Mismatches(const TerminalModel& t, const Console& c) {
  std::string out;
  for (int y = 1; y <= t.rows && y <= kScreenRows; ++y) {
    for (int x = 1; x <= t.columns && x <= kScreenColumns; ++x) {
      const Cell& cell = c.cells[y - 1][x - 1];
      std::string want(Cp437Utf8(cell.glyph));
      if (t.glyph[t.At(x, y)] == want && ShowsAttribute(t.colours[t.At(x, y)], cell.attribute)) continue;
      out += '(';
      out += std::to_string(x);
      out += ',';
      out += std::to_string(y);
      out += ") ";
    }
  }
  return out;
}

std::string Render(const Console& c, FrontBuffer& front) {
  std::string out;
  RenderFrame(FrameOf(c), front, out);
  return out;
}

// A console shown once in full, cursor hidden, as the status screen keeps it.
struct Shown {
  Console c;
  FrontBuffer front;
  TerminalModel terminal;
  Shown() {
    ClearWindow(c);
    CursorVisibility(c, false);
    terminal.Play(Render(c, front));
    c.dirty = false;
    terminal.ResetCounts();
  }
  std::string Next() {
    std::string out = Render(c, front);
    c.dirty = false;
    c.bells = 0;
    terminal.Play(out);
    return out;
  }
  void Put(int column, int row, char glyph, unsigned char attribute) {
    c.cells[row - 1][column - 1] = Cell{static_cast<unsigned char>(glyph), attribute};
    c.dirty = true;
  }
};

TEST(Render, ChangedCellsGiveOnlyTheirMovesColoursAndGlyphs) {
  struct Change {
    int column, row;
    char glyph;
    unsigned char attribute;
  };
  struct Case {
    const char* name;
    std::vector<Change> changes;
    std::string bytes;
  } cases[] = {
      {"one cell", {{10, 5, 'A', 0x1E}}, "\x1b[5;10H\x1b[0;93;44mA"},
      {"the next cell needs no move", {{10, 5, 'A', 0x1E}, {11, 5, 'B', 0x1E}}, "\x1b[5;10H\x1b[0;93;44mAB"},
      {"a gap needs a second move", {{10, 5, 'A', 0x1E}, {12, 5, 'B', 0x1E}}, "\x1b[5;10H\x1b[0;93;44mA\x1b[5;12HB"},
      {"a colour change between neighbours",
       {{10, 5, 'A', 0x1E}, {11, 5, 'B', 0x4F}},
       "\x1b[5;10H\x1b[0;93;44mA\x1b[0;97;41mB"},
      {"the colour already sent is not sent again", {{1, 1, 'x', kStartupAttribute}}, "\x1b[1;1Hx"},
      {"the next row starts with a move", {{80, 3, 'a', 0x07}, {1, 4, 'b', 0x07}}, "\x1b[3;80Ha\x1b[4;1Hb"},
      {"the glyph as UTF-8", {{2, 2, '\xB0', 0x07}}, "\x1b[2;2H\xe2\x96\x91"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Shown s;
    for (const Change& ch : k.changes) s.Put(ch.column, ch.row, ch.glyph, ch.attribute);
    EXPECT_EQ(s.Next(), k.bytes);
    EXPECT_EQ(s.Next(), "") << "nothing changed since";
  }
}

TEST(Render, CursorAndBell) {
  Shown s;
  MoveCursor(s.c, 7, 3);
  CursorVisibility(s.c, true);
  EXPECT_EQ(s.Next(), "\x1b[3;7H\x1b[?25h");
  MoveCursor(s.c, 8, 3);
  EXPECT_EQ(s.Next(), "\x1b[?25l\x1b[3;8H\x1b[?25h") << "a move of the shown cursor, hidden while drawing";
  WriteText(s.c, "\a");
  EXPECT_EQ(s.Next(), "\x1b[?25l\a\x1b[3;8H\x1b[?25h");
  CursorVisibility(s.c, false);
  EXPECT_EQ(s.Next(), "\x1b[?25l");
  EXPECT_EQ(s.Next(), "");
}

// The status screen's echoes scroll its progress window: only the window's
// cells are sent, each of them at most once.
TEST(Render, ScrollingTheProgressWindowRewritesOnlyItsCells) {
  Shown s;
  Clock clock;
  clock.fixed = true;
  clock.fixed_at = ClockReading{1993, 3, 2, 10, 0, 0, 0};
  DrawStatusScreen(s.c, clock);
  s.Next();
  ASSERT_EQ(Mismatches(s.terminal, s.c), "");
  const int left = s.c.left, top = s.c.top, right = s.c.right, bottom = s.c.bottom;
  ASSERT_LT(right - left + 1, kScreenColumns) << "the progress window is not the whole screen";

  for (const char* echo : {"10:15 JANE DOE [12] - SPRINGFIELD, IL", "10:16 JOHN ROE [3] - SHELBYVILLE", "10:17 X"}) {
    SCOPED_TRACE(echo);
    s.terminal.ResetCounts();
    WriteText(s.c, echo);
    LineBreak(s.c);
    s.Next();
    EXPECT_EQ(Mismatches(s.terminal, s.c), "");
    for (int y = 1; y <= kScreenRows; ++y) {
      for (int x = 1; x <= kScreenColumns; ++x) {
        int writes = s.terminal.writes[s.terminal.At(x, y)];
        bool inside = x >= left && x <= right && y >= top && y <= bottom;
        EXPECT_LE(writes, inside ? 1 : 0) << "cell (" << x << "," << y << ")";
      }
    }
    EXPECT_EQ(s.terminal.clears, 0);
    EXPECT_GT(s.terminal.WrittenCells(), 0);
  }
  EXPECT_EQ(s.terminal.unknown, "");
}

// After a resize the whole console is drawn once, on a cleared terminal,
// clipped to the new size; the next frame is back to changes only.
TEST(Render, ResizeGivesOneFullRedraw) {
  struct Case {
    int columns, rows;
  } cases[] = {{80, 25}, {60, 20}, {100, 30}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.columns) + "x" + std::to_string(k.rows));
    Shown s;
    WriteText(s.c, "some text");
    s.Next();
    ForgetFrame(s.front, k.columns, k.rows);
    s.terminal = TerminalModel{};
    s.terminal.columns = k.columns;
    s.terminal.rows = k.rows;
    s.terminal.glyph.assign(static_cast<std::size_t>(k.columns * k.rows), "#");
    s.terminal.writes.assign(static_cast<std::size_t>(k.columns * k.rows), 0);
    s.terminal.colours.assign(static_cast<std::size_t>(k.columns * k.rows), ansi::SgrState{});
    std::string out = s.Next();
    EXPECT_EQ(out.rfind("\x1b[?25l\x1b[0m\x1b[2J", 0), 0u) << "hidden cursor and a clear first";
    EXPECT_EQ(s.terminal.clears, 1);
    int shown_columns = std::min(k.columns, kScreenColumns), shown_rows = std::min(k.rows, kScreenRows);
    EXPECT_EQ(s.terminal.Writes(), shown_columns * shown_rows) << "every cell it has room for, once";
    EXPECT_EQ(s.terminal.WrittenCells(), shown_columns * shown_rows);
    EXPECT_EQ(Mismatches(s.terminal, s.c), "");
    EXPECT_EQ(s.Next(), "");
    s.Put(3, 3, 'Q', kStartupAttribute);
    EXPECT_EQ(s.Next(), "\x1b[3;3HQ");
  }
}

// The first frame on a fresh terminal draws every cell without clearing
// (a larger terminal keeps the rest of what it showed).
TEST(Render, FirstFrameDrawsEverythingWithoutAClear) {
  Console c;
  ClearWindow(c);
  WriteText(c, "Dayroll");
  FrontBuffer front;
  TerminalModel t;
  t.Play(Render(c, front));
  EXPECT_EQ(t.clears, 0);
  EXPECT_EQ(t.Writes(), kScreenColumns * kScreenRows);
  EXPECT_EQ(Mismatches(t, c), "");
  EXPECT_TRUE(t.cursor_shown);
  EXPECT_EQ(t.x, 8);
  EXPECT_EQ(t.y, 1);
}

TEST(Render, CursorParksBelowTheStatusScreen) {
  Console c;
  FrontBuffer front;
  ClearWindow(c);
  EXPECT_EQ(ParkFor(FrameOf(c), front).row, 0) << "the whole screen as window: the cursor stays";
  SetWindow(c, kProgressLeft, kProgressTop, kProgressRight, kProgressBottom);
  EXPECT_EQ(ParkFor(FrameOf(c), front).row, kScreenRows);
  EXPECT_FALSE(ParkFor(FrameOf(c), front).scrolls);
  ForgetFrame(front, 60, 20);
  EXPECT_EQ(ParkFor(FrameOf(c), front).row, 20);
  EXPECT_TRUE(ParkFor(FrameOf(c), front).scrolls);
}

// ---------------------------------------------------------------------------
// The plain writer: whole lines counted only once complete, and nothing
// lost or reordered when lines overflow its fixed buffer.

struct PlainFile {
  e2e::TempDir dir;
  PlainWriter w;
  PlainFile() { w.fd = open((dir.path / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); }
  ~PlainFile() { close(w.fd); }
  std::string Read() const { return e2e::ReadFile(dir.path / "out.txt"); }
  void Text(const std::string& cp437) { PlainText(w, cp437.data(), static_cast<int>(cp437.size())); }
};

TEST(PlainWriter, OnlyWholeLinesAreWrittenBySignal) {
  PlainFile f;
  f.Text("Dayroll v1.1");
  PlainEndLine(f.w);
  f.Text("10:15 \xB0 half a line");
  EXPECT_EQ(f.w.finished, 13);
  WriteFinishedLinesNow(f.w);
  EXPECT_EQ(f.Read(), "Dayroll v1.1\n");
  PlainEndLine(f.w);
  PlainFlush(f.w);
  EXPECT_EQ(f.Read(), "Dayroll v1.1\nDayroll v1.1\n10:15 \xe2\x96\x91 half a line\n");
  EXPECT_EQ(f.w.finished, 0);
  EXPECT_EQ(f.w.used, 0);
}

TEST(PlainWriter, LinesPastTheBufferComeOutWholeAndInOrder) {
  PlainFile f;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), '\xCD');
    f.Text(line);
    PlainEndLine(f.w);
    std::string utf8;
    AppendCp437AsUtf8(utf8, line);
    expected += utf8 + "\n";
  }
  std::string huge(kPlainBufferSize + 100, 'x');  // longer than the buffer itself
  f.Text(huge);
  PlainEndLine(f.w);
  expected += huge + "\n";
  EXPECT_LE(f.w.used, kPlainBufferSize);
  PlainFlush(f.w);
  EXPECT_EQ(f.Read(), expected);
}

}  // namespace
