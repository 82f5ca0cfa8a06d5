#include "text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenForReading(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st{};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

void AttachReader(TextReader& reader, int fd, std::size_t capacity) {
  reader.fd = fd;
  if (reader.capacity != capacity) {
    reader.buffer = std::make_unique<char[]>(capacity);
    reader.capacity = capacity;
  }
  reader.pos = reader.end = 0;
  reader.eof = false;
  reader.error = 0;
  reader.interrupted = false;
  struct stat st{};
  reader.may_wait = fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
}

std::size_t FillReader(TextReader& r) {
  r.interrupted = false;
  if (r.eof || r.error) return 0;
  if (r.pos > 0) {
    std::memmove(r.buffer.get(), r.buffer.get() + r.pos, r.end - r.pos);
    r.end -= r.pos;
    r.pos = 0;
  }
  if (r.end == r.capacity) return 0;
  ssize_t n = read(r.fd, r.buffer.get() + r.end, r.capacity - r.end);
  if (n < 0) {
    if (errno == EINTR) {
      r.interrupted = true;
    } else {
      r.error = errno;
    }
    return 0;
  }
  if (n == 0) r.eof = true;
  r.end += static_cast<std::size_t>(n);
  return static_cast<std::size_t>(n);
}

namespace {

// Makes at least one unread byte available; false when the text has no more.
bool HaveByte(TextReader& r) {
  while (r.pos == r.end) {
    FillReader(r);
    if (r.pos == r.end && !r.interrupted) return false;
  }
  return true;
}

}  // namespace

bool TextAtEnd(TextReader& r) { return !HaveByte(r) || r.buffer[r.pos] == kCtrlZ; }

void ReadTextLineInto(TextReader& r, char* bytes, int capacity, int& length) {
  length = 0;
  while (HaveByte(r)) {
    const char* start = r.buffer.get() + r.pos;
    std::size_t avail = r.end - r.pos;
    std::size_t n = 0;
    while (n < avail && start[n] != '\r' && start[n] != kCtrlZ) ++n;
    std::size_t keep = n;
    if (static_cast<std::size_t>(capacity - length) < keep) keep = static_cast<std::size_t>(capacity - length);
    std::memcpy(bytes + length, start, keep);
    length += static_cast<int>(keep);
    r.pos += n;
    if (n == avail) continue;
    if (start[n] == kCtrlZ) return;  // the text ends here; the Ctrl-Z stays unread
    ++r.pos;                         // the CR
    if (HaveByte(r) && r.buffer[r.pos] == '\n') ++r.pos;
    return;
  }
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

bool CloseFile(int fd) {
  // After close(2) on Linux the descriptor is gone whatever it says; never
  // retry it. EINTR only means a signal came during the close.
  return close(fd) == 0 || errno == EINTR;
}
