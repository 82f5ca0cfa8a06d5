// The byte searches the scan is made of: a performance kernel, not a
// service of the operating system. Each platform builds them its fastest
// way (the C library's on POSIX, the string instructions on DOS), in its
// own folder; the results are the same everywhere.
#pragma once

// The first `byte` in [from, to), or null.
const char* FindByte(const char* from, const char* to, char byte);
// The last `byte` in [from, to), or null.
const char* FindLastByte(const char* from, const char* to, char byte);
