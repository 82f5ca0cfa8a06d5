// dayroll's display in a real terminal emulator: the binary runs in a tmux
// pane of its own, its activity log is a FIFO fed from here so the run can
// be held on the status screen, and each check reads the pane back cell by
// cell with its colours.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/ansi_reader.h"
#include "support/e2e.h"
#include "terminal/tmux_screen.h"

namespace {

using term::CellAt;
using term::RowText;
using term::Screen;

// ---------------------------------------------------------------------------
// What the screen should show.

constexpr int kAny = -100;  // a colour the check leaves alone

// The 80x25 console; a terminal may show less of it, or more around it.
struct Expected {
  std::string glyph[25][80];
  int fg[25][80];
  int bg[25][80];
  std::string outside = " ";  // what the terminal's cells beyond the console hold, uncoloured
};

std::vector<std::string> Glyphs(std::string_view utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = ansi::Utf8Length(static_cast<unsigned char>(utf8[i]));
    out.emplace_back(utf8.substr(i, len));
    i += len;
  }
  return out;
}

std::string Repeat(std::string_view glyph, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += glyph;
  return out;
}

void Put(Expected& e, int column, int row, std::string_view text, int fg, int bg) {
  for (const std::string& g : Glyphs(text)) {
    if (column >= 1 && column <= 80 && row >= 1 && row <= 25) {
      e.glyph[row - 1][column - 1] = g;
      e.fg[row - 1][column - 1] = fg;
      e.bg[row - 1][column - 1] = bg;
    }
    ++column;
  }
}

// Sets only the characters, keeping the colours already expected there.
void PutText(Expected& e, int column, int row, std::string_view text) {
  for (const std::string& g : Glyphs(text)) {
    if (column >= 1 && column <= 80) e.glyph[row - 1][column - 1] = g;
    ++column;
  }
}

Expected Blank(int fg, int bg) {
  Expected e;
  for (int y = 1; y <= 25; ++y) Put(e, 1, y, std::string(80, ' '), fg, bg);
  return e;
}

std::string Colour(int c) { return c == term::kDefaultColour ? "default" : std::to_string(c); }

// Every cell of the console that the terminal has room for must match; the
// terminal's cells beyond the console keep what they held (blank unless the
// test filled them), uncoloured.
std::string Differences(const Screen& s, const Expected& e) {
  std::string out;
  int count = 0;
  auto report = [&](int x, int y, const std::string& what) {
    if (++count <= 12) out += "  (" + std::to_string(x) + "," + std::to_string(y) + ") " + what + "\n";
  };
  for (int y = 1; y <= s.rows; ++y) {
    for (int x = 1; x <= s.columns; ++x) {
      const term::ScreenCell& c = CellAt(s, x, y);
      if (x > 80 || y > 25) {
        if (c.glyph != e.outside || c.bg != term::kDefaultColour) {
          report(x, y, "outside the console: '" + c.glyph + "' bg " + Colour(c.bg));
        }
        continue;
      }
      const std::string& want = e.glyph[y - 1][x - 1];
      int fg = e.fg[y - 1][x - 1], bg = e.bg[y - 1][x - 1];
      if (c.glyph != want) report(x, y, "'" + c.glyph + "' instead of '" + want + "'");
      if (fg != kAny && c.fg != fg) report(x, y, "fg " + Colour(c.fg) + " instead of " + Colour(fg));
      if (bg != kAny && c.bg != bg) report(x, y, "bg " + Colour(c.bg) + " instead of " + Colour(bg));
    }
  }
  if (count > 12) out += "  ... " + std::to_string(count - 12) + " more\n";
  return out;
}

