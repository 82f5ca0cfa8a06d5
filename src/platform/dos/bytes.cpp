// The byte searches of the scan's hot loop, as plain loops: a 386 in real
// mode has nothing wider to offer. Compiled on the host too, and tested there.
#include "platform/platform.h"

const char* FindByte(const char* from, const char* to, char byte) {
  for (const char* p = from; p < to; ++p) {
    if (*p == byte) return p;
  }
  return nullptr;
}

const char* FindLastByte(const char* from, const char* to, char byte) {
  for (const char* p = to; p > from;) {
    --p;
    if (*p == byte) return p;
  }
  return nullptr;
}

const char* FindBytes(const char* from, const char* to, const char* needle, int length) {
  if (length <= 0) return from <= to ? from : nullptr;
  if (to - from < length) return nullptr;
  const char* last = to - length;  // the last place the needle can start
  for (const char* p = from; p <= last; ++p) {
    p = FindByte(p, last + 1, needle[0]);
    if (p == nullptr) return nullptr;
    int i = 1;
    while (i < length && p[i] == needle[i]) ++i;
    if (i == length) return p;
  }
  return nullptr;
}
