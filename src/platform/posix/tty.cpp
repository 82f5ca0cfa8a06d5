#include "platform/posix/tty.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/posix/terminal.h"
#include "terminal/escapes.h"

namespace {

// How much of the terminal is the run's: what a restore has to undo.
enum TtyState : int {
  kFree = 0,   // the sysop's: nothing to put back
  kDrawn = 1,  // drawn on, autowrap off, the sysop's modes still in force (in the background, or modes unknown)
  kTaken = 2,  // the run's modes in force too
};
volatile std::sig_atomic_t g_state = kFree;

// What the signals asked for and the main flow has not done yet.
enum : unsigned { kBreak = 1, kStop = 2, kContinue = 4, kResize = 8 };
std::atomic<unsigned> g_events{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "handlers set bits in it");

int g_wake[2] = {-1, -1};
// The screen gave the terminal up (it took nothing while a break came): the
// restore no longer waits for it to take more.
bool g_terminal_given_up = false;
bool g_have_modes = false;
termios g_sysop_modes{};
// What to put in force when the terminal is taken (again): the sysop's own
// settings with echo off at first; after a stop, whatever was in force then
// (a key-at-a-time pause, say).
termios g_run_modes{};
const PlainWriter* g_plain = nullptr;
// The renderer's CursorPark, for a restore from a handler.
volatile std::sig_atomic_t g_park_row = 0;
volatile std::sig_atomic_t g_park_scrolls = 0;
std::terminate_handler g_next_terminate = nullptr;

// What a pipe with any room takes in one write without waiting (its
// writes of up to PIPE_BUF bytes are whole or nothing).
constexpr long kOutputPiece = PIPE_BUF;
// How long a handler that ends the process waits for an output to take
// more, each time: an output nobody reads must not hold the end.
constexpr int kEndingPatienceMs = 250;

// The signals whose default ends the process. SIGPIPE is ignored (a closed
// console is no reason to stop the bulletin), and so is SIGXFSZ (a file
// size limit makes the write fail, as a full disk does, and the run says
// so); SIGINT is the user's break, SIGKILL and SIGSTOP cannot be caught;
// SIGTRAP is left to debuggers.
constexpr int kEndingSignals[] = {
    SIGHUP, SIGQUIT, SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM, SIGTERM,
    SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void Wake() {
  if (g_wake[1] < 0) return;
  int saved = errno;
  ssize_t ignored = write(g_wake[1], "", 1);
  (void)ignored;
  errno = saved;
}

void OnEvent(int sig) {
  unsigned bit = sig == SIGINT ? kBreak : sig == SIGTSTP ? kStop : sig == SIGCONT ? kContinue : kResize;
  g_events.fetch_or(bit);
  Wake();
}

// Async-signal-safe: a local buffer, write and tcsetattr only. The state is
// cleared last, so a signal that lands during the restore still restores.
void RestoreNow() {
  int state = g_state;
  if (state == kFree) return;
  char out[kCursorMoveMax + 2 + sizeof kGiveBack];
  std::size_t len = 0;
  if (int row = g_park_row; row > 0) {
    len += static_cast<std::size_t>(CursorMoveText(row, 1, out));
    if (g_park_scrolls) {
      out[len++] = '\r';
      out[len++] = '\n';
    }
  }
  std::memcpy(out + len, kGiveBack, sizeof kGiveBack - 1);
  len += sizeof kGiveBack - 1;
  WriteWithin(STDOUT_FILENO, out, static_cast<long>(len));
  if (state == kTaken) tcsetattr(STDOUT_FILENO, TCSANOW, &g_sysop_modes);
  g_state = kFree;
}

// A log that ends with the lines of a run cut short says what ended it.
void SayTerminatedNow(const PlainWriter& plain, int sig) {
  static constexpr char kTerm[] = "Terminated by SIGTERM\n";
  static constexpr char kHup[] = "Terminated by SIGHUP\n";
  if (sig == SIGTERM) WriteLastLineNow(plain, kTerm, sizeof kTerm - 1);
  if (sig == SIGHUP) WriteLastLineNow(plain, kHup, sizeof kHup - 1);
}

// The end of the process by a signal: the terminal back, the plain lines
// out, and then the end the signal would have given (its exit status, a
// core dump).
void OnEnding(int sig) {
  RestoreNow();
  if (g_plain != nullptr) WriteFinishedLinesNow(*g_plain);
  if (g_plain != nullptr) SayTerminatedNow(*g_plain, sig);
  signal(sig, SIG_DFL);
  raise(sig);  // held until this handler returns
}

[[noreturn]] void OnTerminate() {
  RestoreTty();
  if (g_next_terminate != nullptr) g_next_terminate();  // its message, on a terminal given back
  std::abort();
}

void RestoreAtExit() { RestoreTty(); }

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  return set;
}

void Install(int sig, void (*handler)(int), const sigset_t& mask) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sa.sa_mask = mask;
  sa.sa_flags = 0;  // no SA_RESTART: a break must end a read or open that blocks
  sigaction(sig, &sa, nullptr);
}