std::string Trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The title: light grey on black, the name on rows 10 and 15 from column 34,
// a credit centred on row 12, all three in white.
Expected TitleScreen(const Screen& seen) {
  Expected e = Blank(term::kAnsiGrey, term::kAnsiBlack);
  Put(e, 34, 10, "Dayroll v1.1", term::kAnsiWhite, term::kAnsiBlack);
  Put(e, 34, 15, "Dayroll v1.1", term::kAnsiWhite, term::kAnsiBlack);
  // The credit's wording is the program's own; where it stands is checked.
  std::string row = RowText(seen, 12, 1, seen.columns < 80 ? seen.columns : 80);
  std::string credit = Trim(row);
  if (credit.empty()) {
    PutText(e, 1, 12, "(a credit)");
  } else if (seen.columns >= 80) {
    Put(e, 40 - static_cast<int>(Glyphs(credit).size()) / 2, 12, credit, term::kAnsiWhite, term::kAnsiBlack);
  } else {
    // Clipped: where it starts is all that can be seen.
    int start = static_cast<int>(Glyphs(row.substr(0, row.find_first_not_of(' '))).size()) + 1;
    Put(e, start, 12, credit, term::kAnsiWhite, term::kAnsiBlack);
  }
  return e;
}

bool ClockLooksRight(const std::string& text) {
  static const std::regex clock(R"([0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9][0-9])");
  return std::regex_match(text, clock);
}

// The status screen with `top` and `bottom` in the progress window. The
// clock and the two bars' credits are taken from the screen once they
// have been found well formed.
Expected StatusScreen(const Screen& seen, const std::string& top, const std::string& bottom) {
  const int white = term::kAnsiWhite, black = term::kAnsiBlack;
  const int blue = term::kAnsiBlue, red = term::kAnsiRed;
  const std::string shade = "░";
  Expected e = Blank(kAny, black);  // row 25 stays blank
  for (int y = 1; y <= 24; ++y) PutText(e, 1, y, Repeat(shade, 80));

  for (int y : {1, 22}) {
    Put(e, 1, y, "╔" + Repeat("═", 78) + "╗", white, blue);
    Put(e, 1, y + 1, "║" + std::string(78, ' ') + "║", white, blue);
    Put(e, 1, y + 2, "╚" + Repeat("═", 78) + "╝", white, blue);
  }
  PutText(e, 2, 2, "Direrari version 1.1");
  int right = seen.columns < 79 ? seen.columns : 79;
  std::string credit = RowText(seen, 2, 22, right);
  // The bars' credits are the program's own wording; a missing one fails.
  if (seen.columns < 80 || (!Trim(credit).empty() && credit.front() == ' ' && credit.back() != ' ')) {
    PutText(e, 22, 2, credit);  // right-aligned, ending in column 79
  } else {
    PutText(e, 60, 2, "(a credit)");
  }
  std::string bar = RowText(seen, 23, 2, right);
  PutText(e, 2, 23, std::regex_search(bar, std::regex("^[A-Za-z]")) ? bar : "(a credit)");

  Put(e, 20, 8, "╔" + Repeat("═", 39) + "╗", white, red);
  Put(e, 20, 9, "║        It is now  ", white, red);
  std::string clock = RowText(seen, 9, 40, 50);
  Put(e, 40, 9, ClockLooksRight(clock) ? clock : "HH:MM:SS.hh", white, red);
  Put(e, 51, 9, "         ║", white, red);
  Put(e, 20, 10, "║         Parsing Activity.log          ║", white, red);
  Put(e, 20, 11, "╚" + Repeat("═", 39) + "╝", white, red);

  auto window_row = [](const std::string& text) {
    std::string row = text;
    row.append(static_cast<std::size_t>(51 - static_cast<int>(Glyphs(text).size())), ' ');
    return "│" + row + "│";
  };
  Put(e, 14, 13, "┌" + Repeat("─", 51) + "┐", white, black);
  Put(e, 14, 14, window_row(top), white, black);
  Put(e, 14, 15, window_row(bottom), white, black);
  Put(e, 14, 16, "└" + Repeat("─", 51) + "┘", white, black);
  return e;
}

