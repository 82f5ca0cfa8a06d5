// The words of a DOS command tail (the bytes after the length byte at
// PSP:80h), for argv. Pure: compiled on the host too, and tested there.
#pragma once

// The longest command tail DOS passes (the PSP holds 127 bytes and the CR).
constexpr int kCommandTailMax = 127;

// Splits the first `length` bytes of `tail` (clipped to 0..127, and ended
// early by a CR) into words separated by blanks and tabs. Each word is
// copied, NUL-terminated, into `storage` (kCommandTailMax + 1 bytes are
// always enough), and a pointer to it goes into `words`, at most `capacity`
// of them. Returns the number of words stored.
int SplitCommandTail(const unsigned char* tail, int length, char* storage, char** words, int capacity);

// What a word of the command tail asks for. DOS utilities answer /? (and
// /H, -?) with their help, in any case; --help and --version are taken in
// any case too, as DOS's file names are. No bulletin is lost: DOS allows
// no '?' in a file name, and a name never starts with "/".
enum class DosOption { kNone, kHelp, kVersion };
DosOption DosOptionOf(const char* word);
