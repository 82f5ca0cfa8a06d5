// FindDate where the build has no wider sift: every build but x86-64
// (find_date_x86_64.cpp), the DOS program among them. The platform's byte
// search does the sifting: on DOS a string instruction that DOSBox runs
// ten times as fast as the plain loop goes through the bytes. Includes
// nothing else, since the DOS build compiles it freestanding.
#include "scan/find_date_testing.h"

const char* FindDate(const char* from, const char* to, const char* needle, int length) {
  return FindDateAnchored(from, to, needle, length);
}

const char* FindDateOrByte(const char* from, const char* to, const char* needle, int length, char stop) {
  return FindDateOrByteAnchored(from, to, needle, length, stop);
}

bool HaveSiftWidth(SiftWidth width) { return width == SiftWidth::kPlain; }

void UseSiftWidth(SiftWidth) {}

SiftWidth CurrentSiftWidth() { return SiftWidth::kPlain; }