// The closing screen: all blank, white on black; the wrapper's "END" shows
// where the cursor was left and in what colours the next output comes.
Expected ClosingScreen(int end_row) {
  Expected e = Blank(term::kAnsiWhite, term::kAnsiBlack);
  Put(e, 1, end_row, "END", term::kDefaultColour, term::kDefaultColour);
  return e;
}

// ---------------------------------------------------------------------------
// A run of dayroll in its own tmux server.

// Runs dayroll, then records how it ended and prints "END" where the
// terminal's cursor was left, as a shell prompt would; then keeps the pane
// alive so the screen and the cursor can still be read (a dead pane's
// cursor is always hidden by tmux). The trap keeps this shell alive
// through a Ctrl-C meant for dayroll; dayroll gets SIGINT's default. The
// shell's own messages ("Terminated") are not part of the screen: its
// stderr is /dev/null, and only dayroll's is the terminal.
constexpr char kWrapper[] = R"(d=$1; shift
trap : INT
exec 9>&2 2>/dev/null
stty -g > "$d/stty.before"
if [ -f "$d/prefill" ]; then cat "$d/prefill"; fi
sh -c 'exec 2>&9 9>&-; exec "$@"' sh "$@"
rc=$?
exec 9>&-
stty -g > "$d/stty.after"
printf END
echo "$rc" > "$d/status.part"
mv "$d/status.part" "$d/status"
exec sleep 3600
)";

struct TerminalRun {
  TerminalRun() : pane(temp.path / "tmux.sock") {}
  ~TerminalRun() {
    if (writer >= 0) close(writer);
  }
  e2e::TempDir temp;
  term::TmuxPane pane;
  int writer = -1;
  std::filesystem::path Board() const { return temp.path / "board"; }
};

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m/%d/%y", &local);
  return text;
}

// Lines are dated when written; a run that starts in the last minute of the
// day waits for the next, so no line changes day on the way.
void StayClearOfMidnight() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int left = 86400 - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  if (left <= 60) std::this_thread::sleep_for(std::chrono::seconds(left + 1));
}

std::string CallerLine(const std::string& leading) { return leading + " at 14400 bps " + Today() + "\r\n"; }

void Launch(TerminalRun& r, int columns, int rows, const std::string& prefill = "") {
  StayClearOfMidnight();
  std::filesystem::create_directory(r.Board());
  e2e::WriteFile(r.Board() / "dayroll.cfg", "ACT.LOG\r\nTEST BBS\r\n");
  ASSERT_EQ(mkfifo((r.Board() / "ACT.LOG").c_str(), 0600), 0);
  if (!prefill.empty()) e2e::WriteFile(r.temp.path / "prefill", prefill);
  term::StartPane(r.pane, r.Board(), columns, rows,
                  {"/bin/sh", "-c", kWrapper, "sh", r.temp.path.string(), e2e::DayrollBinary(), "BULLETIN.BBS"});
}

// Opens the log FIFO once dayroll has opened it for reading (after the title).
void OpenLog(TerminalRun& r) {
  std::string path = (r.Board() / "ACT.LOG").string();
  bool opened = term::WaitUntil([&] {
    r.writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return r.writer >= 0;
  });
  ASSERT_TRUE(opened) << "dayroll never opened its activity log";
  fcntl(r.writer, F_SETFL, fcntl(r.writer, F_GETFL) & ~O_NONBLOCK);
}

