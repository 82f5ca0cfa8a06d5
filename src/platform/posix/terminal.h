// The console's two ways out on POSIX, as plain functions of their state:
// the renderer (the console model and what the terminal is known to show in,
// the bytes that bring the terminal up to date out) and the plain writer
// (one UTF-8 line per message, kept in a fixed buffer). Neither touches the
// terminal's modes or signals; the tty module and the platform glue do (the
// plain writer writes through the tty module's WriteOutput).
#pragma once

#include <csignal>
#include <string>

#include "platform/platform.h"

// What the terminal is known to show, so only changed cells are sent.
struct FrontBuffer {
  int columns = kScreenColumns;  // terminal size; cells beyond it are clipped
  int rows = kScreenRows;
  bool known = false;    // false: send every cell again
  bool garbled = false;  // with `known` false: clear the whole terminal first
  Cell shown[kScreenRows][kScreenColumns]{};
  bool cursor_shown = true;
  int shown_x = -1, shown_y = -1;  // where the terminal's cursor is, screen coordinates; -1 unknown
  int sent_attribute = -1;         // attribute of the last SGR sent, -1 unknown
};

// Appends to `out` what makes a terminal that shows `front` show `frame`: the
// changed cells, a bell when any is pending, the cursor. Appends nothing
// when the terminal already shows it. `front` then describes the terminal
// after those bytes.
void RenderFrame(const ConsoleFrame& frame, FrontBuffer& front, std::string& out);

// The terminal was resized or written on by someone else: it is `columns`
// x `rows` now and nothing on it can be trusted.
void ForgetFrame(FrontBuffer& front, int columns, int rows);

// Where the cursor goes if the run ends with the terminal as `front` shows
// it: 0 stays (the status screen is not up), else the first column of that
// row. `scrolls`: a line break must follow, the row is not blank.
struct CursorPark {
  int row = 0;
  bool scrolls = false;
};
CursorPark ParkFor(const ConsoleFrame& frame, const FrontBuffer& front);

// Plain output. Whole lines are [0, finished): a handler of a fatal signal
// may write those out (WriteFinishedLinesNow) while the main flow is
// anywhere, so `finished` only moves once a line is complete in the buffer.
// The line being written is [finished, used). [0, sent) has gone out during
// a flush in progress (a reader that is slow, or stopped reading).
constexpr int kPlainBufferSize = 32 * 1024;
struct PlainWriter {
  int fd = 1;
  bool broken = false;  // a write failed: console output is not the product, the run goes on
  char bytes[kPlainBufferSize];
  volatile std::sig_atomic_t finished = 0;
  volatile std::sig_atomic_t sent = 0;
  int used = 0;
  // What went out last ends inside a line (a message shown before a wait,
  // "Writing B.BBS" before the footer's sync).
  volatile std::sig_atomic_t mid_line = 0;
};

// CP437 bytes of the line being written, as UTF-8.
void PlainText(PlainWriter& w, const char* cp437, int length);
void PlainEndLine(PlainWriter& w);
// Writes out everything so far, the line being written too, waiting for a
// slow reader with the ending signals let in. A user break while the output
// takes nothing gives the output up (`broken`).
void PlainFlush(PlainWriter& w);
// Async-signal-safe: writes the whole lines not yet out, for a handler about
// to end the process, waiting only a moment for a reader.
void WriteFinishedLinesNow(const PlainWriter& w);
// Async-signal-safe, and never waits: one write of `line` (a whole line,
// its line end included), on a line of its own, left out when the output
// could not take it at once (a full pipe). For the last word of a process
// a signal ends, after WriteFinishedLinesNow.
void WriteLastLineNow(const PlainWriter& w, const char* line, int length);
