// The only place that knows escape codes: keeps a real terminal in step with
// the console grid, writes plain lines when output is not a terminal, and
// puts the terminal back the way the sysop had it at every end of the run.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "screen/console.h"
#include "screen/cp437.h"

namespace {

Console g_console;
int g_ending_code = 0;

termios g_saved_termios{};
volatile std::sig_atomic_t g_termios_saved = 0;
volatile std::sig_atomic_t g_terminal_active = 0;
volatile std::sig_atomic_t g_resized = 0;

// Colours reset, cursor shown, line wrap back on.
constexpr char kRestore[] = "\x1b[0m\x1b[?25h\x1b[?7h";

// PC colour order is blue-green-red; ANSI's is red-green-blue.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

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

void AppendAttribute(std::string& out, unsigned char attribute) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  out += "\x1b[0;";
  AppendNumber(out, (fg < 8 ? 30 : 90) + kAnsiOfPc[fg & 7]);
  out.push_back(';');
  AppendNumber(out, 40 + kAnsiOfPc[bg]);
  out.push_back('m');
}

// Async-signal-safe: constant bytes and tcsetattr only.
void RestoreTerminalNow() {
  if (!g_terminal_active) return;
  g_terminal_active = 0;
  ssize_t ignored = write(STDOUT_FILENO, kRestore, sizeof kRestore - 1);
  (void)ignored;
  if (g_termios_saved) tcsetattr(STDOUT_FILENO, TCSANOW, &g_saved_termios);
}

void OnBreak(int) { g_console_break = 1; }
void OnResize(int) { g_resized = 1; }

void OnFatalSignal(int sig) {
  RestoreTerminalNow();
  signal(sig, SIG_DFL);
  raise(sig);
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a break must end a read that blocks
  sigaction(sig, &sa, nullptr);
}

void FinishConsole() {
  Console& c = g_console;
  if (c.output == ConsoleOutput::kPlain && !c.plain.line.empty()) {
    // A message left without its line break (the "Writing" line) still
    // ends as a whole line.
    bool was = c.decoration;
    c.decoration = false;
    LineBreak(c);
    c.decoration = was;
  }
  FlushConsole(c);
  if (c.output == ConsoleOutput::kTerminal && g_terminal_active && !c.terminal.broken) {
    std::string tail;
    // Left inside the status screen's progress window, the shell's prompt
    // would land on the frame; row 25 is blank there.
    if (c.right - c.left + 1 != kScreenColumns || c.bottom - c.top + 1 != kScreenRows) {
      AppendMove(tail, 1, c.terminal.rows < kScreenRows ? c.terminal.rows : kScreenRows);
    }
    WriteAll(c.terminal.fd, tail.data(), tail.size());
  }
  RestoreTerminalNow();
}

}  // namespace

void RenderTerminal(Console& c) {
  TerminalView& t = c.terminal;
  if (t.broken) return;
  if (g_resized) {
    g_resized = 0;
    QuerySize(t);
    t.known = false;
  }
  int rows = t.rows < kScreenRows ? t.rows : kScreenRows;
  int columns = t.columns < kScreenColumns ? t.columns : kScreenColumns;
  int cx = CursorColumn(c), cy = CursorRow(c);
  bool want_cursor = c.cursor_visible && cx <= columns && cy <= rows;
  if (!c.dirty && t.known && want_cursor == t.cursor_shown &&
      (!want_cursor || (cx == t.shown_x && cy == t.shown_y))) {
    return;
  }

  static std::string out;
  out.clear();
  if (t.cursor_shown || !t.known) out += "\x1b[?25l";  // no cursor flicker while drawing
  for (int y = 1; y <= rows; ++y) {
    const Cell* want = c.cells[y - 1];
    Cell* have = t.shown[y - 1];
    if (t.known && std::memcmp(want, have, sizeof(Cell) * kScreenColumns) == 0) continue;
    for (int x = 1; x <= columns; ++x) {
      if (t.known && want[x - 1] == have[x - 1]) continue;
      if (x != t.shown_x || y != t.shown_y) AppendMove(out, x, y);
      if (want[x - 1].attribute != t.sent_attribute) {
        AppendAttribute(out, want[x - 1].attribute);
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
  if (!WriteAll(t.fd, out.data(), out.size())) t.broken = true;
}

void WritePlainPending(Console& c) {
  PlainView& p = c.plain;
  if (!p.broken && !p.pending.empty() && !WriteAll(p.fd, p.pending.data(), p.pending.size())) {
    p.broken = true;  // console output is not the product: the run goes on
  }
  p.pending.clear();
}

Console& StartConsole() {
  Console& c = g_console;
  signal(SIGPIPE, SIG_IGN);
  Install(SIGINT, OnBreak);
  if (isatty(STDOUT_FILENO)) {
    c.output = ConsoleOutput::kTerminal;
    c.terminal.fd = STDOUT_FILENO;
    QuerySize(c.terminal);
    if (tcgetattr(STDOUT_FILENO, &g_saved_termios) == 0) {
      g_termios_saved = 1;
      termios quiet = g_saved_termios;
      // The console writes "^C" itself; the terminal's own echo would double it.
      quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOCTL));
      tcsetattr(STDOUT_FILENO, TCSANOW, &quiet);
    }
    g_terminal_active = 1;
    WriteAll(STDOUT_FILENO, "\x1b[?7l", 5);  // no autowrap: the last column never scrolls
    Install(SIGWINCH, OnResize);
    Install(SIGTERM, OnFatalSignal);
    Install(SIGHUP, OnFatalSignal);
    Install(SIGQUIT, OnFatalSignal);
  } else {
    c.output = ConsoleOutput::kPlain;
    c.plain.fd = STDOUT_FILENO;
  }
  std::atexit(FinishConsole);
  return c;
}

void EndProcess(int code) {
  g_ending_code = code;
  g_console_ending = true;
  std::exit(code);
}

int EndingExitCode() { return g_ending_code; }