void WriteLog(TerminalRun& r, const std::string& bytes) {
  ASSERT_EQ(write(r.writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void CloseLog(TerminalRun& r) {
  close(r.writer);
  r.writer = -1;
}

std::optional<int> ExitStatus(const TerminalRun& r) {
  std::filesystem::path status = r.temp.path / "status";
  if (!std::filesystem::exists(status)) return std::nullopt;
  return std::stoi(e2e::ReadFile(status));
}

int WaitForExit(const TerminalRun& r) {
  term::WaitUntil([&] { return ExitStatus(r).has_value(); });
  return ExitStatus(r).value_or(-1);
}

// Waits for the pane to show `want` (whose variable parts come from the
// screen itself) and reports what differs if it never does.
Screen ExpectScreen(const TerminalRun& r, const std::function<Expected(const Screen&)>& want, const char* what) {
  bool ok = false;
  Screen s = term::WaitForScreen(r.pane, [&](const Screen& seen) { return Differences(seen, want(seen)).empty(); }, ok);
  EXPECT_TRUE(ok) << what << " differs:\n" << Differences(s, want(s)) << term::Dump(s);
  return s;
}

void ExpectTerminalGivenBack(const TerminalRun& r) {
  EXPECT_EQ(term::Display(r.pane, "#{cursor_flag}"), "1") << "cursor still hidden";
  EXPECT_EQ(e2e::ReadFile(r.temp.path / "stty.after"), e2e::ReadFile(r.temp.path / "stty.before"))
      << "terminal modes (echo) not restored";
}

const std::string kJane = "10:15 JANE DOE [12] - SPRINGFIELD, IL";
const std::string kJohn = "10:16 JOHN ROE [3] - SHELBYVILLE, IL";
const std::string kMary = "10:17 MARY POE [7] - OGDENVILLE, IL";

// ---------------------------------------------------------------------------

TEST(Terminal, WholeRunAsTheSysopSeesIt) {
  TerminalRun r;
  auto started = term::Clock::now();
  ASSERT_NO_FATAL_FAILURE(Launch(r, 80, 25));
  std::string title_before = term::Display(r.pane, "#{pane_title}");

  // The title stays up until the log is opened: the FIFO holds the run there.
  ExpectScreen(r, TitleScreen, "the title");
  EXPECT_EQ(term::Display(r.pane, "#{cursor_flag}"), "1");

  ASSERT_NO_FATAL_FAILURE(OpenLog(r));
  // The log is opened only once the title has had its 1.5 seconds.
  EXPECT_GE(term::Clock::now() - started, std::chrono::milliseconds(1500));
  Screen s = ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, "", ""); }, "the empty status screen");
  EXPECT_TRUE(ClockLooksRight(RowText(s, 9, 40, 50))) << RowText(s, 9);
  EXPECT_EQ(term::Display(r.pane, "#{cursor_flag}"), "0") << "cursor shown over the status screen";

  WriteLog(r, CallerLine(kJane));
  ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJane, ""); }, "the first echo");
  // Lines of other days are passed over without a trace.
  WriteLog(r, "09:00 OLD CALLER [1] - NOWHERE, IL at 2400 bps 01/01/80\r\n");
  WriteLog(r, CallerLine(kJohn));
  ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJohn, ""); }, "the second echo");
  WriteLog(r, CallerLine(kMary));
  ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kMary, ""); }, "the third echo");
  EXPECT_EQ(term::Display(r.pane, "#{cursor_flag}"), "0");

  CloseLog(r);
  EXPECT_EQ(WaitForExit(r), 0);
  ExpectScreen(r, [](const Screen&) { return ClosingScreen(1); }, "the closing screen");
  ExpectTerminalGivenBack(r);
  EXPECT_EQ(term::Display(r.pane, "#{pane_title}"), title_before);
  EXPECT_EQ(term::Display(r.pane, "#{window_bell_flag}"), "0") << "a bell nobody asked for";
  std::string bulletin = e2e::ReadFile(r.Board() / "BULLETIN.BBS");
  EXPECT_NE(bulletin.find("JOHN ROE"), std::string::npos) << "the run did not get through the log";
}

