// Terminals where a run does not expect them: named as its log or its
// configuration (a run asks the user nothing), and under it while a
// storm of resizes comes in (the title's wait still ends by the clock).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "faults/child.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using faults::Child;
using faults::Fd;
using e2e::Pty;
using Clock = std::chrono::steady_clock;

const std::string kCredit = "Dayroll v1.1 - today's callers bulletin for Wildcat! 3.xx";

std::vector<std::string> Tail(const std::string& output, std::size_t n) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = output.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(output.substr(from, at - from));
  }
  if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
  return lines;
}

// ---------------------------------------------------------------------------
// A terminal named as the log or as dayroll.cfg counts as not found, even
// with a line typed and waiting on it.

struct TerminalInputCase {
  const char* name;
  bool as_configuration;
};
void PrintTo(const TerminalInputCase& c, std::ostream* os) { *os << c.name; }

class TerminalAsInput : public testing::TestWithParam<TerminalInputCase> {};

TEST_P(TerminalAsInput, CountsAsNotFound) {
  const TerminalInputCase& c = GetParam();
  Pty pty;
  ASSERT_FALSE(pty.slave_path.empty());
  ASSERT_LE(pty.slave_path.size(), 14u) << "the log's path holds 14 characters";
  Fd slave(open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));  // keeps its settings in place
  ASSERT_GE(slave.fd, 0);
  // What a sysop might type: a caller's line, and the end of the input.
  const std::string typed = c.as_configuration ? "ACT.LOG\r\x04" : "10:15 JANE DOE [12] - X at 2400 bps 03/02/93\r\x04";
  ASSERT_TRUE(faults::WriteAllTo(pty.master.fd, typed));

  e2e::TempDir dir;
  std::string named;
  if (c.as_configuration) {
    e2e::WriteFile(dir.path / "ACT.LOG", "");
    fs::create_symlink(pty.slave_path, dir.path / "dayroll.cfg");
    named = "dayroll.cfg";
  } else {
    e2e::WriteFile(dir.path / "dayroll.cfg", pty.slave_path + "\r\nEXAMPLE BBS\r\n");
    named = pty.slave_path;
  }
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"});
  ASSERT_TRUE(faults::WaitExit(child)) << "the run waited on the terminal; output:\n" << child.output;
  EXPECT_EQ(child.exit_code, 1) << child.output;
  EXPECT_EQ(Tail(child.output, 5),
            (std::vector<std::string>{"Cannot find File!...Read the DOCS!", named + ": Is a terminal, not a file",
                                      kCredit, "Program Halted!", "Exit Code = 1"}))
      << child.output;
  EXPECT_EQ(e2e::ReadFile(dir.path / "B.BBS").find("JANE DOE"), std::string::npos) << "a typed line became a row";
}

