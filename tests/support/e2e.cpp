#include "support/e2e.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdlib.h>
#include <semaphore.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// libfaketime, preloaded straight into dayroll: no `faketime` wrapper in
// between, which fails at once where an earlier, killed run left the
// semaphore or shared memory its pid names in /dev/shm (the library itself
// takes such leftovers in its stride). Its path is the one scripts/tools.sh
// found at configure time (tests/CMakeLists.txt).
constexpr char kFakeTimeLibrary[] = DAYROLL_FAKETIME_LIBRARY;

// Adding milliseconds::max() to the current time would overflow, so kNoLimit maps to the latest
// time point, which the clock never passes.
Clock::time_point DeadlineAfter(std::chrono::milliseconds timeout) {
  return timeout == kNoLimit ? Clock::time_point::max() : Clock::now() + timeout;
}

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The library names a semaphore and a shared memory file by the process's
// pid and removes them at a normal exit; a run killed, or ended from its
// signal handler, leaves them. The pid was this child's, now reaped: they
// are removed, so that the suite leaves nothing behind in /dev/shm.
void RemoveFakeTimeLeftovers(pid_t pid) {
  std::string id = std::to_string(pid);
  shm_unlink(("/faketime_shm_" + id).c_str());
  sem_unlink(("/faketime_sem_" + id).c_str());
}

void NoteExit(Child& child, int status) {
  RemoveFakeTimeLeftovers(child.pid);
  child.reaped = true;
  child.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  child.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void CheckExit(Child& child) {
  // Once reaped, the pid may belong to another process, so it must not be waited for again.
  if (child.reaped || child.pid <= 0) return;
  int status = 0;
  pid_t r;
  do {
    // WNOHANG makes this return 0 while the process still runs, which leaves the child unchanged.
    r = waitpid(child.pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == child.pid) NoteExit(child, status);
}

// Needs a started, unreaped child: a pid of -1 would send the signal to every process this one may
// signal.
void KillAndReap(Child& child) {
  kill(child.pid, SIGKILL);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  NoteExit(child, status);
}

// Sleeps a little, waking early when output arrives.
void Nap(Child& child) {
  pollfd p[2] = {{child.output_fd, POLLIN, 0}, {child.collect_stdout ? child.stdout_fd : -1, POLLIN, 0}};
  if (p[0].fd >= 0 || p[1].fd >= 0) {
    poll(p, 2, 2);
  } else {
    usleep(2000);
  }
}

// Reads whatever waits on the non-blocking `fd` into `into`; closes it at
// its end.
void Drain(int& fd, std::string& into) {
  char buf[16384];
  while (fd >= 0) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      CloseQuietly(fd);
    } else if (errno != EINTR) {
      break;  // EAGAIN: nothing more for now
    }
  }
}

