// The tty module on a pseudo-terminal of its own: a forked child takes the
// terminal and then ends abnormally; the parent reads what the terminal
// was sent and how its modes were left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "platform/posix/tty.h"
#include "support/e2e.h"

namespace {

struct Ended {
  std::string bytes;  // everything the terminal was sent
  int signal = 0;     // what ended the child, 0 when it exited
  bool echo_after = false;
};

// Runs `end` in a child whose standard output is a fresh terminal it took.
// The child runs this test's code, not a program: it is forked here, not
// started by e2e::StartProgram.
Ended RunOnTerminal(void (*end)()) {
  Ended result;
  e2e::Pty pty;
  EXPECT_FALSE(pty.slave_path.empty());
  if (pty.slave_path.empty()) return result;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(pty.slave_path.c_str(), O_RDWR);  // the child's controlling terminal
    int null = open("/dev/null", O_WRONLY);
    if (slave < 0 || null < 0) _exit(120);
    dup2(slave, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    for (int sig : {SIGABRT, SIGUSR2, SIGINT, SIGTERM}) signal(sig, SIG_DFL);
    StartTty(true, nullptr);
    end();
    _exit(121);
  }
  {
    e2e::TerminalReader reader(pty.master.fd);
    EXPECT_TRUE(reader.WaitDrained()) << "the terminal was never closed";
    result.bytes = reader.Seen();
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  termios modes{};
  if (tcgetattr(pty.master.fd, &modes) == 0) result.echo_after = (modes.c_lflag & ECHO) != 0;
  return result;
}

void Terminate() { std::terminate(); }
void Abort() { std::abort(); }
// As an exception that leaves main would: nothing above catches it.
[[gnu::noinline]] void Throw() { throw std::bad_alloc(); }
void ThrowPastEveryCatch() noexcept { Throw(); }
void Signal() { raise(SIGUSR2); }
void Restore() {
  RestoreTty();
  RestoreTty();  // a second time does nothing
  _exit(0);
}

TEST(Tty, EveryEndGivesTheTerminalBack) {
  struct Case {
    const char* name;
    void (*end)();
    int signal;
  } cases[] = {
      {"std::terminate", Terminate, SIGABRT}, {"abort", Abort, SIGABRT},
      {"an exception nobody catches", ThrowPastEveryCatch, SIGABRT}, {"SIGUSR2", Signal, SIGUSR2},
      {"the normal restore", Restore, 0},
  };
  const std::string take = "\x1b[?7l";
  const std::string give_back = "\x1b[0m\x1b[?25h\x1b[?7h";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ended e = RunOnTerminal(c.end);
    EXPECT_EQ(e.signal, c.signal);
    EXPECT_EQ(e.bytes.rfind(take, 0), 0u) << testing::PrintToString(e.bytes);
    ASSERT_GE(e.bytes.size(), give_back.size());
    EXPECT_EQ(e.bytes.substr(e.bytes.size() - give_back.size()), give_back) << testing::PrintToString(e.bytes);
    EXPECT_EQ(e.bytes.find(give_back), e.bytes.size() - give_back.size()) << "given back more than once";
    EXPECT_TRUE(e.echo_after) << "echo left off";
  }
}

}  // namespace
