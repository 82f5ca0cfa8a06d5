#include "platform/dos/command_tail.h"

namespace {

bool IsSeparator(unsigned char b) { return b == ' ' || b == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` is `lower` but for the case of its letters.
bool SameWord(const char* word, const char* lower) {
  for (; *lower != '\0'; ++word, ++lower) {
    if (Lower(*word) != *lower) return false;
  }
  return *word == '\0';
}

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

DosOption DosOptionOf(const char* word) {
  static const char* const kHelpWords[] = {"/?", "/h", "-?", "--help"};
  for (const char* help : kHelpWords) {
    if (SameWord(word, help)) return DosOption::kHelp;
  }
  if (SameWord(word, "--version")) return DosOption::kVersion;
  return DosOption::kNone;
}