void SetNonBlocking(int fd) {
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The '=' must follow the name directly: FAKETIME matches "FAKETIME=x" but not
// "FAKETIME_SHARED=x".
bool Named(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=';
}

// A program's name without a slash as PATH finds it; unfound, the name.
std::string InPath(const std::string& name) {
  const char* path = getenv("PATH");
  if (name.find('/') != std::string::npos || path == nullptr) return name;
  std::string_view dirs(path);
  for (std::size_t from = 0; from <= dirs.size();) {
    std::size_t to = std::min(dirs.find(':', from), dirs.size());
    std::string candidate = std::string(dirs.substr(from, to - from)) + "/" + name;
    if (to > from && access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return name;
}

// Whether `entries` ("NAME=value") set the variable of `entry`.
bool Replaced(std::string_view entry, const std::vector<std::string>& entries) {
  std::string_view name = entry.substr(0, entry.find('='));
  for (const std::string& e : entries) {
    if (Named(e, name)) return true;
  }
  return false;
}

// The process's environment: this one's, with the clock, the preloads, the
// sanitizer's options and the entries the options ask for.
std::vector<std::string> ChildEnvironment(const StartOptions& options) {
  std::string preload = options.preload;
  if (!options.fake_time.empty()) preload += (preload.empty() ? "" : ":") + std::string(kFakeTimeLibrary);
  std::vector<std::string> added;
  if (!preload.empty()) added.push_back("LD_PRELOAD=" + preload);
  if (!options.fake_time.empty()) added.push_back("FAKETIME=@" + options.fake_time);
  // A library preloaded ahead of the sanitizer runtime needs the link
  // order unchecked.
  if (!options.inherit_sanitizer_options) added.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    if (Replaced(entry, added) || Replaced(entry, options.environment)) continue;
    if (!options.fake_time.empty() && Named(entry, "FAKETIME_SHARED")) continue;
    env.emplace_back(entry);
  }
  for (const std::string& entry : added) {
    if (!Replaced(entry, options.environment)) env.push_back(entry);
  }
  env.insert(env.end(), options.environment.begin(), options.environment.end());
  return env;
}

// The pointers lead into the strings themselves, so `texts` must outlive them and stay unchanged.
// execve needs the closing null.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the new process, standard input, output and error as the options
// ask, on pipes `out` and `std_out` unless on a terminal. Only system
// calls: another thread of the test may hold the allocator's lock at the
// fork.
void SetUpDescriptors(const StartOptions& options, const char* stdout_path, const char* terminal, int out,
                      int std_out) {
  if (terminal[0] != '\0') {
    setsid();
    int tty = open(terminal, O_RDWR);  // the session's controlling terminal
    if (tty < 0) _exit(126);
    for (int fd = options.input_from_terminal ? 0 : 1; fd <= 2; ++fd) dup2(tty, fd);
    if (tty > 2) close(tty);
  }
  if (terminal[0] == '\0' || !options.input_from_terminal) {
    int in = open(options.stdin_path.c_str(), O_RDONLY);
    if (in >= 0) {
      dup2(in, 0);
      if (in > 2) close(in);
    }
  }
  if (terminal[0] != '\0') return;
  dup2(options.stdout_to >= 0 ? options.stdout_to : std_out >= 0 ? std_out : out, 1);
  if (stdout_path[0] != '\0') {
    int file = open(stdout_path, O_WRONLY | O_CREAT | (options.stdout_append ? O_APPEND : O_TRUNC), 0600);
    if (file < 0) _exit(126);
    dup2(file, 1);
    close(file);
  }
  dup2(options.stderr_to_stdout ? 1 : out, 2);
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dayroll-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so the path is taken from the pattern afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have made the directory read-only, which would stop its entries from being removed.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string DayrollBinary() { return DAYROLL_BINARY; }

Child::~Child() {
  if (pid > 0 && !reaped) KillAndReap(*this);
  CloseQuietly(output_fd);
  CloseQuietly(stdout_fd);
}

void StartProgram(Child& child, const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const StartOptions& options) {
  signal(SIGPIPE, SIG_IGN);
  // Everything the new process needs is made here: between fork and exec
  // it only makes system calls.
  std::vector<std::string> argv_text{options.program.empty() ? DayrollBinary() : InPath(options.program)};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(argv_text);
  std::vector<std::string> env_text = ChildEnvironment(options);
  std::vector<char*> env = Pointers(env_text);
  const std::string directory = dir.string();
  const std::string stdout_path = options.stdout_path.string();
  const bool on_terminal = !options.terminal.empty();

  int out[2] = {-1, -1};
  int std_out[2] = {-1, -1};
  if (!on_terminal && pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const bool separate_stdout = options.separate_stdout || options.collect_stdout;
  if (!on_terminal && separate_stdout && pipe2(std_out, O_CLOEXEC) != 0) {
    CloseQuietly(out[0]);
    CloseQuietly(out[1]);
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    SetUpDescriptors(options, stdout_path.c_str(), options.terminal.c_str(), out[1], std_out[1]);
    // The process starts the way a shell would start it, whatever this
    // test process ignores or blocks.
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGWINCH}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.file_size_limit != RLIM_INFINITY) {
      rlimit limit{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
    }
    for (int fd : options.closed) close(fd);
    if (options.user >= 0) {
      const auto id = static_cast<uid_t>(options.user);
      if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(id)) != 0 || setuid(id) != 0) _exit(126);
    }
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  CloseQuietly(out[1]);
  CloseQuietly(std_out[1]);
  if (pid < 0) {
    CloseQuietly(out[0]);
    CloseQuietly(std_out[0]);
    throw std::runtime_error("fork failed");
  }
  child.pid = pid;
  child.output_fd = out[0];
  child.stdout_fd = std_out[0];
  child.collect_stdout = options.collect_stdout && !on_terminal;
  SetNonBlocking(child.output_fd);
  if (child.collect_stdout) SetNonBlocking(child.stdout_fd);
}

void Pump(Child& child) {
  Drain(child.output_fd, child.output);
  if (child.collect_stdout) Drain(child.stdout_fd, child.standard_output);
  CheckExit(child);
}

bool WaitUntil(Child& child, const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = DeadlineAfter(timeout);
  for (;;) {
    Pump(child);
    if (done()) return true;
    // `done` is asked once more because it may look at something besides the output, such as a
    // file, that has changed since.
    if (child.reaped || Clock::now() > deadline) return done();
    Nap(child);
  }
}

bool WaitExit(Child& child, std::chrono::milliseconds timeout) {
  const auto deadline = DeadlineAfter(timeout);
  for (;;) {
    Pump(child);
    if (child.reaped && child.output_fd < 0 && (!child.collect_stdout || child.stdout_fd < 0)) return true;
    if (Clock::now() > deadline) {
      if (!child.reaped) KillAndReap(child);
      return false;
    }
    Nap(child);
  }
}

RunResult RunDayrollIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const StartOptions& options) {
  Child child;
  StartProgram(child, dir, args, options);
  WaitExit(child, kNoLimit);
  return {child.exit_code, child.output};
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode keeps line endings as given, and earlier contents are replaced.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void WriteBoard(const std::filesystem::path& dir, const std::string& log_bytes, const std::string& log_name,
                const std::string& board_name) {
  // With the default names the file holds "ACTIVITY.LOG\r\nEXAMPLE BBS\r\n".
  WriteFile(dir / "dayroll.cfg", log_name + "\r\n" + board_name + "\r\n");
  WriteFile(dir / log_name, log_bytes);
}

Fd::~Fd() { Close(); }

void Fd::Close() { CloseQuietly(fd); }

Pty::Pty(int columns, int rows) {
  master.fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master.fd < 0 || grantpt(master.fd) != 0 || unlockpt(master.fd) != 0) return;
  slave_path = ptsname(master.fd);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master.fd, TIOCSWINSZ, &size);
}

TerminalReader::TerminalReader(int master_fd) : master(master_fd) {
  thread = std::thread([this] {
    char buf[65536];
    while (!done) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) {
        std::lock_guard<std::mutex> hold(seen_lock);
        seen.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        break;  // EIO: every process has closed the slave
      }
    }
    drained = true;
  });
}

TerminalReader::~TerminalReader() {
  done = true;
  thread.join();
}

bool TerminalReader::WaitDrained(std::chrono::milliseconds timeout) {
  for (const auto until = DeadlineAfter(timeout); Clock::now() < until && !drained;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return drained;
}

std::string TerminalReader::Seen() {
  std::lock_guard<std::mutex> hold(seen_lock);
  return seen;
}

}  // namespace e2e
