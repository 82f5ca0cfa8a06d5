// What the POSIX platform offers beyond the platform layer, for the tools
// that only run here (dayroll-view) and for the tests.
#pragma once

#include <string_view>

// write(2) until everything is written; false with errno set on failure.
bool WriteAllBytes(int fd, std::string_view bytes);

// Opens an existing file for reading. A directory counts as a file that
// cannot be opened (errno EISDIR). -1 with errno set on failure, EINTR
// included: an open that waits (a FIFO) must let a break through.
int OpenForReading(const char* path);

// Where plain output goes (standard output unless a test says otherwise).
void SetPlainOutput(int fd);

// A user break has arrived and is not taken yet.
bool BreakPending();
// A descriptor that turns readable when a break arrives, so a wait for
// input can include it (poll); -1 when breaks are not being watched.
int BreakWakeFd();
