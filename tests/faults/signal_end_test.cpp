// Signals against a run whose console is plain lines: a break while the
// configuration waits on a FIFO, and a kill that must not lose the lines
// already shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "faults/child.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using faults::Child;
using faults::Fd;

std::string Caller(const std::string& name, const std::string& time) {
  return time + " " + name + " [12] - SPRINGFIELD, IL at 14400 bps 03/02/93";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  return lines;
}

std::string Describe(const Child& child) {
  return "exit " + std::to_string(child.exit_code) + ", output:\n" + child.output;
}

// dayroll.cfg is a FIFO whose writer opens it and sends `sent`, then waits:
// the read of the configuration waits, and a Ctrl-C there ends the run
// before anything is made.
void InterruptTheConfigurationRead(const std::string& sent) {
  e2e::TempDir dir;
  ASSERT_EQ(mkfifo((dir.path / "dayroll.cfg").c_str(), 0600), 0);
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"});
  Fd cfg(faults::OpenFifoWriter(child, dir.path / "dayroll.cfg"));
  ASSERT_GE(cfg.fd, 0) << Describe(child);
  ASSERT_EQ(write(cfg.fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  ASSERT_TRUE(faults::WaitBlockedIn(child, {SYS_read, SYS_poll, SYS_ppoll})) << Describe(child);
  ASSERT_EQ(kill(child.pid, SIGINT), 0);
  ASSERT_TRUE(faults::WaitExit(child)) << "the run did not end after the break; " << Describe(child);
  EXPECT_EQ(child.exit_code, 255) << child.output;
  std::vector<std::string> lines = Lines(child.output);
  std::vector<std::string> tail(lines.end() - std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(lines.size())),
                                lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"^C", "Program Halted!", "Exit Code = 255"})) << child.output;
  EXPECT_FALSE(fs::exists(dir.path / "B.BBS")) << "the run went on past the configuration";
}

TEST(PlainSignals, InterruptWhileTheConfigurationWaits) { InterruptTheConfigurationRead(""); }

// With half of the first line sent, the break stops the line where it is,
// and every read after it ends at once while the break is pending: the
// reading ends and the break is taken. A read that tried again before
// taking it would never end.
TEST(PlainSignals, InterruptMidLineOfTheConfiguration) { InterruptTheConfigurationRead("ACT."); }

// Killed while the scan waits for more of a FIFO log, with standard output
// a file: what had been shown is in the file, and the run ends by the
// signal. The lines are those a complete run on the same log starts with.
TEST(PlainSignals, KillMidScanKeepsTheLinesShown) {
  const std::string today = Caller("JANE DOE", "10:15") + "\r\n" + Caller("JOHN ROE", "10:16") + "\r\n";
  struct Case {
    const char* name;
    int signal;
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

  e2e::TempDir reference;
  e2e::WriteBoard(reference.path, today, "ACT.LOG");
  e2e::RunResult whole = e2e::RunDayrollIn(reference.path, {"B.BBS"});
  ASSERT_EQ(whole.exit_code, 0) << whole.output;
  std::vector<std::string> expected = Lines(whole.output);
  auto last_echo = std::find_if(expected.begin(), expected.end(),
                                [](const std::string& l) { return l.find("JOHN ROE") != std::string::npos; });
  ASSERT_NE(last_echo, expected.end()) << whole.output;
  expected.erase(last_echo + 1, expected.end());
  // The times of two runs differ; the dates are the same.
  auto without_clock = [](std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return l.rfind("It is now", 0) == 0; });
    for (std::string& l : lines) {
      if (l.rfind("Run started ", 0) == 0) l.resize(std::min<std::size_t>(l.size(), 22));
    }
    return lines;
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::TempDir dir;
    e2e::WriteFile(dir.path / "dayroll.cfg", "ACT.LOG\r\nEXAMPLE BBS\r\n");
    ASSERT_EQ(mkfifo((dir.path / "ACT.LOG").c_str(), 0600), 0);
    e2e::TempDir out_dir;
    e2e::StartOptions options;
    options.stdout_path = out_dir.path / "console.txt";
    Child child;
    e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
    Fd log(faults::OpenFifoWriter(child, dir.path / "ACT.LOG"));
    ASSERT_GE(log.fd, 0) << Describe(child);
    ASSERT_TRUE(faults::WriteAllTo(log.fd, today));
    ASSERT_TRUE(faults::WaitPipeDrained(child, log.fd)) << Describe(child);
    ASSERT_TRUE(faults::WaitBlockedIn(child, {SYS_read, SYS_poll, SYS_ppoll})) << Describe(child);
    ASSERT_EQ(kill(child.pid, c.signal), 0);
    ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
    EXPECT_EQ(child.exit_code, 128 + c.signal) << child.output;
    std::vector<std::string> shown = expected;
    shown.push_back(std::string("Terminated by ") + c.name);  // the log says why it stops there
    EXPECT_EQ(without_clock(Lines(e2e::ReadFile(options.stdout_path))), without_clock(shown));
  }
}

