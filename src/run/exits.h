// How a run ends: the two fatal exits, the file-error exit, and the exit
// report that follows them; and the openings of files that a break may
// interrupt.
#pragma once

#include "platform/platform.h"
#include "run/run_state.h"

// A fixed credit printed under the fatal messages.
extern const char kCreditLine[];

// Each names, where output is plain (a cron log), the file and the reason
// on a line of its own after its message.
[[noreturn]] void UsageExit(RunState& run);
[[noreturn]] void UsageExit(RunState& run, TextView path, TextView reason);
[[noreturn]] void FatalNotFound(RunState& run, TextView path, TextView reason);
// A file that could not be read or written: names it and the system's reason.
[[noreturn]] void FatalFileError(RunState& run, TextView doing, TextView path, int error);
[[noreturn]] void FatalFileError(RunState& run, TextView doing, TextView path, TextView reason);

// Opens a file; a break while the open waits (a FIFO without its other
// end) is taken. -1 with the reason in `error`.
int OpenForRun(RunState& run, const char* path, FileMode mode, int& error);

// Registers the report with the process's exit hook.
void ArmExitReport(RunState& run);
// Prints "Program Halted!" and the exit code when `code` is not 0, then
// disarms; does nothing when already disarmed.
void ExitReport(RunState& run, int code);
// Forgets the run (tests whose RunState goes out of scope).
void ReleaseExitReport();
