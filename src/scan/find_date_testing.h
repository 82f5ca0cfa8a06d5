// What only the tests, the fuzz targets and the benchmark ask of the date
// search: the search without a stop byte, and the widths it sifts at.
#pragma once

#include "scan/find_date.h"

// The first `needle` ("MM/DD/YY", `length` bytes) in [from, to), or null.
// Reads no byte outside [from, to).
const char* FindDate(const char* from, const char* to, const char* needle, int length);

// The widths of the search. FindDate sifts the buffer a block at a time, as
// wide as the build and the CPU allow: 32 bytes with AVX2, 16 with SSE2
// (x86-64 builds only, chosen at start-up), byte by byte everywhere else,
// where the platform's byte search does the stepping (FindDateAnchored; the
// DOS build). The tests and fuzz_scan run every width this machine has
// against the plain loop.

enum class SiftWidth { kPlain, kSse2, kAvx2 };

// Whether this build has `width` and this CPU runs it. kPlain always.
bool HaveSiftWidth(SiftWidth width);

// From now on FindDate sifts at `width`, one that HaveSiftWidth allows.
void UseSiftWidth(SiftWidth width);

// The width FindDate sifts at now.
SiftWidth CurrentSiftWidth();

// "plain", "SSE2", "AVX2": for messages.
const char* SiftWidthName(SiftWidth width);
