// DOS text files as the board writes them: CP437 bytes, a line ends at CR
// and an LF right after it belongs to that line end (a lone LF is an
// ordinary byte), and a Ctrl-Z (0x1A) ends the text. A line longer than the
// text that receives it is cut and the rest of it skipped.
#pragma once

#include "text/text.h"

constexpr char kCtrlZ = '\x1A';

// Reads a file through a buffer that the caller owns.
struct TextReader {
  int handle = -1;
  char* buffer = nullptr;
  long capacity = 0;
  long pos = 0;  // unread bytes are [pos, end)
  long end = 0;
  bool eof = false;          // the file has no more bytes
  int error = 0;             // the reason a read failed; the text then ends
  bool interrupted = false;  // the last read was cut short by a signal or a break
};

void AttachReader(TextReader& reader, int handle, char* buffer, long capacity);

// Keeps the unread bytes, moved to the front, and reads once more.
// Returns the number of bytes added; 0 at the end, on an error, or when a
// signal or a break interrupted the read (then `interrupted` is set).
long FillReader(TextReader& reader);

// True when no line is left: the end of the file, a read error, or a Ctrl-Z
// as the next byte.
bool TextAtEnd(TextReader& reader);

// Reads the next line into `line`, cut to its capacity.
void ReadTextLineInto(TextReader& reader, char* bytes, int capacity, int& length);
template <int C>
void ReadTextLine(TextReader& reader, BoundedText<C>& line) {
  ReadTextLineInto(reader, line.bytes, C, line.length);
}
