// Files, the clock and the byte searches on POSIX: thin over the system's
// calls and the C library's vectorised searches.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/bytes.h"
#include "platform/platform.h"
#include "platform/posix/posix.h"

int OpenForReading(const char* path) {
  // O_NOCTTY: a terminal opened by a session leader without one (a service)
  // must not become its controlling terminal.
  int fd = OpenWaiting(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st{};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int reason = S_ISDIR(st.st_mode) ? EISDIR : errno;  // a failed fstat has its own
    close(fd);
    errno = reason;
    return -1;
  }
  return fd;
}

int OpenToShow(const char* path, int& error) {
  int fd = OpenForReading(path);
  if (fd < 0) error = errno == EINTR ? kErrorInterrupted : errno;
  return fd;
}

int StandardHandle(StandardStream stream) {
  constexpr int kHandles[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};  // in StandardStream's order
  return kHandles[static_cast<int>(stream)];
}

bool IsTerminal(int handle) { return isatty(handle) != 0; }

void FailWritesToClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

namespace {

bool IsDevice(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode); }

// The log or the configuration: a file, a FIFO or a pipe. A device reads
// the keyboard (a terminal), never ends (/dev/zero) or waits for ever
// (/dev/kmsg); one is never opened in a way that waits (a serial line).
int OpenInput(const char* path, int& error) {
  struct stat st{};
  bool device = stat(path, &st) == 0 && IsDevice(st);
  int fd = device ? open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : OpenForReading(path);
  if (fd < 0) {
    error = errno == EINTR ? kErrorInterrupted : errno;
    return -1;
  }
  if (isatty(fd)) {
    error = kErrorTerminal;
  } else if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (IsDevice(st)) {
    error = kErrorDevice;
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

}  // namespace

int OpenFile(const char* path, FileMode mode, int& error) {
  int fd = -1;
  switch (mode) {
    case FileMode::kRead:
      return OpenInput(path, error);
    case FileMode::kCreate:  // never emptied here: by its handle, once compared
      fd = OpenWaiting(path, O_WRONLY | O_CREAT | O_CLOEXEC);
      break;
    // The bulletin's openings never wait: a FIFO put at its name by another
    // program fails at once (no reader: ENXIO) instead of holding the run.
    case FileMode::kAppend:
      fd = OpenWaiting(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
      break;
    case FileMode::kWrite:
      fd = OpenWaiting(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK);
      break;
    // A FIFO opens at once for reading without a writer; the caller then
    // finds it is not the file it made.
    case FileMode::kReadBack:
      fd = OpenWaiting(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      break;
  }
  if (fd < 0) {
    error = errno == EINTR ? kErrorInterrupted : errno;
    return fd;
  }
  if (mode != FileMode::kRead && mode != FileMode::kCreate) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      error = errno;
      close(fd);
      return -1;
    }
  }
  return fd;
}

long ReadFile(int handle, char* into, long capacity, int& error) {
  struct stat st{};
  // A failed fstat only skips the wait: the read itself then waits, or
  // reports the failure.
  bool waits = fstat(handle, &st) == 0 && !S_ISREG(st.st_mode);
  for (;;) {
    if (waits && !WaitForInput(handle)) break;
    ssize_t n = read(handle, into, static_cast<std::size_t>(capacity));
    if (n >= 0) return n;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
    if (!ResumeAfterSignal()) break;
  }
  error = kErrorInterrupted;  // the break is the caller's to take
  return -1;
}

bool WriteAllBytes(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteStandardOutput(const char* bytes, int length) {
  return WriteAllBytes(STDOUT_FILENO, std::string_view(bytes, static_cast<std::size_t>(length)));
}

bool WriteFile(int handle, const char* bytes, long length, int& error) {
  if (length <= 0) return true;
  if (WriteAllBytes(handle, std::string_view(bytes, static_cast<std::size_t>(length)))) return true;
  error = errno;
  return false;
}

bool CloseFile(int handle, int& error) {
  // After close(2) on Linux the descriptor is gone whatever it says; never
  // retry it. EINTR only means a signal came during the close.
  if (close(handle) == 0 || errno == EINTR) return true;
  error = errno;
  return false;
}

bool SyncFile(int handle, int& error) {
  for (;;) {
    if (fsync(handle) == 0) return true;
    if (errno == EINTR) continue;
    error = errno;
    // A pipe, a terminal, /dev/null: nothing there to sync. On a file on a
    // disk the same codes are a failure (a file system turned read-only
    // after an error).
    struct stat st{};
    if ((error == EINVAL || error == EROFS) && fstat(handle, &st) == 0 && !S_ISREG(st.st_mode)) return true;
    return false;
  }
}

namespace {

void FactsOf(const struct stat& st, FileFacts& facts) {
  facts.regular = S_ISREG(st.st_mode);
  facts.directory = S_ISDIR(st.st_mode);
  facts.identity_known = true;
  facts.device = static_cast<unsigned long long>(st.st_dev);
  facts.serial = static_cast<unsigned long long>(st.st_ino);
  facts.size = static_cast<long long>(st.st_size);
  facts.links = static_cast<int>(st.st_nlink);
}

// A stat by name that fails this way reaches no file, and an opening by the
// same name would fail the same way; any other failure (EIO) leaves the
// file's identity unknown.
bool NamesNoFile(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG || error == EACCES;
}

}  // namespace

bool ReadFileFacts(int handle, FileFacts& facts, int& error) {
  struct stat st{};
  if (fstat(handle, &st) != 0) {
    error = errno;
    return false;
  }
  FactsOf(st, facts);
  return true;
}

bool ReadPathFacts(const char* path, FileFacts& facts, int& error) {
  struct stat st{};
  error = 0;
  // The name itself first: whether it is a symbolic link is a fact too.
  bool link = false;
  if (lstat(path, &st) != 0 || ((link = S_ISLNK(st.st_mode)) && stat(path, &st) != 0)) {
    if (!NamesNoFile(errno)) error = errno;
    return false;
  }
  FactsOf(st, facts);
  facts.symbolic_link = link;
  return true;
}

bool EmptyFile(int handle, int& error) {
  struct stat st{};
  if (fstat(handle, &st) == 0 && !S_ISREG(st.st_mode)) return true;
  if (ftruncate(handle, 0) != 0) {
    error = errno;
    return false;
  }
  // Asked, not assumed: the new text must never follow old bytes.
  if (fstat(handle, &st) != 0) {
    error = errno;
    return false;
  }
  if (st.st_size == 0) return true;
  error = EIO;
  return false;
}

LockResult LockFile(int handle, bool wait, int& error) {
  if (flock(handle, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return LockResult::kTaken;
  switch (errno) {
    case EWOULDBLOCK:
      return LockResult::kBusy;
    case EINTR:
      error = kErrorInterrupted;
      return LockResult::kFailed;
    default:  // ENOLCK, EOPNOTSUPP, EINVAL: a file system without locks
      return LockResult::kUnsupported;
  }
}

bool SameFile(const char* a, const char* b) {
  struct stat sa{}, sb{};
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

const char* ErrorText(int error) {
  if (error == kErrorInterrupted) return std::strerror(EINTR);
  if (error == kErrorFileShrank) return "the file shrank while it was read";
  if (error == kErrorTerminal) return "Is a terminal, not a file";
  if (error == kErrorDevice) return "Is a device, not a file";
  return std::strerror(error);
}

char* LogReadBuffer(long& size) {
  // A log of 64 KiB is taken in with one read.
  static char buffer[64 * 1024];
  size = sizeof buffer;
  return buffer;
}

void ReadClock(ClockReading& r) {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = local.tm_sec;
  r.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
}

long ClockStamp() { return static_cast<long>(std::time(nullptr)); }

const char* FindByte(const char* from, const char* to, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}

const char* FindLastByte(const char* from, const char* to, char byte) {
  return static_cast<const char*>(memrchr(from, byte, static_cast<std::size_t>(to - from)));
}
