// FindDate where the build has no wider sift than the plain loop: every
// build but x86-64 (find_date_x86_64.cpp). Includes nothing else, since the
// DOS build compiles it freestanding.
#include "scan/find_date.h"

const char* FindDate(const char* from, const char* to, const char* needle, int length) {
  return FindDatePlain(from, to, needle, length);
}

const char* FindDateOrByte(const char* from, const char* to, const char* needle, int length, char stop) {
  return FindDateOrBytePlain(from, to, needle, length, stop);
}

bool HaveSiftWidth(SiftWidth width) { return width == SiftWidth::kPlain; }

void UseSiftWidth(SiftWidth) {}

SiftWidth CurrentSiftWidth() { return SiftWidth::kPlain; }
