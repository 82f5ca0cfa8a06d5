// The real binary against a hostile world: failing writes, files that vanish
// under it, logs that are not plain files or not text, signals mid-scan and a
// console nobody reads. Every run is the installed program's behaviour, seen
// from outside: exit code, console lines and the bulletin on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bulletin/bulletin.h"
#include "support/bulletin_bytes.h"
#include "faults/child.h"
#include "scan/caller_row.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using faults::Child;
using faults::Fd;

const std::string kCredit = "Dayroll v1.1 - today's callers bulletin for Wildcat! 3.xx";
const std::string kNotFound = "Cannot find File!...Read the DOCS!";

std::string Caller(const std::string& name, const std::string& time = "10:15") {
  return time + " " + name + " [12] - SPRINGFIELD, IL at 14400 bps 03/02/93";
}

// Pieces of `text` ended by `end`; a last piece without its end is dropped,
// so a file being written is only ever seen in whole lines.
std::vector<std::string> CompleteLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size()) {
    lines.push_back(text.substr(from, at - from));
  }
  return lines;
}

std::vector<std::string> ConsoleLines(const std::string& output) { return CompleteLines(output, "\n"); }

std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t n) {
  return {lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end()};
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> BulletinLines(const fs::path& path) { return CompleteLines(e2e::ReadFile(path), "\r\n"); }

// The caller rows: the lines after the header that carry the row's colour code.
std::vector<std::string> Rows(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
    if (lines[i].rfind("@0C@", 0) == 0) rows.push_back(lines[i]);
  }
  return rows;
}

bool HasFooter(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.find("Calls For") != std::string::npos) return true;
  }
  return false;
}

// A board whose log is a FIFO, for runs the test paces itself.
void WriteFifoBoard(const fs::path& dir) {
  e2e::WriteFile(dir / "dayroll.cfg", "ACT.LOG\r\nEXAMPLE BBS\r\n");
  ASSERT_EQ(mkfifo((dir / "ACT.LOG").c_str(), 0600), 0);
}

// Cases are named in test names and in messages by their name alone.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

std::string Describe(const Child& child) {
  return "exit " + std::to_string(child.exit_code) + ", output:\n" + child.output;
}

// ---------------------------------------------------------------------------
// Runs that must end with exit code 1 and a message naming what failed.

enum class SizeLimit { kNone, kInsideHeader, kInsideFirstRow, kInsideFooter };

