// The plain writer: the console's messages as UTF-8 lines, for a log or a
// pipe.
#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/posix/tty.h"
#include "terminal/cp437.h"

namespace {

// The UTF-8 of a CP437 byte is at most 3 bytes.
constexpr int kMaxGlyphBytes = 3;

}  // namespace

void PlainText(PlainWriter& w, const char* cp437, int length) {
  for (int i = 0; i < length; ++i) {
    if (w.used + kMaxGlyphBytes > kPlainBufferSize) PlainFlush(w);
    std::string_view glyph = Cp437Utf8(static_cast<unsigned char>(cp437[i]));
    std::memcpy(w.bytes + w.used, glyph.data(), glyph.size());
    w.used += static_cast<int>(glyph.size());
  }
}

void PlainEndLine(PlainWriter& w) {
  if (w.used + 1 > kPlainBufferSize) PlainFlush(w);
  w.bytes[w.used++] = '\n';
  // The line's bytes are in place before a handler can see them counted.
  std::atomic_signal_fence(std::memory_order_release);
  w.finished = w.used;
  if (w.used == kPlainBufferSize) PlainFlush(w);
}

void PlainFlush(PlainWriter& w) {
  if (!w.broken && w.sent < w.used && !WriteOutput(w.fd, w.bytes + w.sent, w.used - w.sent, &w.sent)) {
    w.broken = true;
  }
  if (w.used > 0) w.mid_line = w.bytes[w.used - 1] != '\n';
  // A handler writes [sent, finished): emptied in this order, it never
  // sees a range that is not in the buffer.
  w.finished = 0;
  w.sent = 0;
  w.used = 0;
}

void WriteFinishedLinesNow(const PlainWriter& w) {
  std::atomic_signal_fence(std::memory_order_acquire);
  if (w.broken) return;
  long from = w.sent, to = w.finished;
  if (from < to) WriteWithin(w.fd, w.bytes + from, to - from);
}

void WriteLastLineNow(const PlainWriter& w, const char* line, int length) {
  char out[80];
  if (w.broken || length <= 0 || length >= static_cast<int>(sizeof out)) return;
  // Whole lines went out last when there were any to write out now.
  int at = w.finished == 0 && w.mid_line ? 1 : 0;
  out[0] = '\n';
  std::memcpy(out + at, line, static_cast<std::size_t>(length));
  pollfd ready{w.fd, POLLOUT, 0};
  if (poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) return;
  // Not blocking for this one write, should another writer fill a shared
  // pipe meanwhile; the flags are the open file's, shared: put back at once.
  int flags = fcntl(w.fd, F_GETFL);
  bool set = flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(w.fd, F_SETFL, flags | O_NONBLOCK) == 0;
  ssize_t ignored = write(w.fd, out, static_cast<std::size_t>(at + length));
  (void)ignored;
  if (set) fcntl(w.fd, F_SETFL, flags);
}