INSTANTIATE_TEST_SUITE_P(Faults, TerminalAsInput,
                         testing::Values(TerminalInputCase{"Log", false}, TerminalInputCase{"Configuration", true}),
                         [](const testing::TestParamInfo<TerminalInputCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// dayroll on a terminal of its own, as a sysop's shell would start it: its
// own session, the terminal its controlling one. The terminal's screen is
// read all along, or the run would wait on it.

struct RunOnTerminal {
  RunOnTerminal(const Pty& pty, const fs::path& dir) : reader(Started(child, pty, dir)), pid(child.pid) {}

  // The process first, then the reader's thread (see TerminalReader).
  static int Started(Child& child, const Pty& pty, const fs::path& dir) {
    e2e::StartOptions options;
    options.terminal = pty.slave_path;
    options.fake_time.clear();  // the title's wait is timed by the real clock
    e2e::StartProgram(child, dir, {"B.BBS"}, options);
    return pty.master.fd;
  }

  bool Ended() {
    faults::Pump(child);
    return child.reaped;
  }
  bool WaitEnd() { return faults::WaitUntil(child, [&] { return child.reaped; }); }
  // The system call the run sleeps in, -1 when it runs.
  long SleepingIn() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long nr = -1;
    return in >> nr ? nr : -1;
  }

  Child child;
  e2e::TerminalReader reader;
  pid_t pid;
};

// A failed run on a terminal: the screen keeps its own lines, and the cause
// follows once, on standard error, after the screen's last frame.
TEST(Faults, FailedRunOnATerminalNamesTheCauseBelowTheScreen) {
  e2e::TempDir dir;  // no dayroll.cfg
  Pty pty;
  ASSERT_FALSE(pty.slave_path.empty());
  RunOnTerminal run(pty, dir.path);
  ASSERT_TRUE(run.WaitEnd()) << run.reader.Seen();
  ASSERT_TRUE(run.reader.WaitDrained());
  EXPECT_EQ(run.child.signal, 0);
  EXPECT_EQ(run.child.exit_code, 1);
  const std::string seen = run.reader.Seen();
  const std::string note = "dayroll: dayroll.cfg: No such file or directory\r\n";
  ASSERT_GE(seen.size(), note.size());
  EXPECT_EQ(seen.substr(seen.size() - note.size()), note) << seen;
  EXPECT_EQ(seen.find("dayroll: "), seen.size() - note.size()) << "written twice: " << seen;
  EXPECT_LT(seen.rfind("Exit Code = 1"), seen.size() - note.size());
}

// Resized every half millisecond: the title stands its 1.5 s and the run
// ends, long before the storm does.
TEST(Faults, TitleWaitEndsByTheClockInAResizeStorm) {
  e2e::TempDir dir;
  e2e::WriteBoard(dir.path, "", "ACT.LOG");
  Pty pty;
  ASSERT_FALSE(pty.slave_path.empty());
  const auto start = Clock::now();
  RunOnTerminal run(pty, dir.path);
  ASSERT_GT(run.pid, 0);
  constexpr auto kStorm = std::chrono::seconds(12);
  while (Clock::now() - start < kStorm && !run.Ended()) {
    kill(run.pid, SIGWINCH);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const auto took = Clock::now() - start;
  ASSERT_TRUE(run.Ended()) << "the run went on as long as the storm";
  EXPECT_EQ(run.child.signal, 0);
  EXPECT_EQ(run.child.exit_code, 0);
  EXPECT_GE(took, std::chrono::milliseconds(1500)) << "the title was cut short";
}

// A terminal whose output is stopped (Ctrl-S, or a tool that stopped
// reading it): the run waits to draw, and a signal still ends it there,
// the sysop's modes (echo) put back; a break as a break.
TEST(Faults, SignalsEndARunWhoseTerminalTakesNothing) {
  struct Case {
    const char* name;
    int signal;
    bool by_the_signal;  // else with exit code 255
  } cases[] = {{"SIGTERM", SIGTERM, true}, {"SIGHUP", SIGHUP, true}, {"SIGINT", SIGINT, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::TempDir dir;
    e2e::WriteBoard(dir.path, "", "ACT.LOG");
    Pty pty;
    ASSERT_FALSE(pty.slave_path.empty());
    Fd slave(open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_GE(slave.fd, 0);
    auto echoing = [&] {
      termios modes{};
      return tcgetattr(slave.fd, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
    };
    ASSERT_TRUE(echoing());
    RunOnTerminal run(pty, dir.path);
    ASSERT_GT(run.pid, 0);
    // The title is up, echo off: then the terminal's output is stopped.
    const auto until = Clock::now() + faults::kPatience;
    while (Clock::now() < until && (echoing() || run.SleepingIn() != SYS_clock_nanosleep) && !run.Ended()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(echoing()) << "the run never took the terminal";
    ASSERT_EQ(tcflow(slave.fd, TCOOFF), 0);
    while (Clock::now() < until && run.SleepingIn() != SYS_write && run.SleepingIn() != SYS_poll && !run.Ended()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(run.Ended()) << "exit code " << run.child.exit_code;
    ASSERT_EQ(kill(run.pid, c.signal), 0);
    ASSERT_TRUE(run.WaitEnd()) << "the run did not end after the signal";
    if (c.by_the_signal) {
      EXPECT_EQ(run.child.signal, c.signal) << "exit code " << run.child.exit_code;
    } else {
      EXPECT_EQ(run.child.signal, 0);
      EXPECT_EQ(run.child.exit_code, 255);
    }
    EXPECT_TRUE(echoing()) << "the terminal's modes were not put back";
    tcflow(slave.fd, TCOON);
  }
}

}  // namespace