struct FatalCase {
  const char* name;
  const char* bulletin;
  const char* log_name;  // dayroll.cfg's first line
  bool log_is_directory;
  SizeLimit limit;
  const char* message;
  int bulletin_lines;  // complete lines left in the bulletin; -1: not looked at
  const char* detail = nullptr;  // the file and the reason after the message, when it names neither
  const char* preload = nullptr;  // a library that makes a call fail (a sync, say)
};
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalEnd : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalEnd, NamesTheFailureAndHalts) {
  const FatalCase& c = GetParam();
  e2e::TempDir dir;
  const std::string line = Caller("JANE DOE");
  e2e::WriteFile(dir.path / "dayroll.cfg", std::string(c.log_name) + "\r\nEXAMPLE BBS\r\n");
  if (c.log_is_directory) {
    fs::create_directory(dir.path / c.log_name);
  } else if (std::string(c.log_name).find('/') == std::string::npos) {  // a path elsewhere is left alone
    e2e::WriteFile(dir.path / c.log_name, line + "\r\n" + Caller("JOHN ROE") + "\r\n");
  }
  e2e::StartOptions options;
  const rlim_t header = HeaderBytes().size();
  const rlim_t row = static_cast<rlim_t>(CallerRow(line).length);
  if (c.limit == SizeLimit::kInsideHeader) options.file_size_limit = 10;
  if (c.limit == SizeLimit::kInsideFirstRow) options.file_size_limit = header + 10;
  if (c.limit == SizeLimit::kInsideFooter) options.file_size_limit = header + 2 * row + 10;
  if (c.preload != nullptr) options.preload = c.preload;

  Child child;
  e2e::StartProgram(child, dir.path, {c.bulletin}, options);
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 1) << child.output;
  std::vector<std::string> expected_tail = {c.message, kCredit, "Program Halted!", "Exit Code = 1"};
  if (c.detail != nullptr) expected_tail.insert(expected_tail.begin() + 1, c.detail);
  EXPECT_EQ(Tail(ConsoleLines(child.output), expected_tail.size()), expected_tail) << child.output;
  if (c.bulletin_lines >= 0) {
    std::vector<std::string> lines = BulletinLines(dir.path / c.bulletin);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.bulletin_lines));
    EXPECT_FALSE(HasFooter(lines));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FatalEnd,
    testing::Values(
        // A disk that fills up: the header, the row, then the footer, cannot be written whole.
        FatalCase{"HeaderPastFileSizeLimit", "B.BBS", "ACT.LOG", false, SizeLimit::kInsideHeader,
                  "Cannot write B.BBS: File too large", 0},
        FatalCase{"RowPastFileSizeLimit", "B.BBS", "ACT.LOG", false, SizeLimit::kInsideFirstRow,
                  "Cannot write B.BBS: File too large", kHeaderLines},
        FatalCase{"FooterPastFileSizeLimit", "B.BBS", "ACT.LOG", false, SizeLimit::kInsideFooter,
                  "Cannot write B.BBS: File too large", kHeaderLines + 2},
        // "Writing  " and a 42-character path fill the progress window's row
        // exactly: the message still starts a line of its own.
        FatalCase{"FooterPastFileSizeLimitAfterAFullRow", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.BBS", "ACT.LOG",
                  false, SizeLimit::kInsideFooter,
                  "Cannot write BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.BBS: File too large", kHeaderLines + 2},
        // Reading a process's memory at offset 0 fails with EIO: a log whose
        // read fails, without any special file system.
        FatalCase{"LogReadFails", "B.BBS", "/proc/self/mem", false, SizeLimit::kNone,
                  "Cannot read /proc/self/mem: Input/output error", kHeaderLines},
        FatalCase{"LogIsADirectory", "B.BBS", "LOGDIR", true, SizeLimit::kNone,
                  "Cannot find File!...Read the DOCS!", kHeaderLines, "LOGDIR: Is a directory"},
        // `ulimit -f` as a shell sets it: SIGXFSZ at its default must not
        // kill the run mid-rows; the write fails as on a full disk.
        FatalCase{"RowPastUlimitWithItsSignal", "U.BBS", "ACT.LOG", false, SizeLimit::kNone,
                  "Cannot write U.BBS: File too large", kHeaderLines, nullptr, FILE_SIZE_LIMIT_LIBRARY},
        // The whole bulletin written, but not to the disk: never exit 0. A
        // file system turned read-only, or one that says it cannot sync a
        // file on it, has not kept it either.
        FatalCase{"DiskRefusesTheBulletinAtTheSync", "B.BBS", "ACT.LOG", false, SizeLimit::kNone,
                  "Cannot write B.BBS: No space left on device", -1, nullptr, FAILING_FSYNC_LIBRARY},
        FatalCase{"ReadOnlyFileSystemAtTheSync", "B.BBS", "ACT.LOG", false, SizeLimit::kNone,
                  "Cannot write B.BBS: Read-only file system", -1, nullptr, READ_ONLY_FSYNC_LIBRARY},
        FatalCase{"SyncRefusedAsInvalid", "B.BBS", "ACT.LOG", false, SizeLimit::kNone,
                  "Cannot write B.BBS: Invalid argument", -1, nullptr, INVALID_FSYNC_LIBRARY}),
    CaseName<FatalCase>);

// ---------------------------------------------------------------------------
// The bulletin, or its directory, removed while the scan waits for the log.

struct RemovedCase {
  const char* name;
  const char* bulletin;
  bool remove_directory;
};
void PrintTo(const RemovedCase& c, std::ostream* os) { *os << c.name; }

class BulletinRemoved : public testing::TestWithParam<RemovedCase> {};

