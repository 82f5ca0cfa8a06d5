// DOS text files as the board writes them: CP437 bytes, a line ends at CR
// and an LF right after it belongs to that line end (a lone LF is an
// ordinary byte), and a Ctrl-Z (0x1A) ends the text. A line longer than the
// text that receives it is cut and the rest of it skipped.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "text/text.h"

constexpr char kCtrlZ = '\x1A';

struct TextReader {
  int fd = -1;
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::size_t pos = 0;  // unread bytes are [pos, end)
  std::size_t end = 0;
  bool eof = false;          // the file has no more bytes
  int error = 0;             // errno of a failed read; the text then ends
  bool interrupted = false;  // the last read was cut short by a signal
  bool may_wait = false;     // not a regular file: a read can wait for a writer
};

// Opens an existing file for reading. A directory counts as a file that
// cannot be opened (errno EISDIR). Returns -1 with errno set on failure,
// EINTR included: an open that waits (a FIFO) must let a break through.
int OpenForReading(const char* path);

void AttachReader(TextReader& reader, int fd, std::size_t capacity);

// Keeps the unread bytes, moved to the front, and reads once more.
// Returns the number of bytes added; 0 at the end, on an error, or when a
// signal interrupted the read (then `interrupted` is set).
std::size_t FillReader(TextReader& reader);

// True when no line is left: the end of the file, a read error, or a Ctrl-Z
// as the next byte.
bool TextAtEnd(TextReader& reader);

// Reads the next line into `line`, cut to its capacity.
void ReadTextLineInto(TextReader& reader, char* bytes, int capacity, int& length);
template <int C>
void ReadTextLine(TextReader& reader, BoundedText<C>& line) {
  ReadTextLineInto(reader, line.bytes, C, line.length);
}

// write(2) until everything is written; false with errno set on failure.
bool WriteAllBytes(int fd, std::string_view bytes);
// close(2); false with errno set on failure.
bool CloseFile(int fd);
