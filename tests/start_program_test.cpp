// The harness every test starts its programs with: each option of
// StartProgram does what it says, seen from inside a shell started with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

struct StartCase {
  const char* name;
  std::string script;  // for sh -c
  e2e::StartOptions options;
  int exit_code;
  std::string output;  // standard output and error, as the harness read them
};

std::vector<StartCase> Cases() {
  std::vector<StartCase> cases;
  auto add = [&](const char* name, std::string script, int exit_code, std::string output) {
    StartCase c{name, std::move(script), {}, exit_code, std::move(output)};
    c.options.program = "sh";  // found in PATH
    c.options.fake_time.clear();
    cases.push_back(std::move(c));
    return &cases.back().options;
  };
  add("OutputAndErrorOnOnePipe", "echo out; echo err >&2; exit 3", 3, "out\nerr\n");
  add("InputFromNullByDefault", "[ -t 0 ] || cat; echo end", 0, "end\n");
  add("TheRealClock", "[ \"$(date +%Y)\" != 1993 ] && echo now", 0, "now\n");
  add("TheFakeClock", "date '+%Y-%m-%d %H'", 0, "1993-03-02 10\n")->fake_time = "1993-03-02 10:00:00";
  // Counted in what the shell was given: the shell itself keeps one of two.
  add("EnvironmentAddedAndReplaced",
      "tr '\\0' '\\n' </proc/$$/environ | grep -c '^HOME='; printf '%s\\n' \"$HOME\" \"$DAYROLL_X\"", 0,
      "1\n/nowhere\nset\n")
      ->environment = {"HOME=/nowhere", "DAYROLL_X=set"};
  add("LeakCheckOffByDefault", "case $ASAN_OPTIONS in *detect_leaks=0*) echo off;; esac", 0, "off\n");
  add("ErrorToOutputsFile", "echo err >&2", 0, "")->stderr_to_stdout = true;
  add("DescriptorClosed", "echo x 2>/dev/null; echo $? >&2", 0, "1\n")->closed = {1};
  // Only root can be another user: there the folder is root's (mode 0700),
  // the shell already in it; anyone else's start fails.
  if (geteuid() == 0) {
    add("AnotherUser", "id -u; id -G; touch x 2>/dev/null || echo refused", 0, "65534\n65534\nrefused\n")->user =
        65534;
  } else {
    add("AnotherUserOnlyForRoot", "echo started", 126, "")->user = 0;
  }
  return cases;
}

TEST(StartProgram, OptionsAsTheProgramSeesThem) {
  setenv("HOME", "/home/somebody", 1);
  for (StartCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    e2e::TempDir dir;
    if (c.options.stderr_to_stdout) c.options.stdout_path = dir.path / "out.txt";
    e2e::RunResult r = e2e::RunDayrollIn(dir.path, {"-c", c.script}, c.options);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_EQ(r.output, c.output);
    if (c.options.stderr_to_stdout) {
      EXPECT_EQ(e2e::ReadFile(dir.path / "out.txt"), "err\n");
    }
  }
}

TEST(StartProgram, StandardOutputApartOrOntoADescriptor) {
  e2e::TempDir dir;
  e2e::StartOptions options;
  options.program = "/bin/sh";
  options.collect_stdout = true;
  e2e::Child child;
  e2e::StartProgram(child, dir.path, {"-c", "echo out; echo err >&2"}, options);
  ASSERT_TRUE(e2e::WaitExit(child));
  EXPECT_EQ(child.standard_output, "out\n");
  EXPECT_EQ(child.output, "err\n");

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  e2e::Fd read_end(pipe_fds[0]), write_end(pipe_fds[1]);
  options.collect_stdout = false;
  options.stdout_to = write_end.fd;
  e2e::RunResult r = e2e::RunDayrollIn(dir.path, {"-c", "echo out; echo err >&2"}, options);
  write_end.Close();
  char buf[16] = {};
  EXPECT_EQ(read(read_end.fd, buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf), "out\n");
  EXPECT_EQ(r.output, "err\n");
}

TEST(StartProgram, SignalThatEndedIt) {
  struct Case {
    const char* script;
    int signal;
  } cases[] = {{"exit 143", 0}, {"kill -TERM $$", SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    e2e::TempDir dir;
    e2e::StartOptions options;
    options.program = "sh";
    e2e::Child child;
    e2e::StartProgram(child, dir.path, {"-c", c.script}, options);
    ASSERT_TRUE(e2e::WaitExit(child));
    EXPECT_EQ(child.exit_code, 143) << "the same code: told apart by the signal only";
    EXPECT_EQ(child.signal, c.signal);
  }
}

// On a terminal: a session of its own with the terminal as its controlling
// one, standard input on it or not.
TEST(StartProgram, OnATerminal) {
  struct Case {
    bool input_from_terminal;
    std::string said;
  } cases[] = {{true, "in out err own"}, {false, "out err own"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input_from_terminal ? "input from the terminal" : "input from /dev/null");
    e2e::TempDir dir;
    e2e::Pty pty;
    ASSERT_FALSE(pty.slave_path.empty());
    e2e::StartOptions options;
    options.program = "sh";
    options.terminal = pty.slave_path;
    options.input_from_terminal = c.input_from_terminal;
    e2e::Child child;
    e2e::StartProgram(child, dir.path,
                      {"-c",
                       "[ -t 0 ] && printf 'in '; [ -t 1 ] && printf 'out '; [ -t 2 ] && printf 'err '; "
                       "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" -eq $$ ] && printf own; printf '\\n'"},
                      options);
    e2e::TerminalReader reader(pty.master.fd);
    ASSERT_TRUE(e2e::WaitExit(child));
    EXPECT_EQ(child.exit_code, 0);
    EXPECT_EQ(child.output, "") << "nothing on the harness's pipe";
    ASSERT_TRUE(reader.WaitDrained());
    EXPECT_EQ(reader.Seen(), c.said + "\r\n");
  }
}

}  // namespace