TEST_P(BulletinRemoved, BetweenTwoRowsEndsWithNotFound) {
  const RemovedCase& c = GetParam();
  e2e::TempDir dir;
  const fs::path bulletin = dir.path / c.bulletin;
  fs::create_directories(bulletin.parent_path());
  ASSERT_NO_FATAL_FAILURE(WriteFifoBoard(dir.path));
  Child child;
  e2e::StartProgram(child, dir.path, {c.bulletin});
  Fd log(faults::OpenFifoWriter(child, dir.path / "ACT.LOG"));
  ASSERT_GE(log.fd, 0) << Describe(child);

  ASSERT_TRUE(faults::WriteAllTo(log.fd, Caller("JANE DOE") + "\r\n"));
  ASSERT_TRUE(faults::WaitUntil(child, [&] { return Rows(BulletinLines(bulletin)).size() == 1; }))
      << Describe(child);
  ASSERT_TRUE(fs::remove(bulletin));
  if (c.remove_directory) {
    ASSERT_TRUE(fs::remove(bulletin.parent_path()));
  }
  ASSERT_TRUE(faults::WriteAllTo(log.fd, Caller("JOHN ROE", "10:16") + "\r\n"));
  log.Close();  // a run that wrongly goes on still ends

  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 1) << child.output;
  std::vector<std::string> expected_tail = {kNotFound, c.bulletin + std::string(": No such file or directory"),
                                            kCredit, "Program Halted!", "Exit Code = 1"};
  EXPECT_EQ(Tail(ConsoleLines(child.output), 5), expected_tail) << child.output;
  EXPECT_FALSE(fs::exists(bulletin)) << "the bulletin was created again";
  if (c.remove_directory) {
    EXPECT_FALSE(fs::exists(bulletin.parent_path()));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, BulletinRemoved,
                         testing::Values(RemovedCase{"File", "BULLETIN.BBS", false},
                                         RemovedCase{"Directory", "sub/B.BBS", true}),
                         CaseName<RemovedCase>);

// ---------------------------------------------------------------------------
// Logs that are not tidy text: the run completes with the rows it should.

struct OddLog {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // a text each row holds, in order
};
void PrintTo(const OddLog& c, std::ostream* os) { *os << c.name; }

std::string Junk(std::mt19937& random, std::size_t n) {
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) {
    char b = static_cast<char>(random() & 0xFF);
    bytes.push_back(b == '\x1A' ? '\0' : b);  // the one Ctrl-Z is placed by hand
  }
  return bytes;
}

// Random bytes, NULs included, around caller lines, two of them across the
// 64 KiB read boundaries, and a Ctrl-Z well past the first read: what follows
// it is not text.
OddLog RandomBytesWithLateCtrlZ() {
  std::mt19937 random(1993);
  std::string log;
  auto caller = [&](const std::string& name) { log += "\r\n" + Caller(name) + "\r\n"; };
  auto junk_to = [&](std::size_t size) { log += Junk(random, size - log.size()); };
  junk_to(5000);
  caller("ALPHA");
  junk_to(64 * 1024 - 30);
  caller("BRAVO");
  log += Junk(random, 3000);
  caller(std::string("NUL\0BYTE", 8));
  junk_to(128 * 1024 - 25);
  caller("CHARLIE");
  log += Junk(random, 20000) + "\x1A" + Junk(random, 1000);
  caller("DELTA");
  log += Junk(random, 100);
  return {"RandomBytesWithLateCtrlZ", log, {"ALPHA", "BRAVO", std::string("NUL\0BYTE", 8), "CHARLIE"}};
}

OddLog MegabyteLine() {
  std::string tail;
  for (int i = 0; i < 1024; ++i) tail += std::string(1000, 'x') + " 03/02/93 [99] ";
  return {"MegabyteLine", Caller("JANE DOE") + tail + "\r\n" + Caller("JOHN ROE", "10:16") + "\r\n",
          {"JANE DOE", "JOHN ROE"}};
}

class OddLogScan : public testing::TestWithParam<OddLog> {};

