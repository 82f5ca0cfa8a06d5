#include "text/text_file.h"

#include "platform/platform.h"

#include <stddef.h>

void AttachReader(TextReader& reader, int handle, char* buffer, long capacity) {
  reader.handle = handle;
  reader.buffer = buffer;
  reader.capacity = capacity;
  reader.bytes = buffer;
  reader.pos = reader.end = 0;
  reader.offset = 0;
  reader.window_end = 0;
  reader.mapped = false;
  reader.eof = false;
  reader.error = 0;
  reader.interrupted = false;
  reader.sum = nullptr;
  reader.watch_lf = reader.lf_text = false;
}

void UseFileWindows(TextReader& reader) { reader.mapped = true; }

void AddToSum(ByteSum& sum, const char* bytes, long length) {
  uint32_t value = sum.value;
  for (long i = 0; i < length; ++i) value = (value ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  sum.value = value;
  sum.length += length;
}

bool EndWindows(TextReader& r) {
  if (!r.mapped) return true;
  r.mapped = false;
  int error = 0;
  if (EndFileWindows(r.handle, error)) return true;
  r.error = error;
  return false;
}

namespace {

// Mapped, a fill hands on this many buffers' worth of the window: few
// enough that the scan's passes over them find them in the CPU's cache
// (256 KiB of the program's 64 KiB buffer), enough to keep the steps few.
constexpr long kSliceBuffers = 4;

// The window some buffers' worth further on; when it is used up, the next
// window, which holds the unread bytes and what follows them. `mapped` is
// cleared when the file cannot be mapped: then it is read.
long FillFromWindow(TextReader& r) {
  if (r.end == r.window_end) {
    long unread = r.end - r.pos;
    long from = r.offset - unread;
    const char* bytes = nullptr;
    long length = 0;
    int error = 0;
    switch (MapFileWindow(r.handle, from, bytes, length, error)) {
      case WindowResult::kMapped:
        r.bytes = bytes;
        r.pos = 0;
        r.end = unread;
        r.window_end = length;
        if (length > unread) break;
        r.eof = true;  // nothing after the unread bytes
        return 0;
      case WindowResult::kEnd:
        r.eof = true;
        return 0;
      case WindowResult::kUnmappable:
        r.mapped = false;
        return 0;
      case WindowResult::kFailed:
        r.error = error;
        return 0;
    }
  }
  long added = r.window_end - r.end;
  if (added > kSliceBuffers * r.capacity) added = kSliceBuffers * r.capacity;
  r.end += added;
  r.offset += added;
  return added;
}

constexpr long kLfWatchBytes = 4096;

// Looks at the first line among the first fill's bytes.
void WatchFirstLine(TextReader& r, const char* bytes, long added) {
  r.watch_lf = false;
  bool lf = false;
  for (long i = 0; i < added && i < kLfWatchBytes; ++i) {
    char b = bytes[i];
    if (b == '\r' || b == kCtrlZ) return;  // the line ended within a line's length
    if (b == '\n') lf = true;
    // The byte after a line's 132 characters, in the same line as an LF.
    if (lf && i >= 132) {
      r.lf_text = true;
      return;
    }
  }
}

// What every fill does with the bytes it took in.
long Took(TextReader& r, const char* bytes, long added) {
  if (r.sum != nullptr) AddToSum(*r.sum, bytes, added);
  if (r.watch_lf) WatchFirstLine(r, bytes, added);
  return added;
}

}  // namespace

long FillReader(TextReader& r) {
  r.interrupted = false;
  if (r.eof || r.error) return 0;
  if (r.mapped) {
    long added = FillFromWindow(r);
    if (r.mapped || r.eof || r.error) return Took(r, r.bytes + r.end - added, added);
  }
  if (r.pos > 0) {
    __builtin_memmove(r.buffer, r.buffer + r.pos, static_cast<size_t>(r.end - r.pos));
    r.end -= r.pos;
    r.pos = 0;
  }
  if (r.end == r.capacity) return 0;
  int error = 0;
  long n = ReadFile(r.handle, r.buffer + r.end, r.capacity - r.end, error);
  if (n < 0) {
    if (error == kErrorInterrupted) {
      r.interrupted = true;
    } else {
      r.error = error;
    }
    return 0;
  }
  if (n == 0) r.eof = true;
  r.end += n;
  r.offset += n;
  return Took(r, r.buffer + r.end - n, n);
}

namespace {

// Makes at least one unread byte available; false when the text has no
// more, or a break cut the read short: trying again before the break is
// taken would find it pending and never wait.
bool HaveByte(TextReader& r) {
  if (r.pos == r.end) FillReader(r);
  return r.pos < r.end;
}

}  // namespace

bool TextAtEnd(TextReader& r) { return !HaveByte(r) || r.bytes[r.pos] == kCtrlZ; }

void ReadTextLineInto(TextReader& r, char* bytes, int capacity, int& length) {
  length = 0;
  while (HaveByte(r)) {
    const char* start = r.bytes + r.pos;
    long avail = r.end - r.pos;
    long n = 0;
    while (n < avail && start[n] != '\r' && start[n] != kCtrlZ) ++n;
    long keep = n;
    if (capacity - length < keep) keep = capacity - length;
    if (keep > 0) __builtin_memcpy(bytes + length, start, static_cast<size_t>(keep));
    length += static_cast<int>(keep);
    r.pos += n;
    if (n == avail) continue;
    if (start[n] == kCtrlZ) return;  // the text ends here; the Ctrl-Z stays unread
    ++r.pos;                         // the CR
    if (HaveByte(r) && r.bytes[r.pos] == '\n') ++r.pos;
    return;
  }
}