// A break or a kill during the scan leaves the status screen up and gives
// the terminal back below it.
TEST(Terminal, InterruptedScanLeavesTheStatusScreen) {
  struct Case {
    const char* name;
    bool ctrl_c;  // else SIGTERM
    int status;
    std::string window_top, window_bottom;
  } cases[] = {
      // "^C", "Program Halted!" and "Exit Code = 255" scroll through the
      // two rows: the last is what stays. A "^C" echoed by the terminal
      // itself would stand where the cursor was, after the echo.
      {"Ctrl-C", true, 255, "Exit Code = 255", ""},
      {"SIGTERM", false, 128 + SIGTERM, kJane, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun r;
    ASSERT_NO_FATAL_FAILURE(Launch(r, 80, 25));
    ASSERT_NO_FATAL_FAILURE(OpenLog(r));
    WriteLog(r, CallerLine("10:14 FIRST CALLER [1] - A TOWN, IL"));
    WriteLog(r, CallerLine(kJane));
    ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJane, ""); }, "the echo");
    if (c.ctrl_c) {
      term::Tmux(r.pane, {"send-keys", "-t", "dr", "C-c"});
    } else {
      pid_t shell = static_cast<pid_t>(std::stol(term::Display(r.pane, "#{pane_pid}")));
      pid_t dayroll = term::ChildOf(shell);
      ASSERT_GT(dayroll, 0);
      kill(dayroll, SIGTERM);
    }
    EXPECT_EQ(WaitForExit(r), c.status);
    ExpectScreen(
        r,
        [&](const Screen& seen) {
          Expected e = StatusScreen(seen, c.window_top, c.window_bottom);
          Put(e, 1, 25, "END", term::kDefaultColour, term::kDefaultColour);
          return e;
        },
        "the status screen after the interruption");
    ExpectTerminalGivenBack(r);
  }
}

// Any signal whose default ends the process, and an abort, gives the
// terminal back first (modes, cursor, autowrap, colours) and still ends the
// run as that signal would.
TEST(Terminal, EveryEndingSignalGivesTheTerminalBack) {
  struct Case {
    const char* name;
    int signal;
  } cases[] = {{"SIGUSR1", SIGUSR1}, {"SIGALRM", SIGALRM}, {"SIGXCPU", SIGXCPU},
               {"SIGVTALRM", SIGVTALRM}, {"SIGABRT", SIGABRT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun r;
    ASSERT_NO_FATAL_FAILURE(Launch(r, 80, 25));
    ASSERT_NO_FATAL_FAILURE(OpenLog(r));
    WriteLog(r, CallerLine(kJane));
    ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJane, ""); }, "the echo");
    ASSERT_EQ(term::Display(r.pane, "#{wrap_flag}"), "0") << "autowrap on while drawing";
    pid_t shell = static_cast<pid_t>(std::stol(term::Display(r.pane, "#{pane_pid}")));
    pid_t dayroll = term::ChildOf(shell);
    ASSERT_GT(dayroll, 0);
    kill(dayroll, c.signal);
    EXPECT_EQ(WaitForExit(r), 128 + c.signal);
    ExpectScreen(
        r,
        [&](const Screen& seen) {
          Expected e = StatusScreen(seen, kJane, "");
          Put(e, 1, 25, "END", term::kDefaultColour, term::kDefaultColour);
          return e;
        },
        "the status screen after the signal");
    ExpectTerminalGivenBack(r);
    EXPECT_EQ(term::Display(r.pane, "#{wrap_flag}"), "1") << "autowrap left off";
  }
}