TEST_P(OddLogScan, CompletesWithTheRowsOfToday) {
  const OddLog& c = GetParam();
  e2e::TempDir dir;
  e2e::WriteBoard(dir.path, c.bytes);
  e2e::RunResult run = e2e::RunDayrollIn(dir.path, {"B.BBS"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> lines = BulletinLines(dir.path / "B.BBS");
  std::vector<std::string> rows = Rows(lines);
  ASSERT_EQ(rows.size(), c.rows.size()) << run.output;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NE(rows[i].find(c.rows[i]), std::string::npos) << "row " << i << ": " << rows[i];
  }
  EXPECT_TRUE(HasFooter(lines));
  EXPECT_TRUE(Contains(ConsoleLines(run.output), "Total Calls Today = " + std::to_string(c.rows.size())))
      << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OddLogScan,
    testing::Values(
        // Only the first 132 characters of a line count: a date past them is no caller.
        OddLog{"MegabyteWithoutLineEnd", std::string(1 << 20, 'x') + Caller("JANE DOE"), {}},
        OddLog{"LastLineWithoutLineEnd", Caller("JANE DOE"), {"JANE DOE"}}, MegabyteLine(),
        RandomBytesWithLateCtrlZ()),
    CaseName<OddLog>);

TEST(Faults, FortyThousandCallersWidenTheCount) {
  e2e::TempDir dir;
  std::string log;
  for (int i = 1; i <= 40000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "CALLER %05d", i);
    log += Caller(name) + "\r\n";
  }
  e2e::WriteBoard(dir.path, log);
  e2e::RunResult run = e2e::RunDayrollIn(dir.path, {"B.BBS"});
  ASSERT_EQ(run.exit_code, 0) << run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 2000));
  std::vector<std::string> lines = BulletinLines(dir.path / "B.BBS");
  std::vector<std::string> rows = Rows(lines);
  ASSERT_EQ(rows.size(), 40000u);
  EXPECT_NE(rows.front().find("CALLER 00001"), std::string::npos);
  EXPECT_NE(rows.back().find("CALLER 40000"), std::string::npos);
  ASSERT_GT(lines.size(), kHeaderLines + 40000u);
  EXPECT_NE(lines[kHeaderLines + 40000].find("@6B@40000 @6A@Calls For@6B@ 03/02/93"), std::string::npos)
      << lines[kHeaderLines + 40000];
  EXPECT_TRUE(Contains(ConsoleLines(run.output), "Total Calls Today = 40000"));
}

// A FIFO log that hands over one byte per read must give exactly what the
// same log as a file gives, whichever byte a read ends on: inside the date,
// between CR and LF, at the 132nd character, in the last line.
TEST(Faults, FifoFedOneByteAtATimeMatchesTheFile) {
  const std::string log = "SYSTEM STARTED 03/01/93\r\n" + Caller("JANE DOE") + "\r\n" +
                          "10:16 EVENT RAN 03/02/93\r\n" +
                          "10:17 JOHN\nROE [3] - DALLAS, TX at 2400 bps 03/02/93\r" +
                          "10:18 LONG [4] - " + std::string(150, 'y') + " at 2400 bps 03/02/93\r\n" +
                          Caller("MARY ROE", "10:19") + "\r\r\n" + Caller("LAST ONE", "10:20");

  e2e::TempDir file_dir;
  e2e::WriteBoard(file_dir.path, log, "ACT.LOG");
  e2e::RunResult from_file = e2e::RunDayrollIn(file_dir.path, {"B.BBS"});
  ASSERT_EQ(from_file.exit_code, 0) << from_file.output;
  const std::string expected = e2e::ReadFile(file_dir.path / "B.BBS");
  std::vector<std::string> rows = Rows(CompleteLines(expected, "\r\n"));
  ASSERT_EQ(rows.size(), 4u) << expected;  // JANE DOE, JOHN ROE, MARY ROE, LAST ONE

  e2e::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteFifoBoard(dir.path));
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"});
  Fd fifo(faults::OpenFifoWriter(child, dir.path / "ACT.LOG"));
  ASSERT_GE(fifo.fd, 0) << Describe(child);
  for (char byte : log) {
    ASSERT_TRUE(faults::WriteAllTo(fifo.fd, std::string(1, byte))) << Describe(child);
    ASSERT_TRUE(faults::WaitPipeDrained(child, fifo.fd)) << Describe(child);
  }
  fifo.Close();
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 0) << child.output;
  EXPECT_EQ(e2e::ReadFile(dir.path / "B.BBS"), expected);

  // The console too, but for the clock, which shows when the log opened.
  auto without_clock = [](std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return l.rfind("It is now", 0) == 0; });
    return lines;
  };
  EXPECT_EQ(without_clock(ConsoleLines(child.output)), without_clock(ConsoleLines(from_file.output)));
}

