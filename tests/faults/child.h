// Watching a started dayroll (support/e2e.h's StartProgram) the way only the
// fault runs need: feeding a FIFO log, seeing where it sleeps, reading its
// output line by line.
#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e.h"

namespace faults {

using e2e::Child;
using e2e::Fd;
using e2e::kPatience;
using e2e::Pump;
using e2e::WaitExit;
using e2e::WaitUntil;

// Waits until the process sleeps inside one of the system calls `numbers`
// (SYS_read, SYS_poll, ...).
bool WaitBlockedIn(Child& child, std::initializer_list<long> numbers, std::chrono::milliseconds timeout = kPatience);

// Opens the FIFO at `path` for writing once the process has opened it for
// reading (a blocking open could hang the test forever). -1 on timeout.
int OpenFifoWriter(Child& child, const std::filesystem::path& path, std::chrono::milliseconds timeout = kPatience);

// Waits until the process has read everything written into the pipe `fd`.
bool WaitPipeDrained(Child& child, int fd, std::chrono::milliseconds timeout = kPatience);

bool WriteAllTo(int fd, std::string_view bytes);

// Reads `fd` until a line end (blocking reads, bounded by the timeout).
bool ReadLineFrom(int fd, std::string& line, std::chrono::milliseconds timeout = kPatience);

}  // namespace faults