// Ctrl-Z during the scan in an interactive shell: dayroll stops with the
// cursor shown and the terminal's modes put back; `fg` (straight away, or
// after `bg` and the shell writing on the screen) takes the terminal again,
// the screen is drawn anew and the scan goes on.
TEST(Terminal, CtrlZAndFgDuringTheScan) {
  const std::vector<std::string> resumes[] = {{"fg"}, {"clear; bg", "fg"}};
  for (const std::vector<std::string>& commands : resumes) {
    SCOPED_TRACE(commands.front());
    TerminalRun r;
    StayClearOfMidnight();
    std::filesystem::create_directory(r.Board());
    e2e::WriteFile(r.Board() / "dayroll.cfg", "ACT.LOG\r\nTEST BBS\r\n");
    ASSERT_EQ(mkfifo((r.Board() / "ACT.LOG").c_str(), 0600), 0);
    term::StartPane(r.pane, r.Board(), 80, 25, {"env", "PS1=$ ", "bash", "--norc", "--noprofile", "-i"});
    pid_t shell = static_cast<pid_t>(std::stol(term::Display(r.pane, "#{pane_pid}")));
    ASSERT_TRUE(term::WaitUntil([&] { return RowText(term::Capture(r.pane), 1).rfind("$", 0) == 0; }));
    term::Tmux(r.pane, {"send-keys", "-t", "dr", e2e::DayrollBinary() + " BULLETIN.BBS", "Enter"});
    ASSERT_NO_FATAL_FAILURE(OpenLog(r));
    WriteLog(r, CallerLine(kJane));
    ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJane, ""); }, "the first echo");
    pid_t dayroll = term::ChildOf(shell);
    ASSERT_GT(dayroll, 0);
    auto state = [&] {
      std::string stat = e2e::ReadFile("/proc/" + std::to_string(dayroll) + "/stat");
      std::size_t paren = stat.rfind(')');
      return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
    };

    term::Tmux(r.pane, {"send-keys", "-t", "dr", "C-z"});
    ASSERT_TRUE(term::WaitUntil([&] { return state() == 'T'; })) << "not stopped: " << state();
    ASSERT_TRUE(term::WaitUntil([&] { return term::Display(r.pane, "#{cursor_flag}") == "1"; }))
        << "cursor left hidden for the shell";

    for (const std::string& command : commands) {
      term::Tmux(r.pane, {"send-keys", "-t", "dr", command, "Enter"});
      ASSERT_TRUE(term::WaitUntil([&] { return state() != 'T'; }));
    }
    if (commands.size() > 1) {
      // A running job brought back gets no SIGCONT: dayroll sees it at its
      // next drawing, which must come after the shell has printed the job.
      ASSERT_TRUE(term::WaitUntil([&] {
        Screen s = term::Capture(r.pane);
        for (int row = 1; row <= 25; ++row) {
          if (RowText(s, row).find("BULLETIN.BBS") != std::string::npos) return true;
        }
        return false;
      })) << "the shell never printed the job it brought back";
    }
    WriteLog(r, CallerLine(kJohn));
    ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJohn, ""); }, "the echo after fg");
    EXPECT_EQ(term::Display(r.pane, "#{cursor_flag}"), "0") << "cursor shown over the status screen after fg";
    CloseLog(r);
    EXPECT_TRUE(term::WaitUntil([&] { return state() == '?'; })) << "dayroll did not end";
  }
}

// Control bytes from the log are shown as their PC glyphs: nothing in the
// log can drive the terminal. Only bell, backspace and line feed act, on
// the console itself.
TEST(Terminal, EscapeSequencesInTheLogAreShownNotObeyed) {
  TerminalRun r;
  ASSERT_NO_FATAL_FAILURE(Launch(r, 80, 25));
  std::string title_before = term::Display(r.pane, "#{pane_title}");
  ASSERT_NO_FATAL_FAILURE(OpenLog(r));
  ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, "", ""); }, "the status screen");
  ASSERT_EQ(term::Display(r.pane, "#{window_bell_flag}"), "0");

  const std::string hostile =
      "10:15 \x1b[2J\x1b]0;OWNED\a\x1b[10;10H\x1b[?25h\x1b" "c\x9b" "2J\x01\x0e\x7f" "AB\b" "C";
  WriteLog(r, CallerLine(hostile));
  const std::string shown = "10:15 ←[2J←]0;OWNED←[10;10H←[?25h←c¢2J☺♫⌂AC";
  ExpectScreen(r, [&](const Screen& seen) { return StatusScreen(seen, shown, ""); }, "the escapes line");
  EXPECT_EQ(term::Display(r.pane, "#{pane_title}"), title_before) << "the log set the terminal's title";
  EXPECT_EQ(term::Display(r.pane, "#{cursor_flag}"), "0") << "the log showed the cursor";
  EXPECT_EQ(term::Display(r.pane, "#{window_bell_flag}"), "1") << "the bell did not ring";

  // A lone LF goes down a row and keeps the column; the echo's own line
  // break then scrolls what was above it away.
  WriteLog(r, CallerLine("10:16 UPPER\nLOWER"));
  ExpectScreen(r, [&](const Screen& seen) { return StatusScreen(seen, "           LOWER", ""); }, "the line feed");

  CloseLog(r);
  EXPECT_EQ(WaitForExit(r), 0);
  ExpectScreen(r, [](const Screen&) { return ClosingScreen(1); }, "the closing screen");
}

