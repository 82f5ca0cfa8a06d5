#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bulletin/bulletin.h"
#include "support/bulletin_bytes.h"
#include "scan/caller_row.h"
#include "scan/find_date_testing.h"
#include "scan/log_scan_testing.h"
#include "platform/posix/posix_testing.h"
#include "run/process_end.h"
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
  f.plain_fd = open((f.dir.path / "echoes.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_GE(f.plain_fd, 0) << "echoes.txt: " << std::strerror(errno);
  SetPlainOutput(f.plain_fd);
}

// How the scan gets the log: mapped in windows of at most `window` bytes
// (0: the program's own size), or through a pipe, read into the buffer as a
// FIFO is.
struct Feed {
  bool piped = false;
  long window = 0;
};

// The mapped windows' size for the life of one scan.
struct WindowSize {
  long saved = g_file_window_bytes;
  explicit WindowSize(long bytes) {
    if (bytes > 0) g_file_window_bytes = bytes;
  }
  ~WindowSize() { g_file_window_bytes = saved; }
};

// A pipe holding all of `log`, its writing end closed.
int PipeHolding(const std::string& log) {
  int fds[2];
  EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
  EXPECT_LE(log.size(), 65536u) << "more than a pipe holds";
  EXPECT_TRUE(WriteAllBytes(fds[1], log));
  close(fds[1]);
  return fds[0];
}

// Scans `log` into a fresh bulletin. The console's window is the whole
// screen, so each echo stays on a row of its own to be read back.
struct Scan : RunFixture {
  // With `record`, every echo also goes out as a plain line to echoes.txt.
  std::vector<char> buffer;
  explicit Scan(const std::string& log, std::size_t buffer_size = kLogBufferSize, bool record = false, Feed feed = {})
      : buffer(buffer_size) {
    if (record) RecordEchoes(*this);
    WriteBulletinHeader(run);
    int fd = -1;
    if (feed.piped) {
      fd = PipeHolding(log);
    } else {
      e2e::WriteFile(dir.path / "ACT.LOG", log);
      fd = OpenForReading((dir.path / "ACT.LOG").c_str());
    }
    EXPECT_GE(fd, 0);
    AttachReader(run.log, fd, buffer.data(), static_cast<long>(buffer.size()));
    ClearWindow(console);
    {
      WindowSize size(feed.window);
      LogScan(run);
    }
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
  // Mapped windows from the smallest the scan is made for, so their ends
  // fall inside lines, dates and CR LF pairs, to the program's own.
  const long windows[] = {141, 142, 163, 200, 1000, 4097, 0};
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
    int turn = 0;
    for (SiftWidth width : widths) {
      if (!HaveSiftWidth(width)) continue;
      UseSiftWidth(width);
      for (std::size_t buffer : buffers) {
        const long window = windows[static_cast<std::size_t>(round + turn++) % std::size(windows)];
        for (Feed feed : {Feed{true, 0}, Feed{false, window}}) {
          Scan s(log, buffer, true, feed);
          std::string what = "round " + std::to_string(round) + ", buffer " + std::to_string(buffer) + ", width " +
                             std::to_string(static_cast<int>(width)) +
                             (feed.piped ? ", piped" : ", mapped, window " + std::to_string(window));
          ASSERT_EQ(s.Rows(), expected) << what;
          ASSERT_EQ(Shown(s), Shown(reference)) << what;
        }
      }
    }
  }
  UseSiftWidth(widest);
}

// The program's own window size, with lines of today across the ends of
// its windows (each starts at the page of the first unread byte).
TEST(LogScan, LinesAcrossTheProgramsWindowEnds) {
  const std::size_t window = static_cast<std::size_t>(g_file_window_bytes);
  std::string log;
  const std::string filler = std::string(70, '-') + "\r\n";
  for (std::size_t cross : {window, 2 * window - 4096 + 1}) {
    while (log.size() + filler.size() < cross - 30) log += filler;
    log += std::string(cross - 30 - log.size(), '.') + "\r\n";  // the next line crosses at its 28th byte
    log += kJane + "\r\n" + kMary + "\r\n";
  }
  log += std::string(window, '#') + "\r\n" + kJohn + "\r\n";
  RunFixture reference;
  std::string expected = ReferenceRows(reference, log);
  EXPECT_EQ(expected, Row(kJane) + Row(kMary) + Row(kJane) + Row(kMary));
  Scan s(log, kLogBufferSize, true);
  EXPECT_EQ(s.Rows(), expected);
  EXPECT_EQ(Shown(s), Shown(reference));
}

// A log cut short while it is mapped: pages past its new end fault when
// read. They are read as zeros, and the read fails when the reader next
// looks at the file (or gives its window up): never a crash, never a
// complete text.
TEST(MappedLog, ShrinkingUnderTheReaderFailsTheRead) {
  struct Case {
    const char* what;
    long window;      // 0: the program's own
    long cut_to;      // the log's new size, after the first fill
    bool read_past;   // bytes past the new end are read before the next fill
  } cases[] = {
      {"cut inside the mapped window, its pages read", 0, 4096, true},
      {"cut to nothing, the window read", 0, 0, true},
      {"cut past the window, seen at the next one's look", 8192, 10000, false},
  };
  for (const Case& c : cases) {
    e2e::TempDir dir;
    const std::string path = (dir.path / "ACT.LOG").string();
    e2e::WriteFile(path, std::string(5 * 4096, 'x'));
    int fd = OpenForReading(path.c_str());
    ASSERT_GE(fd, 0);
    std::vector<char> buffer(6 * 4096);
    TextReader r;
    AttachReader(r, fd, buffer.data(), static_cast<long>(buffer.size()));
    WindowSize size(c.window);
    UseFileWindows(r);
    ASSERT_GT(FillReader(r), 0) << c.what;
    EXPECT_EQ(r.bytes[r.end - 1], 'x') << c.what;
    ASSERT_EQ(truncate(path.c_str(), c.cut_to), 0);
    if (c.read_past) {
      std::string seen(r.bytes + 2 * 4096, 100);
      EXPECT_EQ(seen, std::string(100, '\0')) << c.what;
    }
    r.pos = r.end;
    EXPECT_EQ(FillReader(r), 0) << c.what;
    EXPECT_EQ(r.error, kErrorFileShrank) << c.what;
    EXPECT_STREQ(ErrorText(r.error), "the file shrank while it was read");
    EXPECT_EQ(EndWindows(r), !c.read_past) << c.what;
    close(fd);
  }
}

// The whole scan, with the log cut to nothing while it stands between two
// caller lines. The bulletin is a FIFO kept all but full, so the second
// row's write waits until the test has cut the log and made room. The run
// ends as a failed read, exit code 1.
TEST(MappedLog, ScanOfALogCutShortEndsTheRunAsAFailedRead) {
  // Made here, not in the child, which ends without its destructors: the
  // folder goes when the test does.
  RunFixture f;
  EXPECT_EXIT(
      {
        f.console.output = ConsoleOutput::kPlain;
        SetPlainOutput(2);
        static Console* shown = &f.console;  // the message's line goes out at the end
        AddExitHook([] { FlushConsole(*shown); });
        AssignText(f.run.config.ActivityLogPath, "ACT.LOG");
        const std::string log_path = (f.dir.path / "ACT.LOG").string();
        std::string log = kJane + "\r\n" + kMary + "\r\n";
        while (log.size() < 3 * 4096 * 1024) log += std::string(70, '-') + "\r\n";
        e2e::WriteFile(log_path, log + kJohn + "\r\n");
        if (mkfifo(f.bulletin_path.c_str(), 0600) != 0) std::abort();
        // Room for the first row, not for the second.
        int reader = open(f.bulletin_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int filler = open(f.bulletin_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const int first_row = CallerRow(kJane).length;
        const int capacity = fcntl(filler, F_GETPIPE_SZ);
        if (reader < 0 || filler < 0 || capacity <= 0) std::abort();
        const std::string fill(static_cast<std::size_t>(capacity - first_row - 1), 'x');
        if (write(filler, fill.data(), fill.size()) != static_cast<ssize_t>(fill.size())) std::abort();
        close(filler);
        std::thread cutter([&] {
          int waiting = 0;
          while (ioctl(reader, FIONREAD, &waiting) == 0 && waiting < capacity - 1) usleep(1000);
          if (truncate(log_path.c_str(), 0) != 0) std::abort();
          char drain[4096];
          for (;;) {  // the rest of the run's writes, until it ends
            if (read(reader, drain, sizeof drain) <= 0) usleep(1000);
          }
        });
        cutter.detach();
        int fd = OpenForReading(log_path.c_str());
        std::vector<char> buffer(kLogBufferSize);
        AttachReader(f.run.log, fd, buffer.data(), static_cast<long>(buffer.size()));
        LogScan(f.run);
        std::exit(0);  // a scan that came to an end: a false success
      },
      ::testing::ExitedWithCode(1), "Cannot read ACT.LOG: the file shrank while it was read");
}

}  // namespace
