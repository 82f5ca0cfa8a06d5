#include "support/e2e.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dayroll-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string DayrollBinary() { return DAYROLL_BINARY; }

RunResult RunDayrollIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const RunOptions& options) {
  std::vector<std::string> argv_text;
  argv_text.push_back(DayrollBinary());
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open(options.stdin_path.c_str(), O_RDONLY);
    if (in >= 0) dup2(in, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    // The process starts the way a shell would start it, whatever the test
    // runner ignores or blocks.
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!options.fake_time.empty()) {
      // libfaketime preloaded straight into dayroll: no wrapper process in
      // between, and no clock shared with other runs.
      setenv("LD_PRELOAD", "/usr/$LIB/faketime/libfaketime.so.1", 1);
      setenv("FAKETIME", ("@" + options.fake_time).c_str(), 1);
      unsetenv("FAKETIME_SHARED");
    }
    // libfaketime is preloaded ahead of the sanitizer runtime.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  RunResult result;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) result.output.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void WriteBoard(const std::filesystem::path& dir, const std::string& log_bytes, const std::string& log_name,
                const std::string& board_name) {
  WriteFile(dir / "dayroll.cfg", log_name + "\r\n" + board_name + "\r\n");
  WriteFile(dir / log_name, log_bytes);
}

}  // namespace e2e
