// The platform layer's process, console and break on POSIX, put together
// from the renderer (terminal/render.h), the plain writer (terminal.h) and
// the tty module; and the one wait for input or a break that every read or
// open that may block goes through.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/platform.h"
#include "platform/posix/posix.h"
#include "platform/posix/posix_testing.h"
#include "platform/posix/terminal.h"
#include "platform/posix/tty.h"
#include "terminal/cp437.h"
#include "terminal/render.h"

namespace {

// The console's, given at the start: shows it at once.
void (*g_show)() = nullptr;
FrontBuffer g_front;
bool g_screen_broken = false;  // a write failed: the console is no longer shown
PlainWriter g_plain;

// What the signals asked for, done. True when the terminal changed under
// the screen: it is drawn anew, whole, at the next showing.
bool ServiceSignals(bool drawing) {
  if (!ServiceTty(drawing).redraw) return false;
  int columns = 0, rows = 0;
  AskTerminalSize(columns, rows);
  ForgetFrame(g_front, columns, rows);
  return true;
}

// True when the frame is on the terminal, or gone to it as far as it took.
bool DrawConsole(const ConsoleFrame& frame) {
  if (g_screen_broken) return false;
  // A local, not a static: a static's destructor would run among the exit
  // hooks, before FinishConsole's last showing.
  std::string out;
  RenderFrame(frame, g_front, out);
  CursorPark park = ParkFor(frame, g_front);
  SetTtyPark(park.row, park.scrolls);
  if (!out.empty() && !WriteOutput(STDOUT_FILENO, out.data(), static_cast<long>(out.size()), nullptr)) {
    g_screen_broken = true;
    GiveUpTerminal();
  }
  return true;
}

void FlushPlain() {
  if (g_plain.used == 0) return;
  PlainFlush(g_plain);
}

void ShowConsoleNow() {
  if (g_show != nullptr) g_show();
}

}  // namespace

void AskTerminalSize(int& columns, int& rows) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns = ws.ws_col;
    rows = ws.ws_row;
  } else {
    columns = kScreenColumns;
    rows = kScreenRows;
  }
}

bool PresentConsole(const ConsoleFrame& frame) {
  ServiceSignals(frame.output == ConsoleOutput::kScreen);
  if (frame.output == ConsoleOutput::kScreen) return DrawConsole(frame);
  if (frame.output == ConsoleOutput::kPlain) FlushPlain();
  return false;
}

void WritePlainText(const char* cp437, int length) { PlainText(g_plain, cp437, length); }

void EndPlainLine() { PlainEndLine(g_plain); }

void SetPlainOutput(int fd) { g_plain.fd = fd; }

bool TakeBreak() {
  ServiceSignals(false);
  return TakeTtyBreak();
}

bool ResumeAfterSignal() {
  if (ServiceSignals(false)) ShowConsoleNow();  // drawn now, not after the wait
  // Left pending: the caller hands it back to the console, which takes it.
  return !TtyBreakPending();
}

bool WaitForInput(int fd) {
  ShowConsoleNow();
  for (;;) {
    // Signals are looked at before the wait: a break that came before it
    // must not wait for input.
    if (!ResumeAfterSignal()) return false;
    pollfd fds[2] = {{fd, POLLIN, 0}, {TtyWakeFd(), POLLIN, 0}};
    int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno != EINTR) return true;  // the read that follows reports it
    bool woken = ready > 0 && fds[1].fd >= 0 && (fds[1].revents & POLLIN);
    if (woken) DrainTtyWake();  // then the signals' bits, in the next round
    if (ready > 0 && fds[0].revents != 0 && !woken) return true;
  }
}

namespace {

// The terminal's modes while waiting for a key: one key, no line editing,
// no echo. Signals stay on, so Ctrl-C still breaks.
bool EnterKeyMode(int fd, termios& saved) {
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return false;
  termios key = saved;
  key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  key.c_cc[VMIN] = 1;
  key.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &key);
  return true;
}

// A function or arrow key sends several bytes at once; the rest of them must
// not answer the next wait.
void DropRestOfKey(int fd, bool key_mode) {
  if (!key_mode) return;
  termios now{};
  if (tcgetattr(fd, &now) != 0) return;
  now.c_cc[VMIN] = 0;
  now.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &now);
  char rest[32];
  ssize_t ignored = read(fd, rest, sizeof rest);
  (void)ignored;
}

}  // namespace

bool KeyWaitAllowed(int handle) {
  // A terminal that is not the controlling one has no foreground to ask.
  pid_t foreground = isatty(handle) ? tcgetpgrp(handle) : -1;
  return foreground < 0 || foreground == getpgrp();
}

