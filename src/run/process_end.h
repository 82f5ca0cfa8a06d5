// The process's end, the same on every platform: the exit hooks, the code
// they see, and the flag that keeps a break from ending the process twice.
// The core defines it (run/process_end.cpp); the platform gives only the
// last step, FinishProcess (platform/platform.h).
#pragma once

// Runs at EndProcess, the hook added last first (at most four).
void AddExitHook(void (*hook)());

// Runs the exit hooks, then FinishProcess(code). A hook that ends the
// process again goes on with the hooks still left, and the process ends
// with that later code.
[[noreturn]] void EndProcess(int code);

// The code given to EndProcess last, for the exit hooks; 0 before.
int EndingExitCode();

// True once EndProcess began: the exit hooks still write, but a break can
// no longer end the process a second time.
bool ProcessEnding();