// A signal ignored when the program started (a job started with `&` from a
// script ignores SIGINT and SIGQUIT) stays ignored, and one that something
// else handles already (a sanitizer's SIGSEGV) is left to it.
void InstallIfDefault(int sig, void (*handler)(int), const sigset_t& mask) {
  struct sigaction old{};
  if (sigaction(sig, nullptr, &old) != 0) return;
  if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return;
  Install(sig, handler, mask);
}

bool InForeground() { return tcgetpgrp(STDOUT_FILENO) == getpgrp(); }

// The run's modes, only in the foreground (from the background tcsetattr
// would stop the process), and no autowrap: the last column never scrolls.
// With the ending signals held.
void ApplyRunModes() {
  g_state = kDrawn;
  if (g_have_modes && InForeground() && tcsetattr(STDOUT_FILENO, TCSANOW, &g_run_modes) == 0) g_state = kTaken;
  WriteWithin(STDOUT_FILENO, kAutowrapOff, EscapeLength(kAutowrapOff));
}

// Waits until `fd` takes bytes, with every signal let in. False when a user
// break is pending and `fd` takes nothing.
bool WaitForRoom(int fd) {
  for (;;) {
    bool breaking = TtyBreakPending();
    pollfd fds[2] = {{fd, POLLOUT, 0}, {g_wake[0], POLLIN, 0}};
    int ready = poll(fds, breaking || g_wake[0] < 0 ? 1 : 2, breaking ? 0 : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[0].revents != 0) return true;  // room, or a failure the write reports
    if (breaking) return false;
    DrainTtyWake();  // a resize, say: its bit stays for the main flow
  }
}

// Before a write with the ending signals held: the wait for room, if any,
// is made with them let in.
void WaitForTerminal() {
  if (g_state != kFree && !g_terminal_given_up) WaitForRoom(STDOUT_FILENO);
}

// The run's modes on the terminal again (after a stop, or a `bg` then `fg`).
void ReapplyRunModes() {
  WaitForRoom(STDOUT_FILENO);
  sigset_t before;
  HoldEndingSignals(before);
  ApplyRunModes();
  ReleaseEndingSignals(before);
}

// Ctrl-Z: the shell gets its terminal back while the run is stopped; on
// continuing, the run's modes are applied again.
void StopUntilContinued() {
  WaitForTerminal();
  sigset_t before;
  HoldEndingSignals(before);
  bool ours = g_state != kFree;
  termios now{};
  if (g_state == kTaken && tcgetattr(STDOUT_FILENO, &now) == 0) g_run_modes = now;
  RestoreNow();
  ReleaseEndingSignals(before);

  // The stop itself is SIGTSTP's default action, held until it is pending
  // so that it happens exactly once, here.
  sigset_t tstp, mask;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_BLOCK, &tstp, &mask);
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigdelset(&mask, SIGTSTP);
  sigprocmask(SIG_SETMASK, &mask, nullptr);  // stopped here until SIGCONT
  sigset_t none;
  sigemptyset(&none);
  Install(SIGTSTP, OnEvent, none);
  g_events.fetch_and(~static_cast<unsigned>(kContinue));  // the continue that ended this stop
  if (ours) ReapplyRunModes();
}

}  // namespace

