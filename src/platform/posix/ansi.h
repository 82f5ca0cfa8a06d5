// Moved to terminal/escapes.h: view/export_art.cpp still names this path.
#pragma once

#include "terminal/escapes.h"
