// The terminal as a device: its modes, the signals, and putting it back at
// every end of the process. Handlers of the signals that only ask for
// something (a break, a stop, a continue, a resize) set a bit and write to
// the wake pipe; ServiceTty does the work in the main flow. Handlers of the
// signals that end the process put the terminal back, write out the plain
// lines, and end the process as the signal would have.
#pragma once

#include <signal.h>

#include <csignal>

struct PlainWriter;

// Installs the handlers; with `terminal`, standard output is a terminal and
// is taken now: the run's modes (no echo) and no autowrap. `plain`, when
// not null, is written out by a signal that ends the process.
void StartTty(bool terminal, const PlainWriter* plain);

// What ServiceTty found.
struct TtyService {
  bool redraw = false;  // the terminal was resized, or written on while stopped
};

// The one call in the main flow for what the signals asked: a Ctrl-Z (give
// the terminal back, stop, take it again on continuing), a continue from
// the shell (`fg`), a resize. `drawing`: about to draw, so also notice a
// move to the foreground that came without a continue (`fg` after `bg`).
TtyService ServiceTty(bool drawing);

// A user break has arrived and is not taken yet; TakeTtyBreak takes it.
bool TtyBreakPending();
bool TakeTtyBreak();
// Readable when any of the signals above arrived; -1 when none is watched.
int TtyWakeFd();
// Empties the wake pipe. Called before the pending signals are looked at,
// so one that comes after is still seen by the next wait.
void DrainTtyWake();

// Where the cursor goes when the terminal is given back (the renderer's
// CursorPark).
void SetTtyPark(int row, bool scrolls);

// Gives the terminal back: cursor parked and shown, colours reset, autowrap
// on, the sysop's modes. Does nothing once done.
void RestoreTty();
// The screen is no longer drawn (its terminal took nothing while a break
// came): RestoreTty waits only a moment for the terminal to take its bytes.
void GiveUpTerminal();

// Writes all `length` bytes to `fd` (standard output, the plain output's
// file) in pieces it takes without waiting, and waits for room between
// them with every signal let in: a signal that ends the process ends it
// during any such wait (a pipe whose reader stopped reading). `sent`, when
// not null, counts the bytes gone out; the ending signals are held while
// it lags behind a write, so a handler writes out only what follows. False
// when a write failed, or when a user break came while `fd` took nothing:
// that output is given up, and the break ends the run.
bool WriteOutput(int fd, const char* bytes, long length, volatile std::sig_atomic_t* sent);

// For a handler about to end the process: writes what `fd` takes, waiting
// only a moment for room each time, so an output nobody reads cannot hold
// the end. Async-signal-safe.
void WriteWithin(int fd, const char* bytes, long length);

// Holds off the signals whose handlers write (end of process), around a
// write that such a handler would repeat.
void HoldEndingSignals(sigset_t& before);
void ReleaseEndingSignals(const sigset_t& before);