// ---------------------------------------------------------------------------
// Signals while the run waits on a FIFO log.

struct SignalCase {
  const char* name;
  int signal;
  bool while_opening;  // no writer ever comes: the log's opening waits
  int exit_code;
  bool halted_report;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalMidRun : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalMidRun, EndsTheRunAndKeepsTheRows) {
  const SignalCase& c = GetParam();
  e2e::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteFifoBoard(dir.path));
  const fs::path bulletin = dir.path / "B.BBS";
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"});
  Fd log;
  std::size_t rows = 0;
  if (c.while_opening) {
    ASSERT_TRUE(faults::WaitBlockedIn(child, {SYS_openat})) << Describe(child);
  } else {
    log.fd = faults::OpenFifoWriter(child, dir.path / "ACT.LOG");
    ASSERT_GE(log.fd, 0) << Describe(child);
    ASSERT_TRUE(faults::WriteAllTo(log.fd, Caller("JANE DOE") + "\r\n" + Caller("JOHN ROE", "10:16") + "\r\n"));
    rows = 2;
    ASSERT_TRUE(faults::WaitUntil(child, [&] { return Rows(BulletinLines(bulletin)).size() == rows; }))
        << Describe(child);
    // Sent while the scan waits for the log, so it is the signal and not the log that ends the run.
    ASSERT_TRUE(faults::WaitBlockedIn(child, {SYS_read, SYS_poll, SYS_ppoll})) << Describe(child);
  }
  ASSERT_EQ(kill(child.pid, c.signal), 0);

  ASSERT_TRUE(faults::WaitExit(child)) << "the run did not end after the signal; " << Describe(child);
  EXPECT_EQ(child.exit_code, c.exit_code) << child.output;
  if (c.halted_report) {
    std::vector<std::string> expected_tail = {"^C", "Program Halted!", "Exit Code = 255"};
    EXPECT_EQ(Tail(ConsoleLines(child.output), 3), expected_tail) << child.output;
  }
  std::vector<std::string> lines = BulletinLines(bulletin);
  EXPECT_EQ(lines.size(), kHeaderLines + rows);
  EXPECT_EQ(Rows(lines).size(), rows);
  EXPECT_FALSE(HasFooter(lines));
}

INSTANTIATE_TEST_SUITE_P(Faults, SignalMidRun,
                         testing::Values(SignalCase{"InterruptDuringScan", SIGINT, false, 255, true},
                                         SignalCase{"InterruptWhileLogOpenWaits", SIGINT, true, 255, true},
                                         SignalCase{"TerminateDuringScan", SIGTERM, false, 128 + SIGTERM, false},
                                         SignalCase{"HangupDuringScan", SIGHUP, false, 128 + SIGHUP, false}),
                         CaseName<SignalCase>);

// An output file that is a FIFO nobody reads makes its opening wait; a
// Ctrl-C there still ends the run.
TEST(Faults, InterruptWhileAnOutputOpenWaits) {
  e2e::TempDir dir;
  e2e::WriteFile(dir.path / "dayroll.cfg", "ACT.LOG\r\nEXAMPLE BBS\r\n");
  e2e::WriteFile(dir.path / "ACT.LOG", "");
  ASSERT_EQ(mkfifo((dir.path / "calls.dat").c_str(), 0600), 0);
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"});
  // The header first: on a loaded machine an earlier open may sleep a moment too.
  ASSERT_TRUE(faults::WaitUntil(child, [&] { return BulletinLines(dir.path / "B.BBS").size() == kHeaderLines; }))
      << Describe(child);
  ASSERT_TRUE(faults::WaitBlockedIn(child, {SYS_openat})) << Describe(child);
  ASSERT_EQ(kill(child.pid, SIGINT), 0);
  ASSERT_TRUE(faults::WaitExit(child)) << "the run did not end after the break; " << Describe(child);
  EXPECT_EQ(child.exit_code, 255) << child.output;
  std::vector<std::string> expected_tail = {"^C", "Program Halted!", "Exit Code = 255"};
  EXPECT_EQ(Tail(ConsoleLines(child.output), 3), expected_tail) << child.output;
  EXPECT_EQ(BulletinLines(dir.path / "B.BBS").size(), static_cast<std::size_t>(kHeaderLines));
}

