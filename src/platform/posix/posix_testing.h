// What only the tests and the fuzz targets ask of the POSIX platform: where
// the plain output goes, and how large a mapped window of a file is.
#pragma once

#include "platform/posix/posix.h"

// Where plain output goes (standard output unless a test says otherwise).
void SetPlainOutput(int fd);

// The most bytes a mapped window of a file gives (MapFileWindow). A test
// sets it small, at least a line's 132 bytes and a date, to put window ends
// inside lines, dates and CR LF pairs.
extern long g_file_window_bytes;
