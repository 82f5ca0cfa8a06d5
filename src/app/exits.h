// How a run ends: the two fatal exits, the file-error exit, and the exit
// report that follows them.
#pragma once

#include "app/run_state.h"

// A fixed credit printed under the fatal messages.
extern const char kCreditLine[];

[[noreturn]] void UsageExit(RunState& run);
[[noreturn]] void FatalNotFound(RunState& run);
// A file that could not be read or written: names it and the system's reason.
[[noreturn]] void FatalFileError(RunState& run, const char* doing, const std::string& path, int error);

// Opens an input file for reading; a break while the open waits is taken.
int OpenInput(RunState& run, const char* path);
// open(2) for writing with `flags` (mode 0666 when creating), likewise.
int OpenOutput(RunState& run, const char* path, int flags);

// Registers the report with the process's exit hook.
void ArmExitReport(RunState& run);
// Prints "Program Halted!" and the exit code when `code` is not 0, then
// disarms; does nothing when already disarmed.
void ExitReport(RunState& run, int code);
// Forgets the run (tests whose RunState goes out of scope).
void ReleaseExitReport();
