// The console's plain way out on POSIX, as plain functions of its state:
// the plain writer (one UTF-8 line per message, kept in a fixed buffer). It
// touches neither the terminal's modes nor its signals; the tty module and
// the platform glue do (the plain writer writes through the tty module's
// WriteOutput). The other way out, the renderer, is terminal/render.h.
#pragma once

#include <csignal>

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