bool WaitForKey(int handle) {
  termios modes{};
  bool key_mode = EnterKeyMode(handle, modes);
  char key = 0;
  ssize_t n = -1;
  bool broken = false;
  for (;;) {
    if (!WaitForInput(handle)) {
      broken = true;
      break;
    }
    n = read(handle, &key, 1);
    if (n >= 0 || errno != EINTR) break;
  }
  if (n == 1 && key == '\x1b') DropRestOfKey(handle, key_mode);
  if (key_mode) tcsetattr(handle, TCSANOW, &modes);
  return !broken;
}

int OpenWaiting(const char* path, int flags) {
  // Only a FIFO's opening waits (for its other end). For reading, where it
  // is rare, the console is shown before; an open for writing comes with
  // every bulletin row, so it is only shown when a signal cuts the wait
  // short.
  struct stat st{};
  if ((flags & O_ACCMODE) == O_RDONLY && stat(path, &st) == 0 && S_ISFIFO(st.st_mode)) ShowConsoleNow();
  for (;;) {
    int fd = open(path, flags, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
    if (!ResumeAfterSignal()) {
      errno = EINTR;
      return -1;
    }
    ShowConsoleNow();
  }
}

namespace {

long long NowNanoseconds() {
  std::timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace

int WaitMilliseconds(int milliseconds) {
  // Ends by the clock: a signal that only asks for something (a resize) is
  // dealt with and the wait goes on to the same end, however many come.
  const long long end = NowNanoseconds() + static_cast<long long>(milliseconds) * 1'000'000LL;
  for (;;) {
    long long left = end - NowNanoseconds();
    if (left <= 0) return 0;
    std::timespec span{static_cast<std::time_t>(left / 1'000'000'000LL), static_cast<long>(left % 1'000'000'000LL)};
    if (nanosleep(&span, nullptr) != 0 && errno == EINTR && !ResumeAfterSignal()) {
      long long rest = (end - NowNanoseconds() + 999'999) / 1'000'000;
      return rest > 0 ? static_cast<int>(rest) : 1;
    }
  }
}

namespace {

// A descriptor 0, 1 or 2 closed by whoever started the run (`>&-`) would be
// handed to the next file opened, and that file then read or written as
// standard input or output: opened on /dev/null first. False when even that
// cannot be had.
bool FillStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null == fd) continue;
    if (null >= 0) close(null);
    return false;
  }
  return true;
}

}  // namespace

PlatformStart StartPlatform(void (*show)()) {
  // Nothing can be said: standard error may be the one missing.
  if (!FillStandardDescriptors()) std::_Exit(1);
  g_show = show;
  PlatformStart start;
  start.attribute = kStartupAttribute;  // a terminal cannot tell the attribute under its cursor
  bool terminal = isatty(STDOUT_FILENO) != 0;
  if (terminal) {
    start.output = ConsoleOutput::kScreen;
    int columns = 0, rows = 0;
    AskTerminalSize(columns, rows);
    g_front.columns = columns;
    g_front.rows = rows;
  } else {
    start.output = ConsoleOutput::kPlain;
    g_plain.fd = STDOUT_FILENO;
  }
  StartTty(terminal, terminal ? nullptr : &g_plain);
  return start;
}

namespace {

std::string g_end_note;  // UTF-8, its line end included

bool ErrorIsPlainOutput() {
  struct stat out{}, err{};
  return !isatty(STDOUT_FILENO) && fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
         out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

// One write, given up when standard error takes nothing within a moment
// (a pipe nobody reads): the run's end must not wait on it.
void WriteErrorNow(const std::string& line) {
  pollfd ready{STDERR_FILENO, POLLOUT, 0};
  if (poll(&ready, 1, 250) != 1 || (ready.revents & POLLOUT) == 0) return;
  int flags = fcntl(STDERR_FILENO, F_GETFL);
  bool set = flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK) == 0;
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
  if (set) fcntl(STDERR_FILENO, F_SETFL, flags);
}

}  // namespace

void WriteErrorLine(const char* what, int what_length, const char* why, int why_length, bool at_end) {
  std::string line = "dayroll: ";
  for (int i = 0; i < what_length; ++i) line += Cp437Utf8(static_cast<unsigned char>(what[i]));
  if (why_length > 0) line += ": ";
  for (int i = 0; i < why_length; ++i) line += Cp437Utf8(static_cast<unsigned char>(why[i]));
  line += '\n';
  if (at_end) {
    g_end_note = line;
  } else if (!ErrorIsPlainOutput()) {
    WriteErrorNow(line);
  }
}

bool ReadOutputFacts(FileFacts& facts, int& error) {
  error = 0;
  return ReadFileFacts(STDOUT_FILENO, facts, error);
}

void FinishProcess(int code) {
  // Shown a last time (which also leaves the cursor's park right for the
  // window in use), then the terminal given back; a line for standard error
  // goes below it.
  ShowConsoleNow();
  RestoreTty();
  if (!g_end_note.empty() && !ErrorIsPlainOutput()) WriteErrorNow(g_end_note);
  std::exit(code);
}

