// Running the real dayroll binary on a board in a temporary directory: one
// run waited for (RunDayrollIn), or a process started and watched
// (StartDayroll, Pump, WaitUntil, WaitExit), which is what a run is made of.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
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

struct RunOptions {
  // The wall clock the binary sees (through libfaketime); empty: the real clock.
  std::string fake_time = "1993-03-02 10:00:00";
  std::string stdin_path = "/dev/null";
};

// Runs the built dayroll in `dir` with `args` (the program name is added)
// and waits for its end, however long it takes.
RunResult RunDayrollIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const RunOptions& options = {});

// How long a wait for a started process may take before the test gives up.
// Runs share a loaded machine and may be under the sanitizers: be generous.
constexpr std::chrono::seconds kPatience{20};
// A wait without a limit.
constexpr std::chrono::milliseconds kNoLimit = std::chrono::milliseconds::max();

struct StartOptions {
  // The wall clock the binary sees (libfaketime preloaded into dayroll itself,
  // so signals sent to the pid reach dayroll and not a wrapper, and nothing
  // is shared with other runs); empty: the real clock.
  std::string fake_time = "1993-03-02 10:00:00";
  std::string stdin_path = "/dev/null";
  // Standard output on a pipe of its own (Child::stdout_fd); standard error
  // still goes to Child::output.
  bool separate_stdout = false;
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
  // A library preloaded into dayroll too (one that makes a call fail).
  std::string preload;
};

// A started dayroll process.
struct Child {
  Child() = default;
  ~Child();  // a process still running is killed and reaped
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid = -1;
  bool reaped = false;
  int exit_code = -1;    // as RunResult: the exit code, or 128 + signal
  int output_fd = -1;    // read end: standard output and error (error only when separate)
  int stdout_fd = -1;    // read end of standard output when separate_stdout
  std::string output;    // what has been read from output_fd so far
};

// Starts the built dayroll in `dir` with `args`, without waiting. Throws
// when it cannot be started.
void StartDayroll(Child& child, const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const StartOptions& options);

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

}  // namespace e2e
