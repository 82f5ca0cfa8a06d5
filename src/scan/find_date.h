// The scan's search for today's date in the log's buffer: the one loop that
// every byte of the log passes through.
#pragma once

// The first `needle` or byte `stop`, whichever comes first in [from, to),
// or null. The needle must not hold `stop`. The scan stops at the text's
// Ctrl-Z, and finding it in the same pass saves a pass over the buffer.
const char* FindDateOrByte(const char* from, const char* to, const char* needle, int length, char stop);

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