std::string Prefill(int columns, int rows) {
  std::string out;
  for (int y = 1; y <= rows; ++y) out += "\x1b[" + std::to_string(y) + ";1H" + std::string(columns, '#');
  return out;
}

// Sizes other than 80x25: a smaller terminal shows the top left of the
// console and never scrolls; a larger one keeps what it showed beyond the
// console's 80x25 cells.
TEST(Terminal, OtherTerminalSizes) {
  struct Case {
    int columns, rows;
    bool prefilled;
  } cases[] = {{60, 20, false}, {100, 30, true}, {80, 25, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + (c.prefilled ? " prefilled" : ""));
    TerminalRun r;
    ASSERT_NO_FATAL_FAILURE(Launch(r, c.columns, c.rows, c.prefilled ? Prefill(c.columns, c.rows) : ""));
    const std::string outside = c.prefilled ? "#" : " ";
    auto keeping = [&](Expected e) {
      e.outside = outside;
      return e;
    };
    ExpectScreen(r, [&](const Screen& seen) { return keeping(TitleScreen(seen)); }, "the title");
    ASSERT_NO_FATAL_FAILURE(OpenLog(r));
    WriteLog(r, CallerLine(kJane));
    ExpectScreen(r, [&](const Screen& seen) { return keeping(StatusScreen(seen, kJane, "")); }, "the status screen");
    CloseLog(r);
    EXPECT_EQ(WaitForExit(r), 0);
    ExpectScreen(r, [&](const Screen&) { return keeping(ClosingScreen(1)); }, "the closing screen");
    ExpectTerminalGivenBack(r);
  }
}

// Resized while the status screen is up: the next update draws the whole
// console again for the new size.
TEST(Terminal, ResizedDuringTheScan) {
  TerminalRun r;
  ASSERT_NO_FATAL_FAILURE(Launch(r, 80, 25));
  ASSERT_NO_FATAL_FAILURE(OpenLog(r));
  WriteLog(r, CallerLine(kJane));
  ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJane, ""); }, "the status screen");

  term::Resize(r.pane, 60, 20);
  WriteLog(r, CallerLine(kJohn));
  ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJohn, ""); }, "the status screen at 60x20");

  term::Resize(r.pane, 100, 30);
  WriteLog(r, CallerLine(kMary));
  ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kMary, ""); }, "the status screen at 100x30");

  term::Resize(r.pane, 80, 25);
  WriteLog(r, CallerLine(kJane));
  ExpectScreen(r, [](const Screen& seen) { return StatusScreen(seen, kJane, ""); }, "the status screen at 80x25");

  CloseLog(r);
  EXPECT_EQ(WaitForExit(r), 0);
  ExpectScreen(r, [](const Screen&) { return ClosingScreen(1); }, "the closing screen");
}

