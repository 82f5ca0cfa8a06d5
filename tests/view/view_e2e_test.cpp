// The real dayroll-view: on a terminal emulator (tmux) and a pseudo-terminal,
// and writing to a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/tmux_screen.h"
#include "scan/caller_row.h"
#include "support/e2e.h"

namespace {

using e2e::ReadFile;
using e2e::TempDir;
using e2e::WriteFile;

std::string ViewBinary() { return DAYROLL_VIEW_BINARY; }

struct Finished {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// The real clock, and the environment as this process has it.
e2e::StartOptions RealClock() {
  e2e::StartOptions options;
  options.fake_time.clear();
  options.inherit_sanitizer_options = true;
  return options;
}

// The clock at `when`, as the runs of dayroll have it.
e2e::StartOptions ClockAt(const std::string& when) {
  e2e::StartOptions options;
  options.fake_time = when;
  return options;
}

// Starts `args` (a program, looked for in PATH, and its arguments) in `dir`.
void Start(e2e::Child& child, const std::filesystem::path& dir, const std::vector<std::string>& args,
           e2e::StartOptions options) {
  options.program = args.at(0);
  e2e::StartProgram(child, dir, std::vector<std::string>(args.begin() + 1, args.end()), options);
}

// Runs `args` in `dir`, standard input /dev/null; standard output and
// error are kept apart.
Finished RunCommand(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    e2e::StartOptions options = RealClock()) {
  // Run from inside a tmux, the tests' own tmux must still start a server of its own.
  unsetenv("TMUX");
  options.collect_stdout = true;
  e2e::Child child;
  Start(child, dir, args, options);
  e2e::WaitExit(child, e2e::kNoLimit);
  return {child.exit_code, child.standard_output, child.output};
}

bool HaveTmux() { return !std::string(DAYROLL_TMUX).empty(); }

// Colour indexes as a 16-colour terminal numbers them (support/ansi_reader.h).
constexpr int kYellow = 3, kBrightRed = 9, kBrightGreen = 10, kBrightYellow = 11, kBrightMagenta = 13;
using term::kAnsiBlack, term::kAnsiBlue, term::kAnsiBrightCyan, term::kAnsiWhite;

// A tmux server of its own, 80 x 25 unless told, running one command in `dir`.
struct Tmux {
  std::filesystem::path dir;
  term::TmuxPane pane;

  // A socket in the test's own directory: gone with it, and never shared.
  Tmux(const std::filesystem::path& where, const std::string& command, int height = 25)
      : dir(where), pane(where / ".tmux.sock") {
    // The pane stays after the viewer ends, so its screen can be read. The
    // title set after it tells when tmux has drawn all the viewer wrote:
    // .rc alone can be there before the pane has caught up.
    std::string script = "cd '" + dir.string() + "' && " + command +
                         "; echo $? > .rc; printf '\\033]2;viewer ended\\033\\\\'; exec sleep 120";
    term::StartPane(pane, dir, 80, height, {script});
  }

  term::Screen Capture() { return term::Capture(pane); }

  // The rows as text, without the blanks at their ends.
  std::vector<std::string> Rows() {
    term::Screen screen = Capture();
    std::vector<std::string> rows;
    for (int row = 1; row <= screen.rows; ++row) {
      std::string text = term::RowText(screen, row);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      rows.push_back(text);
    }
    return rows;
  }

  std::string Screen() {
    std::string all;
    for (const std::string& row : Rows()) all += row + "\n";
    return all;
  }

  void SendKeys(const std::string& keys) { term::Tmux(pane, {"send-keys", "-t", "dr", keys}); }

