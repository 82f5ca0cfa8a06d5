// The files a run reads or makes besides the bulletin, and the check that
// keeps the bulletin off them.
#pragma once

#include "run/run_state.h"

constexpr const char* kConfigName = "dayroll.cfg";
constexpr const char* kCallsName = "calls.dat";

// The log's path as the system takes it; false when the first line names
// no file: empty, or with a NUL byte, which would name a shorter path.
bool LogPath(const RunState& run, char (&path)[Text14::kCapacity + 1]);

// Ends the run when the bulletin is dayroll.cfg, calls.dat or the log,
// however it is spelled. Made before the bulletin is opened, and again
// once it exists: a file that did not exist yet is the bulletin only once
// the bulletin has been made.
void KeepBulletinOffInputs(RunState& run);
