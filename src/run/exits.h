// How a run ends: the one fatal exit and the exit report that follows it.
#pragma once

#include "platform/platform.h"
#include "run/run_state.h"

// A fixed credit printed under the fatal messages.
extern const char kCreditLine[];

// What ended the run; each kind has its own message.
enum class FatalKind {
  kUsage,        // "USAGE: ...": no bulletin named, or it could not be made
  kNotFound,     // "Cannot find File!...Read the DOCS!"
  kCannotRead,   // "Cannot read PATH: reason"
  kCannotWrite,  // "Cannot write PATH: reason"
};

// Prints the kind's message and a credit, then ends the process with 1.
// The usage and not-found messages name, where output is plain (a cron
// log), the file and the reason on a line of its own; given neither, no
// such line. Standard error gets "dayroll: PATH: reason" at the end too
// (WriteErrorLine).
[[noreturn]] void FatalExit(RunState& run, FatalKind kind, TextView path = {}, TextView reason = {});

// Registers the report with the process's exit hook.
void ArmExitReport(RunState& run);
// Prints "Program Halted!" and the exit code when `code` is not 0, then
// disarms; does nothing when already disarmed.
void ExitReport(RunState& run, int code);