// The reader of tmux's captures, on bytes tmux 3.3 wrote for a known screen:
// its SGR runs on across lines, bold grey is reported as 1;37, and cells
// past a line's last write are not reported at all.
TEST(TmuxCapture, CellsAndColours) {
  const std::string capture =
      "\x1b[37m\x1b[40mab\x1b[97m\x1b[44mCD  \x1b[31m\x1b[41m  \n"
      "\x1b[39m\x1b[40m    \x1b[1m\x1b[37mX\x1b[0m\x1b[94m\x1b[40m\xe2\x96\x91\x1b[39m\x1b[49mZ\n\n";
  Screen s = term::ParseCapture(capture, 12, 3);
  EXPECT_EQ(RowText(s, 1), "abCD        ");
  EXPECT_EQ(RowText(s, 2), "    X░Z     ");
  EXPECT_EQ(CellAt(s, 1, 1).fg, term::kAnsiGrey);
  EXPECT_EQ(CellAt(s, 1, 1).bg, term::kAnsiBlack);
  EXPECT_EQ(CellAt(s, 3, 1).fg, term::kAnsiWhite);
  EXPECT_EQ(CellAt(s, 3, 1).bg, term::kAnsiBlue);
  EXPECT_EQ(CellAt(s, 7, 1).bg, term::kAnsiRed);
  EXPECT_TRUE(CellAt(s, 8, 1).written);
  EXPECT_FALSE(CellAt(s, 9, 1).written);
  EXPECT_EQ(CellAt(s, 9, 1).bg, term::kDefaultColour);
  EXPECT_EQ(CellAt(s, 1, 2).fg, term::kDefaultColour);  // 39 from the line before
  EXPECT_EQ(CellAt(s, 1, 2).bg, term::kAnsiBlack);
  EXPECT_EQ(CellAt(s, 5, 2).fg, term::kAnsiWhite);  // 1;37
  EXPECT_EQ(CellAt(s, 6, 2).fg, 12);                // 94 after a reset
  EXPECT_EQ(CellAt(s, 7, 2).fg, term::kDefaultColour);
  EXPECT_EQ(CellAt(s, 7, 2).bg, term::kDefaultColour);
  EXPECT_FALSE(CellAt(s, 1, 3).written);
}

}  // namespace

// The form the tests that are not C++ read a screen in: a row's written
// cells, a tab, a foreground and background digit per cell.
TEST(TmuxCapture, TheFormOtherTestsRead) {
  const std::string capture = "\x1b[1;33;44mHi\x1b[0m t\x1b[38;5;200mX\x1b[0;97;41m\xe2\x96\x91\n\n";
  EXPECT_EQ(term::ScreenForm(term::ParseCapture(capture, 6, 3)), "Hi tX░\tb4b4----?-f1\n\t\n\t\n");
}

// dayroll_test_tmux_screen, as the scripts drive it: start a command, wait
// for a text, type, wait for the end and its exit code, read the screen.
TEST(TmuxScreenTool, DrivesAPaneAndReadsItBack) {
  const std::string tool = DAYROLL_TEST_TMUX_SCREEN_BINARY;
  e2e::TempDir dir;
  const std::string socket = (dir.path / "tmux.sock").string();
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), socket);
    return term::RunCommand(tool, args);
  };
  term::CommandResult r =
      run({"start", dir.path.string(), "sh", "-c", "echo ready; read x; printf '\\033[31m%s' \"$x\"; exit 3"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run({"show", "ready"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "ready\t----------");
  EXPECT_EQ(run({"keys", "yes", "Enter"}).status, 0);
  r = run({"end"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "3\n");
  r = run({"show"});
  std::vector<std::string> rows;
  for (std::size_t from = 0, to; (to = r.out.find('\n', from)) != std::string::npos; from = to + 1) {
    rows.push_back(r.out.substr(from, to - from));
  }
  ASSERT_EQ(rows.size(), 25u) << r.out;
  EXPECT_EQ(rows[1], "yes\t------");  // the typing, echoed
  EXPECT_EQ(rows[2], "yes\t1-1-1-");
  EXPECT_EQ(run({"stop"}).status, 0);
  r = run({"show"});
  EXPECT_EQ(r.status, 1) << "no server to read";
  EXPECT_NE(r.err.find("dayroll_test_tmux_screen: "), std::string::npos) << r.err;
}