void StartTty(bool terminal, const PlainWriter* plain) {
  g_plain = plain;
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  sigset_t none, ending = EndingSet();
  sigemptyset(&none);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTSTP);
  sigaddset(&ending, SIGCONT);
  sigaddset(&ending, SIGWINCH);
  for (int sig : kEndingSignals) InstallIfDefault(sig, OnEnding, ending);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallIfDefault(sig, OnEnding, ending);
  g_next_terminate = std::set_terminate(OnTerminate);
  std::atexit(RestoreAtExit);
  InstallIfDefault(SIGINT, OnEvent, none);
  if (!terminal) return;
  if (tcgetattr(STDOUT_FILENO, &g_sysop_modes) == 0) {
    g_have_modes = true;
    // The console writes "^C" itself; the terminal's own echo would double it.
    g_run_modes = g_sysop_modes;
    g_run_modes.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOCTL));
  }
  ReapplyRunModes();
  Install(SIGWINCH, OnEvent, none);
  InstallIfDefault(SIGTSTP, OnEvent, none);
  Install(SIGCONT, OnEvent, none);
}

TtyService ServiceTty(bool drawing) {
  TtyService done;
  // Brought to the foreground while running (`fg` after `bg` sends no
  // SIGCONT): the terminal is ours only now, and the shell wrote on it.
  if (drawing && g_state == kDrawn && g_have_modes && InForeground()) {
    ReapplyRunModes();
    done.redraw = true;
  }
  if ((g_events.load() & ~static_cast<unsigned>(kBreak)) == 0) return done;
  DrainTtyWake();
  unsigned events = g_events.fetch_and(kBreak);
  if (events & kStop) {
    StopUntilContinued();
    done.redraw = true;
  }
  if (events & kContinue) {
    // A continue that did not come through StopUntilContinued: `fg` after
    // `bg`, or after a start in the background.
    if (g_state == kDrawn) ReapplyRunModes();
    done.redraw = true;
  }
  if (events & kResize) done.redraw = true;
  return done;
}

bool TtyBreakPending() { return (g_events.load() & kBreak) != 0; }

bool TakeTtyBreak() {
  if (!TtyBreakPending()) return false;
  g_events.fetch_and(~static_cast<unsigned>(kBreak));
  return true;
}

int TtyWakeFd() { return g_wake[0]; }

void DrainTtyWake() {
  if (g_wake[0] < 0) return;
  char drain[64];
  while (read(g_wake[0], drain, sizeof drain) > 0) {
  }
}

void SetTtyPark(int row, bool scrolls) {
  g_park_row = row;
  g_park_scrolls = scrolls ? 1 : 0;
}

void GiveUpTerminal() { g_terminal_given_up = true; }

void RestoreTty() {
  WaitForTerminal();
  sigset_t before;
  HoldEndingSignals(before);
  RestoreNow();
  ReleaseEndingSignals(before);
}

void HoldEndingSignals(sigset_t& before) {
  sigset_t ending = EndingSet();
  sigprocmask(SIG_BLOCK, &ending, &before);
}

void ReleaseEndingSignals(const sigset_t& before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

bool WriteOutput(int fd, const char* bytes, long length, volatile std::sig_atomic_t* sent) {
  while (length > 0) {
    if (!WaitForRoom(fd)) return false;
    long piece = length < kOutputPiece ? length : kOutputPiece;
    sigset_t before;
    if (sent != nullptr) HoldEndingSignals(before);
    ssize_t n = write(fd, bytes, static_cast<std::size_t>(piece));
    int saved = errno;
    if (sent != nullptr) {
      if (n > 0) *sent = *sent + static_cast<std::sig_atomic_t>(n);
      ReleaseEndingSignals(before);
    }
    if (n < 0) {
      if (saved == EINTR || saved == EAGAIN) continue;
      errno = saved;
      return false;
    }
    bytes += n;
    length -= n;
  }
  return true;
}

void WriteWithin(int fd, const char* bytes, long length) {
  int saved = errno;
  while (length > 0) {
    pollfd p{fd, POLLOUT, 0};
    int ready = poll(&p, 1, kEndingPatienceMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = write(fd, bytes, static_cast<std::size_t>(length < kOutputPiece ? length : kOutputPiece));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes += n;
    length -= n;
  }
  errno = saved;
}
