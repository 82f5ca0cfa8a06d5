#include "faults/child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/e2e.h"

namespace faults {

namespace {

using Clock = std::chrono::steady_clock;

void NoteExit(Child& child, int status) {
  child.reaped = true;
  child.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void CheckExit(Child& child) {
  if (child.reaped || child.pid <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(child.pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == child.pid) NoteExit(child, status);
}

// Sleeps a little, waking early when output arrives.
void Nap(Child& child) {
  if (child.output_fd >= 0) {
    pollfd p{child.output_fd, POLLIN, 0};
    poll(&p, 1, 2);
  } else {
    usleep(2000);
  }
}

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

Child::~Child() {
  if (pid > 0 && !reaped) {
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  CloseQuietly(output_fd);
  CloseQuietly(stdout_fd);
}

Fd::~Fd() { Close(); }

void Fd::Close() { CloseQuietly(fd); }

void StartDayrollIn(Child& child, const std::filesystem::path& dir, const std::vector<std::string>& args,
                    const StartOptions& options) {
  // A write into a FIFO whose reader died must fail in the test, not kill it.
  signal(SIGPIPE, SIG_IGN);

  std::string binary = e2e::DayrollBinary();
  std::vector<std::string> argv_text{binary};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string fake = "@" + options.fake_time;

  int out[2];
  int std_out[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (options.separate_stdout && pipe2(std_out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    dup2(options.separate_stdout ? std_out[1] : out[1], 1);
    if (!options.stdout_path.empty()) {
      int file = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (file < 0) _exit(126);
      dup2(file, 1);
      close(file);
    }
    dup2(out[1], 2);
    // The process starts the way a shell would start it, whatever this
    // test process ignores or blocks.
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.file_size_limit != RLIM_INFINITY) {
      rlimit limit{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
    }
    std::string preload = options.preload;
    if (!options.fake_time.empty()) {
      preload += (preload.empty() ? "" : ":") + std::string("/usr/$LIB/faketime/libfaketime.so.1");
      setenv("FAKETIME", fake.c_str(), 1);
      unsetenv("FAKETIME_SHARED");
    }
    if (!preload.empty()) setenv("LD_PRELOAD", preload.c_str(), 1);
    // libfaketime is preloaded ahead of the sanitizer runtime.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (options.separate_stdout) close(std_out[1]);
  child.pid = pid;
  child.output_fd = out[0];
  child.stdout_fd = std_out[0];
  fcntl(child.output_fd, F_SETFL, fcntl(child.output_fd, F_GETFL) | O_NONBLOCK);
}

void Pump(Child& child) {
  char buf[16384];
  while (child.output_fd >= 0) {
    ssize_t n = read(child.output_fd, buf, sizeof buf);
    if (n > 0) {
      child.output.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      CloseQuietly(child.output_fd);
    } else if (errno != EINTR) {
      break;  // EAGAIN: nothing more for now
    }
  }
  CheckExit(child);
}

bool WaitUntil(Child& child, const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Pump(child);
    if (done()) return true;
    if (child.reaped || Clock::now() > deadline) return done();
    Nap(child);
  }
}

bool WaitExit(Child& child, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Pump(child);
    if (child.reaped && child.output_fd < 0) return true;
    if (Clock::now() > deadline) {
      if (!child.reaped) {
        kill(child.pid, SIGKILL);
        int status = 0;
        while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        NoteExit(child, status);
      }
      return false;
    }
    Nap(child);
  }
}

bool WaitBlockedIn(Child& child, std::initializer_list<long> numbers, std::chrono::milliseconds timeout) {
  const std::string path = "/proc/" + std::to_string(child.pid) + "/syscall";
  return WaitUntil(
      child,
      [&] {
        // "NR args..." while inside a system call, "running" or "-1 ..." otherwise.
        std::ifstream in(path);
        long nr = -1;
        return static_cast<bool>(in >> nr) && std::find(numbers.begin(), numbers.end(), nr) != numbers.end();
      },
      timeout);
}

int OpenFifoWriter(Child& child, const std::filesystem::path& path, std::chrono::milliseconds timeout) {
  int fd = -1;
  WaitUntil(
      child,
      [&] {
        // Without a reader a non-blocking open fails with ENXIO instead of waiting.
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
      },
      timeout);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WaitPipeDrained(Child& child, int fd, std::chrono::milliseconds timeout) {
  return WaitUntil(
      child,
      [&] {
        int queued = -1;
        return ioctl(fd, FIONREAD, &queued) == 0 && queued == 0;
      },
      timeout);
}

bool WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadLineFrom(int fd, std::string& line, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  line.clear();
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    char ch;
    ssize_t n = read(fd, &ch, 1);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ch == '\n') return true;
    line.push_back(ch);
  }
  return false;
}

}  // namespace faults
