// The real dayroll as a running process: started without waiting, so a test
// can feed a FIFO log, watch the bulletin grow, send signals and then reap it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace faults {

// How long a wait for the process may take before the test gives up. Runs
// share a loaded machine and may be under the sanitizers: be generous.
constexpr std::chrono::seconds kPatience{20};

struct StartOptions {
  // The wall clock the binary sees (libfaketime preloaded into dayroll itself,
  // so signals sent to the pid reach dayroll and not a wrapper).
  std::string fake_time = "1993-03-02 10:00:00";
  // Standard output on a pipe of its own (Child::stdout_fd); standard error
  // still goes to Child::output.
  bool separate_stdout = false;
  // Standard output to this file (created or emptied) instead of a pipe.
  std::filesystem::path stdout_path;
  // RLIMIT_FSIZE for the process, with SIGXFSZ ignored so a write past it
  // fails with EFBIG: a disk that fills up mid-run.
  rlim_t file_size_limit = RLIM_INFINITY;
  // A library preloaded into dayroll too (one that makes a call fail).
  std::string preload;
};

struct Child {
  Child() = default;
  ~Child();  // a process still running is killed and reaped
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid = -1;
  bool reaped = false;
  int exit_code = -1;    // as e2e::RunResult: the exit code, or 128 + signal
  int output_fd = -1;    // read end: standard output and error (error only when separate)
  int stdout_fd = -1;    // read end of standard output when separate_stdout
  std::string output;    // what has been read from output_fd so far
};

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

void StartDayrollIn(Child& child, const std::filesystem::path& dir, const std::vector<std::string>& args,
                    const StartOptions& options = {});

// Reads whatever output is waiting, and notes the exit once it happened.
void Pump(Child& child);

// Waits, pumping the output, until `done` holds. False on timeout or when
// the process ended first and `done` still does not hold.
bool WaitUntil(Child& child, const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience);

// Waits for the exit and collects the rest of the output. On timeout the
// process is killed; returns false then.
bool WaitExit(Child& child, std::chrono::milliseconds timeout = kPatience);

// Waits until the process sleeps inside one of the system calls `numbers`
// (SYS_read, SYS_poll, ...).
bool WaitBlockedIn(Child& child, std::initializer_list<long> numbers, std::chrono::milliseconds timeout = kPatience);

// Opens the FIFO at `path` for writing once the process has opened it for
// reading (a blocking open could hang the test forever). -1 on timeout.
int OpenFifoWriter(Child& child, const std::filesystem::path& path, std::chrono::milliseconds timeout = kPatience);

// Waits until the process has read everything written into the pipe `fd`.
bool WaitPipeDrained(Child& child, int fd, std::chrono::milliseconds timeout = kPatience);

bool WriteAllTo(int fd, std::string_view bytes);

// Reads `fd` until a line end (blocking reads, bounded by the timeout).
bool ReadLineFrom(int fd, std::string& line, std::chrono::milliseconds timeout = kPatience);

}  // namespace faults
