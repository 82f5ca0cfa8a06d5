/*
 * Lets a test pace a child process from outside, by probing /proc and the pipes between them. The
 * waiting helpers hand WaitUntil a condition to probe, while ReadLineFrom keeps its own deadline.
 * A FIFO log is fed in order: OpenFifoWriter yields a descriptor the caller must close, WriteAllTo
 * fills it, and WaitPipeDrained tells when the bytes are taken.
 */
#include "faults/child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

namespace faults {

using Clock = std::chrono::steady_clock;

bool WaitBlockedIn(Child& child, std::initializer_list<long> numbers, std::chrono::milliseconds timeout) {
  const std::string path = "/proc/" + std::to_string(child.pid) + "/syscall";
  return WaitUntil(
      child,
      [&] {
        // "NR args..." while inside a system call, "running" or "-1 ..." otherwise.
        std::ifstream in(path);
        long nr = -1;
        // "running" fails to parse as a number, so it counts as not blocked.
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
  // Back to blocking mode, so that WriteAllTo waits on a full pipe instead of failing with EAGAIN.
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
    // A short write leaves the rest for the next round.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadLineFrom(int fd, std::string& line, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  line.clear();
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Ten-millisecond slices let the loop recheck the deadline while the child is silent.
    if (poll(&p, 1, 10) <= 0) continue;
    char ch;
    // One byte at a time, so nothing after the line end is consumed; on false, `line` keeps the
    // partial text.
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
