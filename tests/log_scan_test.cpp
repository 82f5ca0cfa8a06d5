#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "bulletin/bulletin.h"
#include "support/bulletin_bytes.h"
#include "scan/caller_row.h"
#include "scan/find_date.h"
#include "scan/log_scan.h"
#include "platform/posix/posix.h"
#include "support/run_fixture.h"

namespace {

const std::string kJane = "10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps 03/02/93";
const std::string kMary = "10:40 MARY MAJOR [7] - LAKESIDE at 9600 bps 03/02/93";
const std::string kOld = "11:02 OLD CALLER [3] - ELSEWHERE at 9600 bps 03/01/93";
const std::string kNoSpeed = "11:05 NO SPEED [4] - NOWHERE 03/02/93";
const std::string kJohn = "10:21 JOHN ROE - CENTERVILLE at 2400 bps 03/02/93";

std::string Row(const std::string& line) { return std::string(CallerRow(line).View()); }

std::string DosLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

// The log buffer of the real program.
constexpr std::size_t kLogBufferSize = 64 * 1024;

void RecordEchoes(RunFixture& f) {
  f.console.output = ConsoleOutput::kPlain;
  SetPlainOutput(open((f.dir.path / "echoes.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
}

// Scans `log` into a fresh bulletin. The console's window is the whole
// screen, so each echo stays on a row of its own to be read back.
struct Scan : RunFixture {
  // With `record`, every echo also goes out as a plain line to echoes.txt.
  std::vector<char> buffer;
  explicit Scan(const std::string& log, std::size_t buffer_size = kLogBufferSize, bool record = false)
      : buffer(buffer_size) {
    if (record) RecordEchoes(*this);
    WriteBulletinHeader(run);
    e2e::WriteFile(dir.path / "ACT.LOG", log);
    int fd = OpenForReading((dir.path / "ACT.LOG").c_str());
    EXPECT_GE(fd, 0);
    AttachReader(run.log, fd, buffer.data(), static_cast<long>(buffer.size()));
    ClearWindow(console);
    LogScan(run);
    close(fd);
    FlushConsole(console);
  }
  std::string Rows() const { return Bulletin().substr(HeaderBytes().size()); }
  std::string Echo(int n) const { return RowBytes(console, n); }
  int EchoCount() const { return CursorRow(console) - 1; }
};

// Everything the scan showed: each echo as a plain line, and the screen.
std::string Shown(const RunFixture& f) {
  std::string shown = e2e::ReadFile(f.dir.path / "echoes.txt") + "--\n";
  for (int row = 1; row <= kScreenRows; ++row) shown += RowBytes(f.console, row) + "\n";
  return shown + std::to_string(CursorColumn(f.console)) + "," + std::to_string(CursorRow(f.console)) + " bells " +
         std::to_string(f.console.bells);
}

std::string Padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

TEST(LeadingPortion, StopsNineShortOfTheSpeedForATimedLine) {
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      {kJane, "10:15 JANE DOE [12] - SPRINGFIELD, IL "},
      {"10:15 JOE [1] - TOWN at 300 bps 03/02/93", "10:15 JOE [1] - TOW"},
      {kNoSpeed, ""},
      {"10:15 bps", ""},                // "bps" before or too close to the ":"
      {"12:012345bps", ""},             // exactly 7 after the ":"
      {"12:0123456bps", "1"},
      {"abcdefghijk bps", "abcdef"},    // no ":": bps position less 7
      {"bps 10:15 x bps", ""},          // only the first "bps" counts
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingPortion(c.line).View(), c.expected) << c.line;
}

TEST(LogScan, TodaysLinesAreEchoedAndCallersBecomeRows) {
  Scan s(DosLines({kJane, kOld, kNoSpeed, kMary}));
  EXPECT_EQ(s.Rows(), Row(kJane) + Row(kMary));
  EXPECT_EQ(s.EchoCount(), 3);
  EXPECT_EQ(s.Echo(1), Padded("10:15 JANE DOE [12] - SPRINGFIELD, IL "));
  EXPECT_EQ(s.Echo(2), Padded("")) << "today without a speed echoes an empty line";
  EXPECT_EQ(s.Echo(3), Padded("10:40 MARY MAJOR [7] - LAKESIDE"));
}

TEST(LogScan, MarkerOrdersWhichLinesQualify) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string rows;
  } cases[] = {
      {"no row yet: a line without [ qualifies", {kJohn, kJane}, Row(kJohn) + Row(kJane)},
      {"after a row: it is echoed only", {kJane, kJohn}, Row(kJane)},
      {"an empty leading portion does not count as the first", {kNoSpeed, kJohn}, Row(kJohn)},
      {"other days do not count either", {kOld, kJohn, kMary}, Row(kJohn) + Row(kMary)},
      {"a speed 7 places after the colon never qualifies", {"12:012345bps 03/02/93", kJohn}, Row(kJohn)},
  };
  for (const Case& c : cases) {
    Scan s(DosLines(c.lines));
    EXPECT_EQ(s.Rows(), c.rows) << c.what;
  }
}

TEST(LogScan, LineEndsAndTheEndOfTheText) {
  struct Case {
    const char* what;
    std::string log;
    std::string rows;
    int echoes;
  } cases[] = {
      {"LF-only lines are one line of 132 characters", kJane + "\n" + kMary + "\n" + kJohn + "\n",
       Row((kJane + "\n" + kMary + "\n" + kJohn).substr(0, 132)), 1},
      {"a first-line Ctrl-Z ends the text", "\x1a" + kJane + "\r\n", "", 0},
      {"Ctrl-Z ends the line it interrupts", kJane + "\x1a" + "junk\r\n" + kMary + "\r\n", Row(kJane), 1},
      {"a Ctrl-Z inside the date hides it", "10:15 J [1] - X at 2400 bps 03/0\x1a" "2/93\r\n", "", 0},
      {"a CR without LF ends a line", kJane + "\r" + kMary + "\r", Row(kJane) + Row(kMary), 2},
      {"only the LF right after a CR is skipped", kJane + "\r\n\n" + kMary + "\r\n", Row(kJane) + Row("\n" + kMary),
       3},  // the second echo's own LF moves it a row down
      {"no line end at all", kJane, Row(kJane), 1},
      {"an empty log", "", "", 0},
  };
  for (const Case& c : cases) {
    Scan s(c.log);
    EXPECT_EQ(s.Rows(), c.rows) << c.what;
    EXPECT_EQ(s.EchoCount(), c.echoes) << c.what;
  }
}

TEST(LogScan, OnlyTheFirst132CharactersOfALineCount) {
  std::string filler(100, '.');
  std::string late_date = "10:15 LATE [1] - X at 2400 bps " + filler + " 03/02/93";  // date past column 132
  std::string long_caller = kJane + std::string(200, '#');
  std::string edge = "10:15 EDGE [1] - X at 2400 bps ";
  edge += std::string(static_cast<std::size_t>(132 - 8) - edge.size(), '.') + "03/02/93";  // ends on column 132
  Scan s(DosLines({late_date, long_caller, edge + "tail", kMary}));
  EXPECT_EQ(s.Rows(), Row(long_caller.substr(0, 132)) + Row(edge) + Row(kMary));
}

TEST(LogScan, ControlBytesActOnTheConsoleModelOnly) {
  std::string line = "10:15 \x1b[2J\x07X\bY [1] - TOWN at 2400 bps 03/02/93";
  Scan s(DosLines({line}));
  EXPECT_EQ(s.console.bells, 1);
  EXPECT_EQ(s.Echo(1).substr(0, 20), "10:15 \x1b[2JY [1] - TO");
  EXPECT_EQ(s.Rows(), Row(line));
}

// What a plain line-by-line reading of the log gives: the fast scan must
// hand exactly the same lines on, whatever the buffer size.
std::string ReferenceRows(RunFixture& f, const std::string& log) {
  RecordEchoes(f);
  WriteBulletinHeader(f.run);
  ClearWindow(f.console);
  e2e::WriteFile(f.dir.path / "REF.LOG", log);
  int fd = OpenForReading((f.dir.path / "REF.LOG").c_str());
  char buffer[4096];
  TextReader reader;
  AttachReader(reader, fd, buffer, sizeof buffer);
  while (!TextAtEnd(reader)) {
    Text132 line;
    ReadTextLine(reader, line);
    HandleLogLine(f.run, line.View());
  }
  close(fd);
  FlushConsole(f.console);
  return f.Bulletin().substr(HeaderBytes().size());
}

TEST(LogScan, SameRowsAndEchoesAsALineByLineReading) {
  std::mt19937 rng(1993);
  const std::string pieces[] = {kJane, kMary, kOld, kNoSpeed, kJohn, "03/02/93", "\r\n", "\r", "\n", "\r\n\n",
                                std::string(130, 'x'), "10:15 A [1] - B at 1200 bps ", "\x1a", "bps", "[", ":",
                                // near misses and shifts, so dates fall at every alignment
                                "03/01/93", "13/02/93", "03/02/98", "3/02/93", "03/02/9", "//", "x", "xxx",
                                "xxxxxxx"};
  const std::size_t buffers[] = {141, 150, 200, 1000, kLogBufferSize};
  // Each width of the date search this machine has, the plain loop of the
  // builds without a wider one included.
  const SiftWidth widths[] = {SiftWidth::kPlain, SiftWidth::kSse2, SiftWidth::kAvx2};
  const SiftWidth widest = CurrentSiftWidth();
  for (int round = 0; round < 400; ++round) {
    std::string log;
    int n = static_cast<int>(rng() % 60);
    for (int i = 0; i < n; ++i) {
      std::size_t pick = rng() % std::size(pieces);
      if (pieces[pick] == "\x1a" && rng() % 4 != 0) continue;  // keep most logs going
      log += pieces[pick];
    }
    RunFixture reference;
    std::string expected = ReferenceRows(reference, log);
    for (SiftWidth width : widths) {
      if (!HaveSiftWidth(width)) continue;
      UseSiftWidth(width);
      for (std::size_t buffer : buffers) {
        Scan s(log, buffer, true);
        ASSERT_EQ(s.Rows(), expected) << "round " << round << ", buffer " << buffer << ", width " << static_cast<int>(width);
        ASSERT_EQ(Shown(s), Shown(reference)) << "round " << round << ", buffer " << buffer << ", width " << static_cast<int>(width);
      }
    }
  }
  UseSiftWidth(widest);
}

}  // namespace
