// The tty module on a pseudo-terminal of its own: a small program
// (tty_end.cpp) takes the terminal and then ends abnormally; the test reads
// what the terminal was sent and how its modes were left.
#include <gtest/gtest.h>

#include <termios.h>

#include <csignal>
#include <string>

#include "support/e2e.h"

namespace {

struct Ended {
  int exit_code = -1;
  std::string bytes;  // everything the terminal was sent
  int signal = 0;     // what ended the program, 0 when it exited
  bool echo_after = false;
};

// Runs the program ended by `end` with a fresh terminal as its standard
// output, the session's controlling terminal.
Ended RunOnTerminal(const char* end) {
  Ended result;
  e2e::Pty pty;
  EXPECT_FALSE(pty.slave_path.empty());
  if (pty.slave_path.empty()) return result;
  e2e::StartOptions options;
  options.program = DAYROLL_TEST_TTY_END_BINARY;
  options.fake_time.clear();
  options.terminal = pty.slave_path;
  options.input_from_terminal = false;
  e2e::Child child;
  e2e::StartProgram(child, "/", {end}, options);
  {
    e2e::TerminalReader reader(pty.master.fd);
    EXPECT_TRUE(reader.WaitDrained()) << "the terminal was never closed";
    result.bytes = reader.Seen();
  }
  EXPECT_TRUE(e2e::WaitExit(child));
  result.exit_code = child.exit_code;
  result.signal = child.signal;
  termios modes{};
  if (tcgetattr(pty.master.fd, &modes) == 0) result.echo_after = (modes.c_lflag & ECHO) != 0;
  return result;
}

TEST(Tty, EveryEndGivesTheTerminalBack) {
  struct Case {
    const char* name;
    const char* end;  // the program's argument
    int signal;
  } cases[] = {
      {"std::terminate", "terminate", SIGABRT}, {"abort", "abort", SIGABRT},
      {"an exception nobody catches", "throw", SIGABRT}, {"SIGUSR2", "signal", SIGUSR2},
      {"the normal restore", "restore", 0},
  };
  const std::string take = "\x1b[?7l";
  const std::string give_back = "\x1b[0m\x1b[?25h\x1b[?7h";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ended e = RunOnTerminal(c.end);
    EXPECT_EQ(e.signal, c.signal);
    EXPECT_EQ(e.exit_code, c.signal == 0 ? 0 : 128 + c.signal);
    EXPECT_EQ(e.bytes.rfind(take, 0), 0u) << testing::PrintToString(e.bytes);
    ASSERT_GE(e.bytes.size(), give_back.size());
    EXPECT_EQ(e.bytes.substr(e.bytes.size() - give_back.size()), give_back) << testing::PrintToString(e.bytes);
    EXPECT_EQ(e.bytes.find(give_back), e.bytes.size() - give_back.size()) << "given back more than once";
    EXPECT_TRUE(e.echo_after) << "echo left off";
  }
}

}  // namespace
