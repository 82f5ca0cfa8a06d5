// The scan's search for today's date in the log's buffer: the one loop that
// every byte of the log passes through.
#pragma once

// The first `needle` ("MM/DD/YY", `length` bytes) in [from, to), or null.
// Reads no byte outside [from, to).
const char* FindDate(const char* from, const char* to, const char* needle, int length);

// The first `needle` or byte `stop`, whichever comes first in [from, to),
// or null. The needle must not hold `stop`. The scan stops at the text's
// Ctrl-Z, and finding it in the same pass saves a pass over the buffer.
const char* FindDateOrByte(const char* from, const char* to, const char* needle, int length, char stop);

// ---- The widths of the search, for the tests -----------------------------
//
// FindDate sifts the buffer a block at a time, as wide as the build and the
// CPU allow: 32 bytes with AVX2, 16 with SSE2 (x86-64 builds only, chosen
// at start-up), byte by byte everywhere else, where the platform's byte
// search does the stepping (FindDateAnchored; the DOS build). The tests and
// fuzz_scan run every width this machine has against the plain loop.

enum class SiftWidth { kPlain, kSse2, kAvx2 };

// Whether this build has `width` and this CPU runs it. kPlain always.
bool HaveSiftWidth(SiftWidth width);

// From now on FindDate sifts at `width`, one that HaveSiftWidth allows.
void UseSiftWidth(SiftWidth width);

// The width FindDate sifts at now.
SiftWidth CurrentSiftWidth();

// "plain", "SSE2", "AVX2": for messages.
const char* SiftWidthName(SiftWidth width);

// The plain loops: what every build can run, and what the wider sifts use
// for ranges shorter than their blocks.
const char* FindDatePlain(const char* from, const char* to, const char* needle, int length);
const char* FindDateOrBytePlain(const char* from, const char* to, const char* needle, int length, char stop);

// The search of builds whose byte search (FindByte, platform/bytes.h) is far
// quicker than a loop over the bytes: the DOS build, where it is one string
// instruction. It jumps from one place of the needle's least common byte to
// the next and compares the rest of the needle there. Same results as the
// plain loops.
const char* FindDateAnchored(const char* from, const char* to, const char* needle, int length);
const char* FindDateOrByteAnchored(const char* from, const char* to, const char* needle, int length, char stop);
