#include "text/text_file.h"

#include "platform/platform.h"

void AttachReader(TextReader& reader, int handle, char* buffer, long capacity) {
  reader.handle = handle;
  reader.buffer = buffer;
  reader.capacity = capacity;
  reader.pos = reader.end = 0;
  reader.eof = false;
  reader.error = 0;
  reader.interrupted = false;
}

long FillReader(TextReader& r) {
  r.interrupted = false;
  if (r.eof || r.error) return 0;
  if (r.pos > 0) {
    __builtin_memmove(r.buffer, r.buffer + r.pos, static_cast<decltype(sizeof 0)>(r.end - r.pos));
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
  return n;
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
    const char* start = r.buffer + r.pos;
    long avail = r.end - r.pos;
    long n = 0;
    while (n < avail && start[n] != '\r' && start[n] != kCtrlZ) ++n;
    long keep = n;
    if (capacity - length < keep) keep = capacity - length;
    if (keep > 0) __builtin_memcpy(bytes + length, start, static_cast<decltype(sizeof 0)>(keep));
    length += static_cast<int>(keep);
    r.pos += n;
    if (n == avail) continue;
    if (start[n] == kCtrlZ) return;  // the text ends here; the Ctrl-Z stays unread
    ++r.pos;                         // the CR
    if (HaveByte(r) && r.buffer[r.pos] == '\n') ++r.pos;
    return;
  }
}
