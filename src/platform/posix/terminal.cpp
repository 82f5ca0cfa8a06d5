// The console on POSIX, and the only place that knows escape codes: keeps a
// real terminal in step with the console grid, writes plain lines when
// output is not a terminal, watches for the user's break, and puts the
// terminal back the way the sysop had it at every end of the run.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/platform.h"
#include "platform/posix/ansi.h"
#include "platform/posix/cp437.h"
#include "platform/posix/posix.h"
#include "screen/console.h"

namespace {

// What the terminal is known to show, so only changed cells are sent.
struct TerminalView {
  int fd = 1;
  int columns = kScreenColumns;  // terminal size; cells beyond it are clipped
  int rows = kScreenRows;
  bool known = false;            // false: send every cell again
  Cell shown[kScreenRows][kScreenColumns]{};
  bool cursor_shown = true;
  int shown_x = -1, shown_y = -1;  // where the terminal's cursor is, screen coordinates
  int sent_attribute = -1;       // attribute of the last SGR sent, -1 unknown
  bool broken = false;           // a write failed: the console is no longer shown
};

struct PlainView {
  int fd = 1;
  std::string pending;   // finished lines, UTF-8, not yet written
  bool broken = false;
};

Console* g_console = nullptr;
TerminalView g_view;
PlainView g_plain;
int g_ending_code = 0;
void (*g_exit_hooks[4])() = {};
int g_exit_hook_count = 0;

volatile std::sig_atomic_t g_break = 0;
int g_break_wake[2] = {-1, -1};

void OpenBreakWake() {
  if (g_break_wake[0] < 0 && pipe2(g_break_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_break_wake[0] = g_break_wake[1] = -1;
  }
}

void WakeOnBreak() {
  if (g_break_wake[1] < 0) return;
  int saved = errno;
  ssize_t ignored = write(g_break_wake[1], "", 1);
  (void)ignored;
  errno = saved;
}

void DrainBreakWake() {
  if (g_break_wake[0] < 0) return;
  char drain[64];
  while (read(g_break_wake[0], drain, sizeof drain) > 0) {
  }
}

termios g_saved_termios{};
// What to put in force when the terminal is taken (again): the sysop's own
// settings with echo off at first; after a stop, whatever was in force then
// (a key-at-a-time pause, say).
termios g_taken_termios{};
volatile std::sig_atomic_t g_termios_saved = 0;
volatile std::sig_atomic_t g_termios_changed = 0;  // echo is off: put it back at the end
volatile std::sig_atomic_t g_terminal_active = 0;
volatile std::sig_atomic_t g_resized = 0;
// Where the cursor goes when the run ends with the status screen up (its
// progress window set): the first column of the last row shown, so the
// shell's prompt lands below the screen and not on its frame. 0: stay.
volatile std::sig_atomic_t g_park_row = 0;
volatile std::sig_atomic_t g_park_scrolls = 0;

// Colours reset, cursor shown, line wrap back on.
constexpr char kRestore[] = "\x1b[0m\x1b[?25h\x1b[?7h";

// PC colour order is blue-green-red; ANSI's is red-green-blue.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void QuerySize(TerminalView& t) {
  winsize ws{};
  if (ioctl(t.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    t.columns = ws.ws_col;
    t.rows = ws.ws_row;
  } else {
    t.columns = kScreenColumns;
    t.rows = kScreenRows;
  }
}

void AppendNumber(std::string& out, int n) {
  char buf[16];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out.push_back(buf[--len]);
}

void AppendMove(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendNumber(out, row);
  out.push_back(';');
  AppendNumber(out, column);
  out.push_back('H');
}


// Async-signal-safe: a local buffer, write and tcsetattr only. The flag is
// cleared last, so a signal that lands during the restore still restores.
void RestoreTerminalNow() {
  if (!g_terminal_active) return;
  char out[40 + sizeof kRestore];
  std::size_t len = 0;
  if (int row = g_park_row; row > 0) {
    char digits[8];
    int n = 0;
    for (; row > 0 && n < 8; row /= 10) digits[n++] = static_cast<char>('0' + row % 10);
    out[len++] = '\x1b';
    out[len++] = '[';
    while (n > 0) out[len++] = digits[--n];
    for (char ch : {';', '1', 'H'}) out[len++] = ch;
    // On a terminal of fewer than 25 rows that last row is not blank: the
    // prompt gets a fresh line below it.
    if (g_park_scrolls) {
      out[len++] = '\r';
      out[len++] = '\n';
    }
  }
  std::memcpy(out + len, kRestore, sizeof kRestore - 1);
  len += sizeof kRestore - 1;
  ssize_t ignored = write(STDOUT_FILENO, out, len);
  (void)ignored;
  if (g_termios_changed) tcsetattr(STDOUT_FILENO, TCSANOW, &g_saved_termios);
  g_termios_changed = 0;
  g_terminal_active = 0;
}

bool InForeground() { return tcgetpgrp(STDOUT_FILENO) == getpgrp(); }

// The terminal's settings for the run (g_taken_termios) and no autowrap (the
// last column never scrolls). Settings only in the foreground: from the
// background tcsetattr would stop the process.
void TakeTerminal() {
  if (g_termios_saved && InForeground() && tcsetattr(STDOUT_FILENO, TCSANOW, &g_taken_termios) == 0) {
    g_termios_changed = 1;
  }
  ssize_t ignored = write(STDOUT_FILENO, "\x1b[?7l", 5);
  (void)ignored;
  g_terminal_active = 1;
}

void OnBreak(int) {
  g_break = 1;
  WakeOnBreak();
}
void OnResize(int) { g_resized = 1; }

void OnFatalSignal(int sig) {
  RestoreTerminalNow();
  signal(sig, SIG_DFL);
  raise(sig);
}

void Install(int sig, void (*handler)(int));

// Ctrl-Z: the shell gets its terminal back while dayroll is stopped; on
// continuing, the terminal is taken again and the screen drawn anew.
void OnStop(int) {
  int saved = errno;
  bool active = g_terminal_active;
  termios now{};
  if (g_termios_changed && tcgetattr(STDOUT_FILENO, &now) == 0) g_taken_termios = now;
  RestoreTerminalNow();
  signal(SIGTSTP, SIG_DFL);
  // SIGTSTP is blocked while its handler runs: unblocked, the raise stops
  // the process here until SIGCONT, instead of coming back after the return.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  Install(SIGTSTP, OnStop);
  if (active) TakeTerminal();
  g_resized = 1;
  errno = saved;
}

// A continue that does not come through OnStop: `fg` after `bg`, or after a
// start in the background. Take the terminal if it is ours now and draw
// everything anew, since the shell wrote on it meanwhile.
void OnContinue(int) {
  int saved = errno;
  if (g_terminal_active && !g_termios_changed) TakeTerminal();
  g_resized = 1;
  errno = saved;
}

// The signals whose handlers touch the terminal; each runs with the others
// held off, so no two of them interleave their writes and tcsetattr calls.
sigset_t TerminalSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaddset(&set, sig);
  return set;
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sa.sa_mask = TerminalSignals();
  sa.sa_flags = 0;  // no SA_RESTART: a break must end a read that blocks
  sigaction(sig, &sa, nullptr);
}

// A signal ignored when the program started (a job started with `&` from a
// script ignores SIGINT and SIGQUIT) stays ignored.
void InstallUnlessIgnored(int sig, void (*handler)(int)) {
  struct sigaction old{};
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  Install(sig, handler);
}

// Shows the console a last time (which also leaves g_park_row right for the
// window in use) and gives the terminal back.
void FinishTerminal() {
  if (g_console != nullptr && g_console->output != ConsoleOutput::kModelOnly) PresentConsole(*g_console);
  sigset_t terminal = TerminalSignals(), before;
  sigprocmask(SIG_BLOCK, &terminal, &before);
  RestoreTerminalNow();
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void AppendAnsiSgr(std::string& out, unsigned char attribute) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  out += "\x1b[0;";
  AppendNumber(out, (fg < 8 ? 30 : 90) + kAnsiOfPc[fg & 7]);
  out.push_back(';');
  AppendNumber(out, 40 + kAnsiOfPc[bg]);
  out.push_back('m');
}

std::string AnsiSgr(unsigned char attribute) {
  std::string sgr;
  AppendAnsiSgr(sgr, attribute);
  return sgr;
}

namespace {

void RenderTerminal(Console& c) {
  TerminalView& t = g_view;
  if (t.broken) return;
  // Brought to the foreground while running (`fg` after `bg` sends no
  // SIGCONT): the terminal is ours only now, and the shell wrote on it.
  if (g_terminal_active && g_termios_saved && !g_termios_changed && InForeground()) {
    TakeTerminal();
    g_resized = 1;
  }
  bool garbled = false;
  if (g_resized) {
    g_resized = 0;
    QuerySize(t);
    t.known = false;
    garbled = true;
  }
  int rows = t.rows < kScreenRows ? t.rows : kScreenRows;
  int columns = t.columns < kScreenColumns ? t.columns : kScreenColumns;
  int cx = CursorColumn(c), cy = CursorRow(c);
  // Where the shell's prompt goes if the process ends now. Left inside the
  // status screen's progress window it would land on the frame: the last
  // row is blank there. On a terminal of fewer rows that last row holds the
  // screen, and a cursor below the rows shown would put the prompt on the
  // last one: the prompt gets a fresh line after it.
  bool full_window = c.right - c.left + 1 == kScreenColumns && c.bottom - c.top + 1 == kScreenRows;
  bool off_screen = cy > rows;
  g_park_row = full_window && !off_screen ? 0 : rows;
  g_park_scrolls = rows < kScreenRows;
  bool want_cursor = c.cursor_visible && cx <= columns && cy <= rows;
  if (!c.dirty && t.known && want_cursor == t.cursor_shown &&
      (!want_cursor || (cx == t.shown_x && cy == t.shown_y))) {
    return;
  }

  // A local, not a static: a static's destructor would run among the exit
  // hooks, before FinishConsole's last render.
  std::string out;
  if (t.cursor_shown || !t.known) out += "\x1b[?25l";  // no cursor flicker while drawing
  if (!t.known) {
    // After a resize (the terminal rewraps what it showed) or a stop (the
    // shell drew on it) nothing on it can be trusted: clear it all. The
    // first drawing leaves a larger terminal's rest as it was.
    if (garbled) out += "\x1b[0m\x1b[2J";
    t.sent_attribute = -1;
    t.shown_x = t.shown_y = -1;
  }
  for (int y = 1; y <= rows; ++y) {
    const Cell* want = c.cells[y - 1];
    Cell* have = t.shown[y - 1];
    if (t.known && std::memcmp(want, have, sizeof(Cell) * kScreenColumns) == 0) continue;
    for (int x = 1; x <= columns; ++x) {
      if (t.known && want[x - 1] == have[x - 1]) continue;
      if (x != t.shown_x || y != t.shown_y) AppendMove(out, x, y);
      if (want[x - 1].attribute != t.sent_attribute) {
        AppendAnsiSgr(out, want[x - 1].attribute);
        t.sent_attribute = want[x - 1].attribute;
      }
      out.append(Cp437Utf8(want[x - 1].glyph));
      have[x - 1] = want[x - 1];
      t.shown_x = x < columns ? x + 1 : -1;  // after the last column the terminal's wrap state is its own
      t.shown_y = y;
    }
  }
  if (c.bells > 0) {
    out.push_back('\a');
    c.bells = 0;
  }
  if (want_cursor) {
    AppendMove(out, cx, cy);
    t.shown_x = cx;
    t.shown_y = cy;
    out += "\x1b[?25h";
  }
  t.cursor_shown = want_cursor;
  t.known = true;
  c.dirty = false;
  if (!WriteAllBytes(t.fd, out)) t.broken = true;
}

void WritePlainPending() {
  PlainView& p = g_plain;
  if (!p.broken && !p.pending.empty() && !WriteAllBytes(p.fd, p.pending)) {
    p.broken = true;  // console output is not the product: the run goes on
  }
  p.pending.clear();
}

}  // namespace

void PresentConsole(Console& c) {
  if (c.output == ConsoleOutput::kScreen) RenderTerminal(c);
  if (c.output == ConsoleOutput::kPlain) WritePlainPending();
}

void WritePlainText(const char* cp437, int length) {
  AppendCp437AsUtf8(g_plain.pending, std::string_view(cp437, static_cast<std::size_t>(length)));
}

void EndPlainLine() {
  g_plain.pending.push_back('\n');
  if (g_plain.pending.size() >= 32 * 1024) WritePlainPending();
}

void SetPlainOutput(int fd) { g_plain.fd = fd; }

bool BreakPending() { return g_break != 0; }

int BreakWakeFd() { return g_break_wake[0]; }

bool TakeBreak() {
  if (!g_break) return false;
  g_break = 0;
  DrainBreakWake();
  return true;
}

int WaitMilliseconds(int milliseconds) {
  std::timespec left{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  if (nanosleep(&left, &left) == 0 || errno != EINTR) return 0;
  long rest = left.tv_sec * 1000 + (left.tv_nsec + 999'999) / 1'000'000;
  return rest > 0 ? static_cast<int>(rest) : 1;
}

void StartPlatform(Console& c) {
  g_console = &c;
  signal(SIGPIPE, SIG_IGN);
  OpenBreakWake();
  InstallUnlessIgnored(SIGINT, OnBreak);
  c.attribute = kStartupAttribute;  // a terminal cannot tell the attribute under its cursor
  if (isatty(STDOUT_FILENO)) {
    c.output = ConsoleOutput::kScreen;
    g_view.fd = STDOUT_FILENO;
    QuerySize(g_view);
    if (tcgetattr(STDOUT_FILENO, &g_saved_termios) == 0) {
      g_termios_saved = 1;
      // The console writes "^C" itself; the terminal's own echo would double it.
      g_taken_termios = g_saved_termios;
      g_taken_termios.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOCTL));
    }
    TakeTerminal();
    Install(SIGWINCH, OnResize);
    InstallUnlessIgnored(SIGTSTP, OnStop);
    Install(SIGCONT, OnContinue);
    InstallUnlessIgnored(SIGTERM, OnFatalSignal);
    InstallUnlessIgnored(SIGHUP, OnFatalSignal);
    InstallUnlessIgnored(SIGQUIT, OnFatalSignal);
  } else {
    c.output = ConsoleOutput::kPlain;
    g_plain.fd = STDOUT_FILENO;
  }
}

void AddExitHook(void (*hook)()) {
  if (g_exit_hook_count < 4) g_exit_hooks[g_exit_hook_count++] = hook;
}

void EndProcess(int code) {
  g_ending_code = code;
  if (g_console != nullptr) g_console->ending = true;
  while (g_exit_hook_count > 0) g_exit_hooks[--g_exit_hook_count]();
  FinishTerminal();
  std::exit(code);
}

int EndingExitCode() { return g_ending_code; }
