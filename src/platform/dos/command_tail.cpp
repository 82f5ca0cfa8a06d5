#include "platform/dos/command_tail.h"

namespace {

bool IsSeparator(unsigned char b) { return b == ' ' || b == '\t'; }

}  // namespace

int SplitCommandTail(const unsigned char* tail, int length, char* storage, char** words, int capacity) {
  // The length byte comes from whoever built the PSP; never trust it past
  // what the PSP can hold.
  if (length > kCommandTailMax) length = kCommandTailMax;
  int count = 0;
  int at = 0;
  char* out = storage;
  while (at < length && tail[at] != '\r') {
    if (IsSeparator(tail[at])) {
      ++at;
      continue;
    }
    if (count == capacity) break;
    words[count++] = out;
    while (at < length && tail[at] != '\r' && !IsSeparator(tail[at])) *out++ = static_cast<char>(tail[at++]);
    *out++ = '\0';
  }
  return count;
}
