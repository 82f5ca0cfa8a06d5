// Runs a command on a fresh 80x25 pseudo-terminal and throws its output
// away, reading it as fast as it comes so the command never waits on us.
// Exits with the command's exit code (128 + signal when it was killed).
//
// Usage: dayroll_pty_run COMMAND [ARGS...]
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dayroll_pty_run COMMAND [ARGS...]\n");
    return 2;
  }
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("dayroll_pty_run: forkpty");
    return 1;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "dayroll_pty_run: %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  static char sink[64 * 1024];
  for (;;) {
    ssize_t n = read(master, sink, sizeof sink);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    break;  // EIO once the child's side is closed
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      std::perror("dayroll_pty_run: waitpid");
      return 1;
    }
  }
  close(master);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}
