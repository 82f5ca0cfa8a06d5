// Moved to terminal/cp437.h: view/export_art.cpp still names this path.
#pragma once

#include "terminal/cp437.h"
