// What only the tests ask of the exit report: to forget a run whose
// RunState goes out of scope, so a later end reports nothing of it.
#pragma once

#include "run/exits.h"

void ReleaseExitReport();
