// What the POSIX platform offers beyond the platform layer, for the tools
// that only run here (dayroll-view) and for the tests.
#pragma once

#include <string_view>

// write(2) until everything is written; false with errno set on failure.
bool WriteAllBytes(int fd, std::string_view bytes);

// Opens an existing file for reading. A directory counts as a file that
// cannot be opened (errno EISDIR). -1 with errno set on failure; EINTR when
// a break cut short an open that waited (a FIFO): the break stays pending.
int OpenForReading(const char* path);

// The one wait for input: shows the console first, then waits until `fd`
// can be read (data, its end, or an error the read will report). A stop,
// a continue or a resize meanwhile is dealt with here, the screen drawn
// anew. False: a break came, and is left pending for the caller.
bool WaitForInput(int fd);

// open(2) with `flags` (mode 0666 when it creates), where the opening may
// wait for a FIFO's other end: signals that cut it short are dealt with as
// in WaitForInput and the open tried again. -1 with errno set; EINTR after
// a break, left pending.
int OpenWaiting(const char* path, int flags);

// After a system call came back with EINTR: does what the signals asked
// for. False when a break is pending; it is left for the caller to take.
bool ResumeAfterSignal();

// The `error` of a read of a mapped file that shrank while it was read.
constexpr int kErrorFileShrank = -2;
// The `error` of an opening for reading (FileMode::kRead) that found a terminal.
constexpr int kErrorTerminal = -3;
// The `error` of an opening for reading (FileMode::kRead) that found another
// character or block device.
constexpr int kErrorDevice = -4;