// ---------------------------------------------------------------------------
// `dayroll B.BBS | head -1`: the console's reader goes away after the title,
// and everything the scan echoes after that meets a closed pipe.
TEST(Faults, ClosedStandardOutputDoesNotStopTheBulletin) {
  e2e::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteFifoBoard(dir.path));
  e2e::StartOptions options;
  options.separate_stdout = true;
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
  std::string first;
  ASSERT_TRUE(faults::ReadLineFrom(child.stdout_fd, first)) << Describe(child);
  EXPECT_EQ(first.rfind("Run started ", 0), 0u) << first;
  close(child.stdout_fd);
  child.stdout_fd = -1;

  Fd log(faults::OpenFifoWriter(child, dir.path / "ACT.LOG"));
  ASSERT_GE(log.fd, 0) << Describe(child);
  ASSERT_TRUE(faults::WriteAllTo(log.fd, Caller("JANE DOE") + "\r\n" + Caller("JOHN ROE", "10:16") + "\r\n"));
  log.Close();

  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 0) << "standard error:\n" << child.output;
  std::vector<std::string> lines = BulletinLines(dir.path / "B.BBS");
  EXPECT_EQ(Rows(lines).size(), 2u);
  ASSERT_TRUE(HasFooter(lines));
  EXPECT_EQ(lines.back(), "@PAUSE@");
}

}  // namespace

namespace {

// Two runs on one bulletin (a cron overlap, a run by hand during the
// nightly event): the second waits for the first to end, saying so, and
// then writes a complete bulletin of its own; neither sees the other's rows.
TEST(Faults, SecondRunOnABulletinWaitsForTheFirst) {
  e2e::TempDir first_board, second_board, shared;
  ASSERT_NO_FATAL_FAILURE(WriteFifoBoard(first_board.path));
  const std::string mary = Caller("MARY MAJOR", "11:40");
  e2e::WriteBoard(second_board.path, mary + "\r\n", "ACT.LOG");
  const fs::path bulletin = shared.path / "B.BBS";

  Child first;
  e2e::StartProgram(first, first_board.path, {bulletin.string()});
  Fd log(faults::OpenFifoWriter(first, first_board.path / "ACT.LOG"));
  ASSERT_GE(log.fd, 0) << Describe(first);
  ASSERT_TRUE(faults::WriteAllTo(log.fd, Caller("JANE DOE") + "\r\n"));
  ASSERT_TRUE(faults::WaitUntil(first, [&] { return Rows(BulletinLines(bulletin)).size() == 1; }))
      << Describe(first);

  Child second;
  e2e::StartProgram(second, second_board.path, {bulletin.string()});
  const std::string waiting = "Waiting for the other run writing " + bulletin.string();
  ASSERT_TRUE(faults::WaitUntil(second, [&] { return Contains(ConsoleLines(second.output), waiting); }))
      << Describe(second);
  EXPECT_EQ(Rows(BulletinLines(bulletin)).size(), 1u) << "the waiting run emptied the bulletin";

  log.Close();
  ASSERT_TRUE(faults::WaitExit(first)) << Describe(first);
  EXPECT_EQ(first.exit_code, 0) << first.output;
  ASSERT_TRUE(faults::WaitExit(second)) << Describe(second);
  EXPECT_EQ(second.exit_code, 0) << second.output;
  EXPECT_EQ(e2e::ReadFile(bulletin),
            HeaderBytes() + std::string(CallerRow(mary).View()) + FooterBytes(1, "03/02/93", "EXAMPLE BBS"));
}

}  // namespace
