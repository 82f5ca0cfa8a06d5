// The clock: the date and time from DOS, the stamp from the BIOS tick count.
// DOS builds only.
#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_clock_math.h"
#include "platform/platform.h"

namespace {

void DosDate(unsigned long& cx, unsigned long& dx) {
  DosRegisters r;
  r.eax = 0x2A00;
  DosInt21(&r);
  cx = r.ecx;
  dx = r.edx;
}

}  // namespace

void ReadClock(ClockReading& now) {
  unsigned long date_cx = 0, date_dx = 0, again_cx = 0, again_dx = 0;
  DosRegisters time;
  // The date again after the time: if midnight came between the two calls,
  // the time is read once more, so date and time belong together.
  DosDate(date_cx, date_dx);
  for (int tries = 0; tries < 3; ++tries) {
    time = DosRegisters{};
    time.eax = 0x2C00;
    DosInt21(&time);
    DosDate(again_cx, again_dx);
    if (again_cx == date_cx && again_dx == date_dx) break;
    date_cx = again_cx;
    date_dx = again_dx;
  }
  ClockFromDos(static_cast<unsigned>(date_cx), static_cast<unsigned>(date_dx), static_cast<unsigned>(time.ecx),
               static_cast<unsigned>(time.edx), now);
}

long BiosTicks() {
  // FarRead copies byte by byte and the timer interrupt may come between
  // them: read until two readings agree.
  unsigned long ticks = 0, again = 0;
  FarRead(0x0040, 0x006C, &ticks, sizeof ticks);
  for (;;) {
    FarRead(0x0040, 0x006C, &again, sizeof again);
    if (again == ticks) return static_cast<long>(ticks);
    ticks = again;
  }
}

long ClockStamp() { return BiosTicks(); }