  // The viewer's exit code once it has ended and its screen is drawn, -1 if
  // that does not happen in time.
  int WaitForExit() {
    for (int i = 0; i < 300; ++i) {
      std::string rc = ReadFile(dir / ".rc");
      if (!rc.empty() && rc.back() == '\n' && term::Display(pane, "#{pane_title}") == "viewer ended") {
        return std::atoi(rc.c_str());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  bool WaitForText(const std::string& text) {
    for (int i = 0; i < 300; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The colours of columns [from, to] of a row, when all of them agree.
::testing::AssertionResult Coloured(const term::Screen& screen, int row, int from, int to, int fg, int bg) {
  for (int i = from; i <= to; ++i) {
    const term::ScreenCell& c = term::CellAt(screen, i, row);
    if (!c.written) return ::testing::AssertionFailure() << "row " << row << " has no column " << i;
    if (c.fg != fg || c.bg != bg) {
      return ::testing::AssertionFailure() << "column " << i << " '" << c.glyph << "' is " << c.fg << "/" << c.bg
                                           << ", not " << fg << "/" << bg;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ViewOnTerminal, ShowsTheBulletinDayrollWrote) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir board;
  e2e::WriteBoard(board.path,
                  "23:50 LATE NIGHT [9] - NOWHERE, KS at 2400 bps 03/01/93\r\n"
                  "10:15 JANE DOE [12] - SPRINGFIELD, IL at 14400 bps 03/02/93\r\n"
                  "10:20 Read bulletin 1 03/02/93\r\n"
                  "11:40 BOB SMITH [3] - PEORIA, IL at 2400 bps 03/02/93\r\n");
  e2e::RunResult made = e2e::RunDayrollIn(board.path, {"BULLETIN.BBS"});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  // A screenful in front of it, which the bulletin's @CLS@ must clear.
  std::string junk;
  for (int i = 1; i <= 30; ++i) junk += "junk " + std::to_string(i) + "\r\n";
  WriteFile(board.path / "JUNK.BBS", junk);

  Tmux tmux(board.path, ViewBinary() + " JUNK.BBS BULLETIN.BBS </dev/null");
  ASSERT_EQ(tmux.WaitForExit(), 0);
  std::vector<std::string> rows = tmux.Rows();
  std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("junk"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("press any key"), std::string::npos) << "no pause without a terminal to read from";

  EXPECT_EQ(rows[0], "╔" + Repeat("═", 76) + "╗");
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(rows[r].substr(0, 3), "║") << screen;
    EXPECT_EQ(rows[r].substr(rows[r].size() - 3), "║") << screen;
  }
  EXPECT_EQ(rows[1].substr(0, 3 + 1 + 3 * 6), "║ ╦═╗╔═╗");
  EXPECT_EQ(rows[4], "╚" + Repeat("═", 76) + "╝");
  EXPECT_EQ(rows[5].substr(0, 10), "Time  Name");
  EXPECT_EQ(rows[6].substr(0, 15), "10:15 JANE DOE ");
  EXPECT_EQ(rows[7].substr(0, 16), "11:40 BOB SMITH ");
  EXPECT_NE(screen.find("2 Calls For 03/02/93"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Compiled for EXAMPLE BBS"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("LATE NIGHT"), std::string::npos);

  // Yellow on blue for the frame; the columns of a caller's row in theirs.
  term::Screen cells = tmux.Capture();
  for (int r = 1; r <= 5; ++r) EXPECT_TRUE(Coloured(cells, r, 1, 78, kBrightYellow, kAnsiBlue)) << "row " << r;
  EXPECT_TRUE(Coloured(cells, 6, 1, 6, kBrightYellow, kYellow));
  EXPECT_TRUE(Coloured(cells, 6, 7, 10, kBrightGreen, kYellow));
  EXPECT_EQ(term::RowText(cells, 7, 1, 14), "10:15 JANE DOE");
  EXPECT_TRUE(Coloured(cells, 7, 1, 5, kBrightRed, kAnsiBlack));
  EXPECT_TRUE(Coloured(cells, 7, 6, 14, kAnsiWhite, kAnsiBlack));
  std::size_t where = rows[6].find("SPRINGFIELD");
  ASSERT_NE(where, std::string::npos);
  EXPECT_TRUE(Coloured(cells, 7, static_cast<int>(where) + 1, static_cast<int>(where) + 11, kBrightMagenta, kAnsiBlack));
  std::size_t speed = rows[6].find("14400");
  ASSERT_NE(speed, std::string::npos);
  EXPECT_TRUE(Coloured(cells, 7, static_cast<int>(speed) + 1, static_cast<int>(speed) + 5, kAnsiBrightCyan, kAnsiBlack));
}

TEST(ViewOnTerminal, PauseWaitsForAKeyAndTakesItsPromptAway) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  WriteFile(dir.path / "PAUSE.BBS", "@0E@before@PAUSE@after\r\nnext\r\n");
  Tmux tmux(dir.path, ViewBinary() + " PAUSE.BBS");
  ASSERT_TRUE(tmux.WaitForText("press any key")) << tmux.Screen();
  std::vector<std::string> rows = tmux.Rows();
  EXPECT_EQ(rows[0], "before-- press any key --");
  EXPECT_EQ(rows[1], "");
  EXPECT_TRUE(Coloured(tmux.Capture(), 1, 7, 25, kAnsiWhite, kAnsiBlack)) << "the prompt is readable";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(ReadFile(dir.path / ".rc").empty()) << "still waiting";

  tmux.SendKeys("x");
  ASSERT_EQ(tmux.WaitForExit(), 0);
  rows = tmux.Rows();
  EXPECT_EQ(rows[0], "beforeafter");
  EXPECT_EQ(rows[1], "next");
  EXPECT_TRUE(Coloured(tmux.Capture(), 1, 1, 11, kBrightYellow, kAnsiBlack));
  EXPECT_EQ(tmux.Screen().find("press"), std::string::npos) << tmux.Screen();
}

// On a terminal of 24 rows the text scrolls at its last row: the prompt of
// a pause after a screenful is in sight, and so is the line before it.
TEST(ViewOnTerminal, ATerminalOfFewerRowsScrollsAtItsLastRow) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  WriteFile(dir.path / "LONG.BBS", text + "last@PAUSE@\r\n");
  Tmux tmux(dir.path, ViewBinary() + " LONG.BBS", 24);
  ASSERT_TRUE(tmux.WaitForText("press any key")) << tmux.Screen();
  std::vector<std::string> rows = tmux.Rows();
  EXPECT_EQ(rows[23], "last-- press any key --") << tmux.Screen();
  EXPECT_EQ(rows[22], "line 30") << tmux.Screen();
  EXPECT_EQ(rows[0], "line 8") << tmux.Screen();
  tmux.SendKeys("x");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// Started in the background by a shell with job control, the viewer cannot
// take a key: it goes on past the pause instead of stopping with the
// terminal still set its way (no autowrap) under the shell.
TEST(ViewOnTerminal, InTheBackgroundAPauseDoesNotStopIt) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  WriteFile(dir.path / "PAUSE.BBS", "text\r\n@PAUSE@after\r\n");
  Tmux tmux(dir.path, "set -m; " + ViewBinary() + " PAUSE.BBS & wait $!");
  ASSERT_EQ(tmux.WaitForExit(), 0) << tmux.Screen();
  std::vector<std::string> rows = tmux.Rows();
  EXPECT_EQ(rows[0], "text");
  EXPECT_EQ(rows[1], "after");
  EXPECT_EQ(term::Display(tmux.pane, "#{wrap_flag}"), "1") << "autowrap left off";
}

// A terminal the viewer reads that is not its controlling one (started by
// setsid) has no foreground that could stop it: the pause waits as usual.
TEST(ViewOnTerminal, WithoutAControllingTerminalAPauseStillWaits) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  WriteFile(dir.path / "PAUSE.BBS", "text\r\n@PAUSE@after\r\n");
  Tmux tmux(dir.path, "setsid -w " + ViewBinary() + " PAUSE.BBS");
  ASSERT_TRUE(tmux.WaitForText("press any key")) << tmux.Screen();
  tmux.SendKeys("x");
  ASSERT_EQ(tmux.WaitForExit(), 0) << tmux.Screen();
  EXPECT_EQ(tmux.Rows()[1], "after");
}

TEST(ViewOnTerminal, AMissingFileIsReportedAndTheOthersShown) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  WriteFile(dir.path / "one.txt", "first file\r\n");
  WriteFile(dir.path / "two.txt", "second file\r\n");
  Tmux tmux(dir.path, ViewBinary() + " one.txt missing two.txt");
  ASSERT_EQ(tmux.WaitForExit(), 1);
  std::vector<std::string> rows = tmux.Rows();
  EXPECT_EQ(rows[0], "first file");
  EXPECT_EQ(rows[1], "second file");
  EXPECT_EQ(rows[2], "dayroll-view: missing: No such file or directory");
}

TEST(ViewAsText, ASmallFileByteForByte) {
  TempDir dir;
  WriteFile(dir.path / "SMALL.BBS", "@CLS@@1E@\xC9\xCD\xBB@00@\r\n@0F@Hello @FIRST@!\r\n@PAUSE@\r\nend");
  WriteFile(dir.path / "MORE.BBS", "@4E@\x01\r\n");
  Finished f = RunCommand(dir.path, {ViewBinary(), "SMALL.BBS", "MORE.BBS"});
  EXPECT_EQ(f.exit_code, 0);
  EXPECT_EQ(f.err, "");
  // The second file goes on where the first stopped, as on the board.
  EXPECT_EQ(f.out,
            "\x1b[0;93;44m╔═╗\x1b[0m\n"
            "\x1b[0;97;40mHello @FIRST@!\x1b[0m\n"
            "\n"
            "\x1b[0;97;40mend\x1b[0;93;41m☺\x1b[0m\n");
}

TEST(ViewAsText, AMissingFileIsReportedAndTheOthersShown) {
  TempDir dir;
  WriteFile(dir.path / "one.txt", "first file\r\n");
  WriteFile(dir.path / "two.txt", "second file\r\n");
  std::filesystem::create_directory(dir.path / "folder");
  Finished f = RunCommand(dir.path, {ViewBinary(), "one.txt", "missing", "folder", "two.txt"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.out, "first file\nsecond file\n");
  EXPECT_EQ(f.err,
            "dayroll-view: missing: No such file or directory\n"
            "dayroll-view: folder: Is a directory\n");
}

// A file name is typed or globbed, not trusted: its control bytes never
// reach the terminal in a message.
TEST(ViewAsText, NamesInMessagesShowControlBytesAsQuestionMarks) {
  TempDir dir;
  Finished f = RunCommand(dir.path, {ViewBinary(), "bad\x1b[41mname\a"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err, "dayroll-view: bad?[41mname?: No such file or directory\n");
  f = RunCommand(dir.path, {ViewBinary(), "--\x1b]2;x\x07"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err.rfind("dayroll-view: unrecognized option '--?]2;x?'\n", 0), 0u) << f.err;
}

TEST(ViewAsText, NoFileIsAUsageError) {
  TempDir dir;
  Finished f = RunCommand(dir.path, {ViewBinary()});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.out, "");
  EXPECT_EQ(f.err.rfind("usage: dayroll-view FILE...", 0), 0u) << f.err;
}

// Escapes a terminal would obey (a title, a reset, a status report, a
// colour) around a stretch of pseudo-random bytes longer than the viewer's
// buffer and every byte value; all but Ctrl-Z, which would end the file
// early. The last screenful is what a terminal is sent in the end.
std::string BinaryBytes() {
  const std::string obeyed = "\x1b]0;title\a\x1b" "c\x1b[6n\x1b[31m";
  std::string bytes = obeyed;
  unsigned state = 12345;
  while (bytes.size() < 150 * 1024) {
    state = state * 1103515245u + 12345u;
    char b = static_cast<char>(state >> 16);
    bytes.push_back(b == '\x1A' ? '\x1B' : b);
  }
  for (int b = 0; b < 256; ++b) {
    if (b != 0x1A) bytes.push_back(static_cast<char>(b));
  }
  return bytes + obeyed;
}

// Text that may hold only the escapes named in `finals` ("\x1b[" params and
// one of those letters), the line end and `allowed` controls, and is
// otherwise valid UTF-8 with no C0 or C1 control in it.
::testing::AssertionResult CleanOutput(const std::string& s, const std::string& finals, const std::string& allowed) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
      std::size_t end = i + 2;
      if (i + 1 >= s.size() || s[i + 1] != '[') return ::testing::AssertionFailure() << "bare ESC at " << i;
      while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == ';' || s[end] == '?')) ++end;
      if (end >= s.size() || finals.find(s[end]) == std::string::npos) {
        return ::testing::AssertionFailure() << "unexpected escape at " << i << ": " << s.substr(i + 1, end - i);
      }
      i = end + 1;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      if (allowed.find(static_cast<char>(b)) == std::string::npos) {
        return ::testing::AssertionFailure() << "raw control " << int{b} << " at " << i;
      }
      ++i;
      continue;
    }
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (n == 0 || i + n > s.size()) return ::testing::AssertionFailure() << "bad UTF-8 lead at " << i;
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : (b & 0x0F);
    for (std::size_t k = 1; k < n; ++k) {
      unsigned char cont = static_cast<unsigned char>(s[i + k]);
      if ((cont & 0xC0) != 0x80) return ::testing::AssertionFailure() << "bad UTF-8 at " << i;
      cp = cp << 6 | (cont & 0x3F);
    }
    if (cp >= 0x80 && cp < 0xA0) return ::testing::AssertionFailure() << "C1 control at " << i;
    i += n;
  }
  return ::testing::AssertionSuccess();
}

TEST(ViewAsText, ABinaryFileComesOutAsGlyphs) {
  TempDir dir;
  WriteFile(dir.path / "a.out", BinaryBytes());
  Finished f = RunCommand(dir.path, {ViewBinary(), "a.out"});
  EXPECT_EQ(f.exit_code, 0) << f.err;
  EXPECT_EQ(f.err, "");
  EXPECT_TRUE(CleanOutput(f.out, "m", "\n"));
  EXPECT_NE(f.out.find("☺☻♥"), std::string::npos) << "control bytes show as their PC glyphs";
}

// The viewer on a pseudo-terminal of 80 x 25, standard input not a
// terminal; every byte it sends to the terminal, until it has ended.
Finished RunOnPty(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  Finished f;
  e2e::Pty pty;
  if (pty.slave_path.empty()) {
    ADD_FAILURE() << "no pseudo-terminal";
    return f;
  }
  e2e::StartOptions options = RealClock();
  options.terminal = pty.slave_path;
  options.input_from_terminal = false;
  e2e::Child child;
  Start(child, dir, args, options);
  e2e::TerminalReader terminal(pty.master.fd);
  EXPECT_TRUE(e2e::WaitExit(child)) << "the viewer did not end";
  // Its end closed the last of the slave: what it sent is all read then.
  EXPECT_TRUE(terminal.WaitDrained());
  f.exit_code = child.exit_code;
  f.out = terminal.Seen();
  return f;
}

TEST(ViewOnTerminal, ABinaryFileSendsNoRawBytes) {
  TempDir dir;
  WriteFile(dir.path / "a.out", BinaryBytes());
  Finished f = RunOnPty(dir.path, {ViewBinary(), "a.out"});
  EXPECT_EQ(f.exit_code, 0) << f.out.substr(f.out.size() > 2000 ? f.out.size() - 2000 : 0);
  // The renderer's own escapes only: cursor moves, colours, cursor and
  // wrap modes, clearing; a bell in the file is passed on as the board would.
  EXPECT_TRUE(CleanOutput(f.out, "HmhlJ", "\a"));
  EXPECT_NE(f.out.find("☺☻♥"), std::string::npos);
}

// The viewer with standard output on `out_fd` (a full device, a pipe no
// one reads): its exit code and standard error.
Finished RunToFd(const std::filesystem::path& dir, const std::vector<std::string>& args, int out_fd) {
  e2e::StartOptions options = RealClock();
  options.stdout_to = out_fd;
  e2e::Child child;
  Start(child, dir, args, options);
  e2e::WaitExit(child, e2e::kNoLimit);
  Finished f;
  f.exit_code = child.exit_code;
  f.err = child.output;
  return f;
}

std::size_t Count(const std::string& s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
  return n;
}

// A page that closes what it opens.
::testing::AssertionResult CompletePage(const std::string& page) {
  if (page.rfind("<!DOCTYPE html>\n", 0) != 0) return ::testing::AssertionFailure() << "no doctype";
  if (page.size() < 16 || page.substr(page.size() - 16) != "</body>\n</html>\n") {
    return ::testing::AssertionFailure() << "not closed: " << page.substr(page.size() > 80 ? page.size() - 80 : 0);
  }
  if (Count(page, "<div") != Count(page, "</div>") || Count(page, "<span") != Count(page, "</span>")) {
    return ::testing::AssertionFailure() << "elements left open";
  }
  return ::testing::AssertionSuccess();
}

// Art that ends in its Ctrl-Z and a SAUCE record whose size is the art's.
::testing::AssertionResult CompleteArt(const std::string& art) {
  if (art.size() < 129) return ::testing::AssertionFailure() << "too short for a record";
  std::size_t record = art.size() - 128;
  if (art[record - 1] != '\x1A' || art.compare(record, 7, "SAUCE00") != 0) {
    return ::testing::AssertionFailure() << "no record at the end";
  }
  unsigned long long size = 0;
  for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(art[record + 90 + static_cast<std::size_t>(i)]);
  if (size != record - 1) return ::testing::AssertionFailure() << "file size " << size << ", not " << record - 1;
  return ::testing::AssertionSuccess();
}

TEST(ViewExport, Options) {
  TempDir dir;
  WriteFile(dir.path / "A.BBS", "@1E@shown\r\n");
  WriteFile(dir.path / "--title", "dash\r\n");
  const std::string more = "\nTry 'dayroll-view --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;       // exactly, when the code is 1
    std::string in_out;    // found in standard output, when it is 0
  };
  const Case cases[] = {
      {{"--html", "--ansi", "A.BBS"}, 1, "dayroll-view: options '--html' and '--ansi' cannot be used together" + more, ""},
      {{"--html", "A.BBS", "--title"}, 1, "dayroll-view: option '--title' requires an argument" + more, ""},
      {{"--html=yes", "A.BBS"}, 1, "dayroll-view: option '--html' doesn't allow an argument" + more, ""},
      {{"--html", "--colour", "A.BBS"}, 1, "dayroll-view: unrecognized option '--colour'" + more, ""},
      {{"--font", "x.ttf", "A.BBS"}, 1, "dayroll-view: option '--font' needs --html" + more, ""},
      {{"--html", "--author=me", "A.BBS"}, 1, "dayroll-view: option '--author' needs --ansi" + more, ""},
      {{"--no-sauce", "A.BBS"}, 1, "dayroll-view: option '--no-sauce' needs --ansi" + more, ""},
      {{"--group", "My BBS", "--html", "A.BBS"}, 1, "dayroll-view: option '--group' needs --ansi" + more, ""},
      {{"--title", "T", "A.BBS"}, 1, "dayroll-view: option '--title' needs --html or --ansi" + more, ""},
      {{"--html"}, 1, "usage: dayroll-view FILE..." + more, ""},
      {{"--ansi", "--help", "A.BBS"}, 0, "", "--ansi          write the files as ANSI art"},
      {{"--html", "./A.BBS"}, 0, "", "<title>A.BBS</title>"},
      {{"--html", "--title=My <BBS>", "A.BBS"}, 0, "", "<title>My &lt;BBS&gt;</title>"},
      {{"--title", "Two words", "--html", "A.BBS"}, 0, "", "<title>Two words</title>"},
      {{"--html", "--", "--title"}, 0, "", "<title>--title</title>"},
      {{"--ansi", "--title", "-T-", "--no-sauce", "A.BBS"}, 0, "", "\x1b[0;1;33;44mshown"},
      {{"--html", "--lang=de-CH", "A.BBS"}, 0, "", "<html lang=\"de-CH\">"},
      {{"--html", "A.BBS"}, 0, "", "<html lang=\"en\">"},
      {{"--html", "--title=Callers – Zürich € ☺", "A.BBS"}, 0, "", "<title>Callers – Zürich € ☺</title>"},
      {{"--html", "--title=Callers – Zürich € ☺", "A.BBS"}, 0, "", "role=\"img\" aria-label=\"Callers – Zürich € ☺\""},
      {{"--ansi", "--lang=en", "A.BBS"}, 1, "dayroll-view: option '--lang' needs --html" + more, ""},
      {{"--no-chart", "A.BBS"}, 1, "dayroll-view: option '--no-chart' needs --html" + more, ""},
      {{"--ansi", "--stamp", "A.BBS"}, 1, "dayroll-view: option '--stamp' needs --html" + more, ""},
      {{"--html", "--lang", "en\"><script>", "A.BBS"}, 1,
       "dayroll-view: option '--lang' needs a language tag such as 'en' or 'de-CH'" + more, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {ViewBinary()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Finished f = RunCommand(dir.path, args);
    std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(f.exit_code, c.code) << what << f.err;
    if (c.code != 0) {
      EXPECT_EQ(f.err, c.err) << what;
      EXPECT_EQ(f.out, "") << what;
    } else {
      EXPECT_EQ(f.err, "") << what;
      EXPECT_NE(f.out.find(c.in_out), std::string::npos) << what << "\n" << f.out;
    }
  }
}

// The art and its record as dayroll-view writes them on a given day.
TEST(ViewExport, AnsiArtAndItsRecord) {
  TempDir dir;
  WriteFile(dir.path / "A.BBS", "@CLS@@1E@Hi\r\n@PAUSE@@0F@there");
  const std::string art = "\x1b[0m\x1b[2J\x1b[H\x1b[0;1;33;44mHi\x1b[0m\r\n\x1b[0;1;37;40mthere\x1b[0m\r\n";
  Finished f = RunCommand(dir.path, {ViewBinary(), "--ansi", "--author", "Sysop Smith", "--group=A group with a long name",
                                     "A.BBS"}, ClockAt("1993-03-02 10:00:00"));
  ASSERT_EQ(f.exit_code, 0) << f.err;
  ASSERT_EQ(f.out.size(), art.size() + 129);
  EXPECT_EQ(f.out.substr(0, art.size()), art);
  EXPECT_TRUE(CompleteArt(f.out));
  std::string record = f.out.substr(art.size() + 1);
  EXPECT_EQ(record.substr(7, 35), "A.BBS" + std::string(30, ' '));
  EXPECT_EQ(record.substr(42, 20), "Sysop Smith         ");
  EXPECT_EQ(record.substr(62, 20), "A group with a long ");
  EXPECT_EQ(record.substr(82, 8), "19930302");
  EXPECT_EQ(record.substr(96, 4), std::string("\x50\x00\x02\x00", 4));

  f = RunCommand(dir.path, {ViewBinary(), "--ansi", "--no-sauce", "A.BBS"});
  EXPECT_EQ(f.exit_code, 0);
  EXPECT_EQ(f.out, art);
}

// --stamp: the time the page was made, from the clock, under the art.
TEST(ViewExport, ThePagesTimeOfMaking) {
  TempDir dir;
  WriteFile(dir.path / "A.BBS", "shown\r\n");
  e2e::StartOptions at_1993 = ClockAt("1993-03-02 23:58:30");
  at_1993.environment = {"TZ=UTC"};
  Finished f = RunCommand(dir.path, {ViewBinary(), "--html", "--stamp", "A.BBS"}, at_1993);
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_NE(f.out.find("</div>\n</div>\n<p class=\"stamp\">Made 1993-03-02 23:58</p>\n</body>"), std::string::npos) << f.out;
  f = RunCommand(dir.path, {ViewBinary(), "--html", "A.BBS"}, at_1993);
  EXPECT_EQ(f.out.find("stamp\">"), std::string::npos) << "only when asked";
}

// Files that cannot be read, or that are not display files, among good
// ones: each bad one reported, the good ones written, the result complete.
TEST(ViewExport, BadInputs) {
  TempDir dir;
  WriteFile(dir.path / "FIRST.BBS", "@1E@first\r\n");
  WriteFile(dir.path / "LAST.BBS", "last\r\n");
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  WriteFile(dir.path / "ALL.BIN", all);
  WriteFile(dir.path / "CUT.BBS", "cut @1E");
  std::filesystem::create_directory(dir.path / "folder");
  struct Bad {
    std::string name;
    std::string reason;
  };
  // /proc/self/mem opens but cannot be read from its start, even by root.
  const Bad bad[] = {{"missing", "No such file or directory"},
                     {"folder", "Is a directory"},
                     {"/proc/self/mem", "Input/output error"}};
  std::vector<std::string> files = {"FIRST.BBS"};
  std::string err;
  for (const Bad& b : bad) {
    files.push_back(b.name);
    err += "dayroll-view: " + b.name + ": " + b.reason + "\n";
  }
  files.insert(files.end(), {"ALL.BIN", "CUT.BBS", "LAST.BBS"});
  for (std::string format : {"--html", "--ansi"}) {
    std::vector<std::string> args = {ViewBinary(), format};
    args.insert(args.end(), files.begin(), files.end());
    Finished f = RunCommand(dir.path, args);
    EXPECT_EQ(f.exit_code, 1) << format;
    EXPECT_EQ(f.err, err) << format;
    EXPECT_TRUE(format == "--html" ? CompletePage(f.out) : CompleteArt(f.out)) << format;
    for (std::string_view text : {"first", "cut @1E", "last"}) EXPECT_NE(f.out.find(text), std::string::npos) << format << text;
  }
}

// A 100 MB display file goes through to a complete page and a complete
// piece of art, with a missing file after it still reported.
TEST(ViewExport, AHundredMegabyteFile) {
  TempDir dir;
  std::string row = "@0C@08:12@0F@ SUSAN KLEIN <&>          @0D@ RIVERTON, WY                          @0B@14400\r\n";
  std::string block;
  while (block.size() < 1024 * 1024) block += row;
  {
    std::FILE* f = std::fopen((dir.path / "BIG.BBS").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), f), block.size());
    ASSERT_EQ(std::fclose(f), 0);
  }
  for (std::string format : {"--html", "--ansi"}) {
    Finished f = RunCommand(dir.path, {"bash", "-c", "set -o pipefail; '" + ViewBinary() + "' " + format +
                                                         " BIG.BBS missing | tail -c 300"});
    EXPECT_EQ(f.exit_code, 1) << format;
    EXPECT_EQ(f.err, "dayroll-view: missing: No such file or directory\n") << format;
    if (format == "--html") {
      // The last row, its screen, the art that holds the screens, the page.
      std::string end = "14400</span></div>\n</div>\n</div>\n</body>\n</html>\n";
      EXPECT_EQ(f.out.substr(f.out.size() - end.size()), end);
    } else {
      ASSERT_EQ(f.out.size(), 300u);
      EXPECT_EQ(f.out.substr(300 - 129 - 11, 19), "14400\x1b[0m\r\n\x1aSAUCE00");
      EXPECT_EQ(f.out.substr(300 - 128 + 98, 2), "\xff\xff") << "more lines than the record can count";
    }
  }
  std::filesystem::remove(dir.path / "BIG.BBS");
}

TEST(ViewExport, AnOutputThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  WriteFile(dir.path / "A.BBS", "@1E@shown\r\n");
  for (std::string format : {"--html", "--ansi"}) {
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    Finished f = RunToFd(dir.path, {ViewBinary(), format, "A.BBS"}, full);
    close(full);
    EXPECT_EQ(f.exit_code, 1) << format;
    EXPECT_EQ(f.err, "dayroll-view: standard output: No space left on device\n") << format;

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);  // no one reads
    f = RunToFd(dir.path, {ViewBinary(), format, "A.BBS"}, fds[1]);
    close(fds[1]);
    EXPECT_EQ(f.exit_code, 1) << format;
    EXPECT_EQ(f.err, "dayroll-view: standard output: Broken pipe\n") << format;
  }
}

// A reader that goes away (head) ends the run at the write that fails, with
// the message and 1, in every format: no endless conversion of an endless
// input, and no silent death by SIGPIPE.
TEST(ViewExport, TheFirstFailedWriteEndsTheRun) {
  TempDir dir;
  for (std::string format : {"", "--html", "--ansi"}) {
    Finished f = RunCommand(dir.path, {"bash", "-c", "set -o pipefail; timeout 60 '" + ViewBinary() + "' " + format +
                                                         " /dev/zero | head -c 100 > /dev/null"});
    EXPECT_EQ(f.exit_code, 1) << "format '" << format << "'";
    EXPECT_EQ(f.err, "dayroll-view: standard output: Broken pipe\n") << "format '" << format << "'";
  }
}

// CP437 bytes and escapes are for a file: a terminal gets none of them.
TEST(ViewExport, AnsiArtIsNotWrittenToATerminal) {
  TempDir dir;
  WriteFile(dir.path / "A.BBS", "@1E@\xc9\xcd\xbb\r\n");
  Finished f = RunOnPty(dir.path, {ViewBinary(), "--ansi", "A.BBS"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.out, "dayroll-view: standard output is a terminal: redirect the art to a file\r\n");
}

TEST(ViewExport, AFontEmbeddedInThePage) {
  TempDir dir;
  WriteFile(dir.path / "A.BBS", "shown\r\n");
  WriteFile(dir.path / "text.ttf", "not a font at all");
  Finished f = RunCommand(dir.path, {ViewBinary(), "--html", "--font=missing.ttf", "A.BBS"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err, "dayroll-view: missing.ttf: No such file or directory\n");
  EXPECT_EQ(f.out, "");
  f = RunCommand(dir.path, {ViewBinary(), "--html", "--font", "text.ttf", "A.BBS"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err, "dayroll-view: text.ttf: not a TrueType or OpenType font\n");

  const std::string vga = "/usr/share/fonts/pc/Px_IBM_VGA8.ttf";
  if (!std::filesystem::exists(vga)) GTEST_SKIP() << "fonts-pc is not installed";
  f = RunCommand(dir.path, {ViewBinary(), "--html", "--font", vga, "A.BBS"});
  EXPECT_EQ(f.exit_code, 0) << f.err;
  EXPECT_TRUE(CompletePage(f.out));
  EXPECT_NE(f.out.find("src: url(\"data:font/ttf;base64,AAEAAA"), std::string::npos);
  std::size_t credit = f.out.find("<p class=\"credit\">Font: Px IBM VGA8");
  ASSERT_NE(credit, std::string::npos) << f.out.substr(f.out.size() - 400);
  std::string line = f.out.substr(credit, f.out.find('\n', credit) - credit);
  EXPECT_NE(line.find("VileR"), std::string::npos) << line;
  EXPECT_NE(line.find("Licence: "), std::string::npos) << line;
}

// A text as jq's explode shows it: the code points of the CP437 bytes
// (a control byte is itself), as a JSON array.
std::string CodePoints(std::string_view cp437) {
  std::string out = "[";
  for (char ch : cp437) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (out.size() > 1) out += ',';
    out += std::to_string(b < 0x20 || b == 0x7F ? static_cast<char32_t>(b) : Cp437CodePoint(b));
  }
  return out + "]";
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// What a row of the JSON must hold for a caller line of the log: the
// fields the writer made the row of, cut to their columns, without blanks.
std::string ExpectedRow(const std::string& line) {
  CallerFields f = CallerFieldsOfLine(line);
  const CallerColumns& c = kCallerColumns;
  std::string time(f.time.View()), name(f.name.View()), from(f.location.View()), speed(f.speed.View());
  std::size_t name_room = static_cast<std::size_t>(c.name_width - c.name_colour.length) - time.size();
  return "[" + CodePoints(time) + "," + CodePoints(Trim(std::string_view(name).substr(0, name_room))) + "," +
         CodePoints(Trim(std::string_view(from).substr(0, static_cast<std::size_t>(c.location_width)))) + "," +
         CodePoints(Trim(speed)) + "]";
}

bool HaveJq() { return RunCommand(std::filesystem::current_path(), {"jq", "--version"}).exit_code == 0; }

// Every bulletin dayroll writes reads back, through --json and jq, to the
// callers it was made from: plain, hostile (markup, quotes, backslashes,
// @-codes, control and high bytes), none, more than 10,000, and random.
TEST(ViewJson, BulletinsReadBackToTheirCallers) {
  if (!HaveJq()) GTEST_SKIP() << "jq is not installed";
  std::string hostile_bytes;
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n' && b != 0x1A) hostile_bytes.push_back(static_cast<char>(b));
  }
  struct Board {
    std::string what;
    std::string name;
    std::vector<std::string> callers;  // today's caller lines
  };
  std::vector<Board> boards = {
      {"plain", "EXAMPLE BBS",
       {"08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps", "17:30 RITA MORENO [12] - SAN ANTONIO, TX at 16800 bps"}},
      {"hostile", "The \"Quoted\" \\ <Board> \x01",
       {"10:15 <script>alert(1)</script> [12] - \"><img src=x onerror=alert(1)> at 14400 bps",
        "10:16 \"QUOTE\" \\BACK\\ [1] - @0F@@CLS@@PAUSE@ at 2400 bps", "23:59 @1E@ME@PAUSE@ [2] - \x1b[31mRED at @0B@@ bps",
        "00:00 " + hostile_bytes.substr(0, 60) + " at 1200 bps", "00:01 X - " + hostile_bytes.substr(60, 60) + " at 9600 bps",
        "00:02 " + hostile_bytes.substr(120, 70) + " [1] - " + hostile_bytes.substr(190) + " at 9600 bps"}},
      {"no callers", "EMPTY BBS", {}},
  };
  Board many{"more than 10,000", "BUSY BBS", {}};
  for (int i = 0; i < 10'050; ++i) {
    many.callers.push_back((i % 24 < 10 ? "0" : "") + std::to_string(i % 24) + ":0" + std::to_string(i % 10) + " CALLER " +
                           std::to_string(i) + " [1] - TOWN at 2400 bps");
  }
  boards.push_back(many);
  std::mt19937 rng(1993);
  const std::string pieces[] = {"JANE", " ", "DOE", " [12]", "[", "-", " - ", " at ", "@0F@", "@", "\"", "\\",
                                "\xba\xcd\x01", "<&>", std::string(30, 'y'), "14400", " bps"};
  for (int b = 0; b < 8; ++b) {
    Board random{"random " + std::to_string(b), "RANDOM " + std::to_string(b), {}};
    int n = static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) {
      std::string line = (rng() % 2 ? "1" : "0") + std::to_string(rng() % 10) + ":" + std::to_string(rng() % 6) +
                         std::to_string(rng() % 10) + " ";
      // A caller line as the scan takes one: a "[" in it and "bps" at its end.
      std::string middle;
      int k = static_cast<int>(1 + rng() % 10);
      for (int j = 0; j < k; ++j) middle += pieces[rng() % std::size(pieces)];
      std::size_t bracket = rng() % (middle.size() + 1);
      middle.insert(bracket, " [" + std::to_string(rng() % 100) + "]");
      random.callers.push_back(line + middle.substr(0, 80) + " at 2400 bps");
    }
    boards.push_back(random);
  }
  long long random_rows = 0;
  for (const Board& board : boards) {
    TempDir dir;
    std::string log;
    for (const std::string& line : board.callers) log += line + " 03/02/93\r\n";
    e2e::WriteBoard(dir.path, log, "ACTIVITY.LOG", board.name);
    e2e::RunResult made = e2e::RunDayrollIn(dir.path, {"BULLETIN.BBS"});
    ASSERT_EQ(made.exit_code, 0) << board.what << made.output;
    // The log lines the scan took as callers, in order: each row of the
    // bulletin is the row of one of them.
    const std::string bulletin = ReadFile(dir.path / "BULLETIN.BBS");
    std::string expected;
    long long rows = 0, hours[24]{};
    std::size_t next = 0;
    for (std::size_t at = bulletin.find("\r\n@0C@"); at != std::string::npos; at = bulletin.find("\r\n@0C@", at + 2)) {
      std::string row = bulletin.substr(at + 2, bulletin.find("\r\n", at + 2) + 2 - (at + 2));
      while (next < board.callers.size() && std::string(CallerRow(board.callers[next] + " 03/02/93").View()) != row) ++next;
      ASSERT_LT(next, board.callers.size()) << board.what << ": a row of no caller line: " << row;
      const std::string& line = board.callers[next++];
      expected += ExpectedRow(line + " 03/02/93") + "\n";
      ++rows;
      int hour = (line[0] - '0') * 10 + (line[1] - '0');
      if (line[2] == ':' && hour >= 0 && hour < 24) ++hours[hour];
    }
    if (board.what == "plain" || board.what == "more than 10,000") {
      EXPECT_EQ(rows, static_cast<long long>(board.callers.size())) << board.what;
    }
    if (board.what.rfind("random", 0) == 0) random_rows += rows;
    if (board.what == "more than 10,000") {
      // The page's table of callers holds the first 10,000 and says so.
      Finished page = RunCommand(dir.path, {ViewBinary(), "--html", "BULLETIN.BBS"});
      ASSERT_EQ(page.exit_code, 0) << page.err;
      EXPECT_NE(page.out.find("<caption>The first 10000 of 10050 calls for 03/02/93 on BUSY BBS</caption>"),
                std::string::npos);
      EXPECT_EQ(Count(page.out, "<tr><td>"), 10'000u);
    }
    Finished f = RunCommand(dir.path, {"bash", "-c", "set -o pipefail; '" + ViewBinary() +
                                                         "' --json BULLETIN.BBS | jq -c '.rows[] | [.time, .name, .from, "
                                                         ".speed] | map(explode)'"});
    ASSERT_EQ(f.exit_code, 0) << board.what << f.err;
    EXPECT_EQ(f.out, expected) << board.what;
    f = RunCommand(dir.path, {"bash", "-c", "set -o pipefail; '" + ViewBinary() +
                                                "' --json BULLETIN.BBS | jq -c '[.count, (.board | explode), .date, "
                                                ".calls_by_hour]'"});
    ASSERT_EQ(f.exit_code, 0) << board.what << f.err;
    std::string counts;
    for (long long h : hours) counts += (counts.empty() ? "" : ",") + std::to_string(h);
    EXPECT_EQ(f.out, "[" + std::to_string(rows) + "," + CodePoints(Trim(board.name)) + ",\"1993-03-02\",[" + counts + "]]\n")
        << board.what;
  }
  // The random boards are callers the scan takes, not lines it passes over.
  EXPECT_GT(random_rows, 40) << random_rows;
}

// A file that is not a whole bulletin of dayroll's: exit 1 and the message,
// never a document that ends well.
TEST(ViewJson, WhatIsNotADayrollBulletin) {
  TempDir dir;
  e2e::WriteBoard(dir.path, "08:12 SUSAN KLEIN [44] - RIVERTON, WY at 14400 bps 03/02/93\r\n");
  ASSERT_EQ(e2e::RunDayrollIn(dir.path, {"BULLETIN.BBS"}).exit_code, 0);
  const std::string bulletin = ReadFile(dir.path / "BULLETIN.BBS");
  const std::size_t footer = bulletin.find("@1E@\xc9", 10);
  ASSERT_NE(footer, std::string::npos);
  const std::size_t row = bulletin.find("@0C@");
  std::string wrong_count = bulletin;
  wrong_count.replace(wrong_count.find("  1 @6A@Calls For"), 3, "  2");
  const std::pair<std::string, std::string> files[] = {
      {"EMPTY.BBS", ""},
      {"WELCOME.BBS", "@CLS@@1E@Welcome to the board\r\n@PAUSE@\r\n"},
      {"CUT.BBS", bulletin.substr(0, footer)},                     // no footer
      {"CUTROW.BBS", bulletin.substr(0, row + 30)},                // cut in a row
      {"HALF.BBS", bulletin.substr(0, bulletin.size() - 12)},      // cut in the footer
      {"MORE.BBS", bulletin + "@0F@and more\r\n"},                 // something after it
      {"COUNT.BBS", wrong_count},                                  // a footer for other rows
      {"ROW.BBS", bulletin.substr(0, row) + "@0C@a caller typed @0D@ here\r\n" + bulletin.substr(row)},
      {"LONG.BBS", bulletin.substr(0, row) + std::string(300, 'x') + "\r\n" + bulletin.substr(footer)},
  };
  for (const auto& [name, bytes] : files) {
    WriteFile(dir.path / name, bytes);
    Finished f = RunCommand(dir.path, {ViewBinary(), "--json", name});
    EXPECT_EQ(f.exit_code, 1) << name;
    EXPECT_EQ(f.err, "dayroll-view: " + name + ": not a dayroll bulletin\n") << name;
  }
  std::filesystem::create_directory(dir.path / "folder");
  const std::pair<std::string, std::string> unreadable[] = {{"missing", "No such file or directory"},
                                                            {"folder", "Is a directory"}};
  for (const auto& [name, reason] : unreadable) {
    Finished f = RunCommand(dir.path, {ViewBinary(), "--json", name});
    EXPECT_EQ(f.exit_code, 1) << name;
    EXPECT_EQ(f.err, "dayroll-view: " + name + ": " + reason + "\n") << name;
    EXPECT_EQ(f.out, "") << name;
  }
  const std::string more = "\nTry 'dayroll-view --help' for more information.\n";
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--json", "BULLETIN.BBS", "BULLETIN.BBS"}, "dayroll-view: option '--json' takes one FILE" + more},
      {{"--json", "--html", "BULLETIN.BBS"}, "dayroll-view: options '--json' and '--html' cannot be used together" + more},
      {{"--json", "--title=T", "BULLETIN.BBS"}, "dayroll-view: option '--title' needs --html or --ansi" + more},
  };
  for (const auto& [args, err] : refused) {
    std::vector<std::string> argv = {ViewBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    Finished f = RunCommand(dir.path, argv);
    EXPECT_EQ(f.exit_code, 1);
    EXPECT_EQ(f.err, err);
  }
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  Finished f = RunToFd(dir.path, {ViewBinary(), "--json", "BULLETIN.BBS"}, full);
  close(full);
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err, "dayroll-view: standard output: No space left on device\n");
}

}  // namespace
