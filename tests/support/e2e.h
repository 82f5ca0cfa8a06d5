// Running the real dayroll binary (or another of the build's programs) on a
// board in a temporary directory: one run waited for (RunDayrollIn), or a
// process started and watched (StartProgram, Pump, WaitUntil, WaitExit),
// which is what a run is made of; on a pipe, in files or on a terminal.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// A fresh, empty directory that is removed with the object.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

struct RunResult {
  int exit_code = -1;   // the process's exit code, or 128 + signal
  std::string output;   // standard output and standard error, as written
};

// How long a wait for a started process may take before the test gives up.
// Runs share a loaded machine and may be under the sanitizers: be generous.
constexpr std::chrono::seconds kPatience{20};
// A wait without a limit.
constexpr std::chrono::milliseconds kNoLimit = std::chrono::milliseconds::max();

// How a program is started: every test starts one this way.
struct StartOptions {
  // The binary; empty: the dayroll under test. A name without a slash is
  // looked for in PATH.
  std::string program;
  // The wall clock the binary sees (libfaketime preloaded into the program
  // itself, so signals sent to the pid reach it and not a wrapper, and
  // nothing is shared with other runs); empty: the real clock.
  std::string fake_time = "1993-03-02 10:00:00";
  // A library preloaded into it too (one that makes a call fail).
  std::string preload;
  // More of its environment, as "NAME=value".
  std::vector<std::string> environment;
  // The sanitizer's options as this process has them, its leak check
  // included; else the leak check is off and the link order unchecked (a
  // preloaded library needs that).
  bool inherit_sanitizer_options = false;
  // A terminal (a pseudo-terminal's slave, Pty::slave_path) to start on,
  // as a sysop's shell would: a session of its own, this its controlling
  // terminal, on standard output and error, and on standard input unless
  // input_from_terminal is false. The options for output and error below
  // then do not apply, and Child::output stays empty: what the terminal is
  // sent is read from the master (TerminalReader).
  std::string terminal;
  bool input_from_terminal = true;
  std::string stdin_path = "/dev/null";
  // Standard output onto this open descriptor of the test's (a full
  // device, a pipe nobody reads) instead of a pipe of the harness's.
  int stdout_to = -1;
  // Standard output on a pipe of its own (Child::stdout_fd); standard error
  // still goes to Child::output.
  bool separate_stdout = false;
  // Standard output apart as above, and read by Pump into
  // Child::standard_output instead of by the test.
  bool collect_stdout = false;
  // Standard output to this file (created or emptied, as `>` does; or
  // appended to, as `>>`) instead of a pipe.
  std::filesystem::path stdout_path;
  bool stdout_append = false;
  // Standard error to standard output's file, as `2>&1` does.
  bool stderr_to_stdout = false;
  // Descriptors (of 0, 1, 2) closed when it starts, as `>&-` does.
  std::vector<int> closed;
  // RLIMIT_FSIZE for the process, with SIGXFSZ ignored so a write past it
  // fails with EFBIG: a disk that fills up mid-run.
  rlim_t file_size_limit = RLIM_INFINITY;
  // Another user to run as (its id, and the same number as its only
  // group), as `setpriv --reuid --regid --clear-groups` does: what root may
  // write, that user may not. Files the options name are opened before,
  // as by the shell that runs setpriv; the program must be one that user
  // may run. Only root can (else exit 126); -1: this process's user.
  int user = -1;
};

// Runs the program in `dir` with `args` (the program name is added) and
// waits for its end, however long it takes.
RunResult RunDayrollIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const StartOptions& options = {});

// A started process.
struct Child {
  Child() = default;
  ~Child();  // a process still running is killed and reaped
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid = -1;
  bool reaped = false;
  int exit_code = -1;    // as RunResult: the exit code, or 128 + signal
  int signal = 0;        // the signal that ended it; 0 when it exited
  int output_fd = -1;    // read end: standard output and error (error only when separate)
  int stdout_fd = -1;    // read end of standard output when separate_stdout
  std::string output;    // what has been read from output_fd so far
  bool collect_stdout = false;
  std::string standard_output;  // what has been read from stdout_fd so far, when collected
};

// Starts the program in `dir` with `args`, without waiting. Throws when it
// cannot be started. SIGPIPE is ignored in this process from then on: a
// write into a FIFO or pipe whose reader died must fail in the test, not
// kill it.
void StartProgram(Child& child, const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const StartOptions& options = {});

// Reads whatever output is waiting, and notes the exit once it happened.
void Pump(Child& child);

// Waits, pumping the output, until `done` holds. False on timeout or when
// the process ended first and `done` still does not hold.
bool WaitUntil(Child& child, const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience);

// Waits for the exit and collects the rest of the output. On timeout the
// process is killed; returns false then.
bool WaitExit(Child& child, std::chrono::milliseconds timeout = kPatience);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A board: dayroll.cfg naming `log_name` and `board_name`, and the log.
void WriteBoard(const std::filesystem::path& dir, const std::string& log_bytes,
                const std::string& log_name = "ACTIVITY.LOG", const std::string& board_name = "EXAMPLE BBS");

// The path of the dayroll binary under test.
std::string DayrollBinary();

// An open descriptor closed with the object.
struct Fd {
  Fd() = default;
  explicit Fd(int value) : fd(value) {}
  ~Fd();
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void Close();
  int fd = -1;
};

// A pseudo-terminal of `columns` x `rows`: the master end kept here, the
// slave's path for a program (StartOptions::terminal). slave_path is empty
// when none could be had.
struct Pty {
  explicit Pty(int columns = 80, int rows = 25);
  Fd master;
  std::string slave_path;
};

// Everything a terminal is sent, read from its master all along on a thread
// of its own, so a program drawing on it never waits for the test to read.
// Start it after the program: a process forked while it runs would inherit
// a copy of a locked allocator.
struct TerminalReader {
  explicit TerminalReader(int master);
  ~TerminalReader();
  TerminalReader(const TerminalReader&) = delete;
  TerminalReader& operator=(const TerminalReader&) = delete;
  // Waits until the slave side is closed by all (EIO) and read through.
  bool WaitDrained(std::chrono::milliseconds timeout = kPatience);
  std::string Seen();

  int master;
  std::atomic<bool> done{false};
  std::atomic<bool> drained{false};
  std::mutex seen_lock;
  std::string seen;
  std::thread thread;
};

}  // namespace e2e
