// DOS text files as the board writes them: CP437 bytes, a line ends at CR
// and an LF right after it belongs to that line end (a lone LF is an
// ordinary byte), and a Ctrl-Z (0x1A) ends the text. A line longer than the
// text that receives it is cut and the rest of it skipped.
#pragma once

#include "text/text.h"

#include <stdint.h>

constexpr char kCtrlZ = '\x1A';

// A sum of bytes in their order, and their number (FNV-1a): two texts of
// one length that differ in any byte all but never have one sum.
struct ByteSum {
  uint32_t value = 2166136261u;
  long long length = 0;
};
void AddToSum(ByteSum& sum, const char* bytes, long length);

// Reads a file through a buffer that the caller owns, or, once asked to
// (UseFileWindows), through the platform's mapped windows of the file.
struct TextReader {
  int handle = -1;
  char* buffer = nullptr;
  long capacity = 0;
  const char* bytes = nullptr;  // the buffer, or the file's mapped window
  long pos = 0;  // unread bytes are bytes[pos, end)
  long end = 0;
  long offset = 0;           // where bytes[end] lies in the file
  // Mapped, a fill hands on the window a few buffers' worth at a time (the
  // scan sifts what the CPU's cache still holds); the window ends here.
  long window_end = 0;
  bool mapped = false;       // fills take from mapped windows instead of reading
  bool eof = false;          // the file has no more bytes
  int error = 0;             // the reason a read failed; the text then ends
  // The last read was cut short by a user break, left pending: the text
  // reads as ended (a line stops short) until the caller has taken it.
  bool interrupted = false;
  ByteSum* sum = nullptr;    // when set, every byte a fill takes in is added to it
  // Set for a log before its first fill: whether its first line is longer
  // than a line's 132 characters and holds an LF, a file with LF line ends
  // that DOS text reads as one line. Looked for in the first fill's first
  // 4 KiB only.
  bool watch_lf = false;
  bool lf_text = false;  // the answer
};

void AttachReader(TextReader& reader, int handle, char* buffer, long capacity);

// Only a choice, made before the first fill: from then on the file's bytes
// are looked at where they lie, in mapped windows, when the platform can map
// the file; else it is read into the buffer as before.
void UseFileWindows(TextReader& reader);

// Gives up the last window. False, with `error` set, when some of a
// window's bytes vanished while they were read (the file was cut short).
bool EndWindows(TextReader& reader);

// Keeps the unread bytes (moved to the front of the buffer, or in the next
// window) and reads once more. Returns the number of bytes added; 0 at the
// end, on an error, or when a break interrupted the read (then
// `interrupted` is set).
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