// Killed while the footer waits for the disk (a share that hangs), right
// after "Writing B.BBS" went out without its line end: the last line still
// stands on a line of its own.
TEST(PlainSignals, TerminatedLineStandsOnALineOfItsOwn) {
  e2e::TempDir dir;
  e2e::WriteBoard(dir.path, Caller("JANE DOE", "10:15") + "\r\n", "ACT.LOG");
  e2e::TempDir out_dir;
  e2e::StartOptions options;
  options.stdout_path = out_dir.path / "console.txt";
  options.preload = STUCK_FSYNC_LIBRARY;
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
  // The title waits too: only a wait after the "Writing" line is the sync's.
  ASSERT_TRUE(faults::WaitUntil(child, [&] {
    return e2e::ReadFile(options.stdout_path).find("Writing  B.BBS") != std::string::npos;
  })) << Describe(child);
  ASSERT_TRUE(faults::WaitBlockedIn(child, {SYS_nanosleep, SYS_clock_nanosleep})) << Describe(child);
  ASSERT_EQ(kill(child.pid, SIGTERM), 0);
  ASSERT_TRUE(faults::WaitExit(child)) << Describe(child);
  EXPECT_EQ(child.exit_code, 128 + SIGTERM) << child.output;
  std::vector<std::string> lines = Lines(e2e::ReadFile(options.stdout_path));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"Writing  B.BBS", "Terminated by SIGTERM"}));
}

// The last line never holds up the end: with standard output a pipe that
// nobody reads and that is full, a SIGTERM still ends the run at once.
TEST(PlainSignals, TerminatedLineNeverWaitsOnAFullPipe) {
  e2e::TempDir dir;
  e2e::WriteFile(dir.path / "dayroll.cfg", "ACT.LOG\r\nEXAMPLE BBS\r\n");
  ASSERT_EQ(mkfifo((dir.path / "ACT.LOG").c_str(), 0600), 0);
  e2e::StartOptions options;
  options.separate_stdout = true;
  Child child;
  e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
  Fd log(faults::OpenFifoWriter(child, dir.path / "ACT.LOG"));
  ASSERT_GE(log.fd, 0) << Describe(child);
  ASSERT_TRUE(faults::WaitBlockedIn(child, {SYS_read, SYS_poll, SYS_ppoll})) << Describe(child);
  // Everything so far was written before the wait; now the pipe is filled
  // from a second opening of it, and not read.
  std::string first;
  ASSERT_TRUE(faults::ReadLineFrom(child.stdout_fd, first)) << Describe(child);
  Fd filler(open(("/proc/" + std::to_string(child.pid) + "/fd/1").c_str(), O_WRONLY | O_NONBLOCK));
  ASSERT_GE(filler.fd, 0);
  const std::string block(4096, 'x');
  while (write(filler.fd, block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(errno, EAGAIN);
  ASSERT_EQ(kill(child.pid, SIGTERM), 0);
  ASSERT_TRUE(faults::WaitExit(child, std::chrono::seconds(5))) << "the end waited on the full pipe";
  EXPECT_EQ(child.exit_code, 128 + SIGTERM);
}

// Standard output a pipe whose reader stopped reading (`dayroll B.BBS |
// sleep 60`) on a log with far more of today's lines than the pipe holds:
// the run waits on the output, and each ending signal still ends it there,
// a break as a break; the bulletin is left as it stood.
TEST(PlainSignals, EndingSignalsEndARunStuckOnItsOutput) {
  struct Case {
    const char* name;
    int signal;
    int exit_code;
  } cases[] = {{"SIGTERM", SIGTERM, 128 + SIGTERM}, {"SIGHUP", SIGHUP, 128 + SIGHUP}, {"SIGINT", SIGINT, 255}};
  std::string log;
  for (int i = 0; i < 5000; ++i) log += Caller("CALLER " + std::to_string(i), "10:15") + "\r\n";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::TempDir dir;
    e2e::WriteBoard(dir.path, log, "ACT.LOG");
    e2e::StartOptions options;
    options.separate_stdout = true;  // and never read
    Child child;
    e2e::StartProgram(child, dir.path, {"B.BBS"}, options);
    ASSERT_TRUE(faults::WaitUntil(child, [&] {
      int queued = 0;
      return ioctl(child.stdout_fd, FIONREAD, &queued) == 0 && queued >= 16 * 1024;
    })) << Describe(child);
    ASSERT_TRUE(faults::WaitBlockedIn(child, {SYS_write, SYS_poll, SYS_ppoll})) << Describe(child);
    ASSERT_EQ(kill(child.pid, c.signal), 0);
    ASSERT_TRUE(faults::WaitExit(child)) << "the run did not end after the signal; " << Describe(child);
    EXPECT_EQ(child.exit_code, c.exit_code) << child.output;
    std::string bulletin = e2e::ReadFile(dir.path / "B.BBS");
    EXPECT_EQ(bulletin.find("Calls For"), std::string::npos) << "the run went on to the footer";
  }
}

}  // namespace
