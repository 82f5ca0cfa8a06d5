// The two clock texts: today's date as the board writes it into its log
// ("MM/DD/YY") and the time of day ("HH:MM:SS.hh").
//
// Time reaches the program only through a Clock, so tests can pin it.
#pragma once

#include "platform/platform.h"
#include "text/text.h"

struct Clock {
  bool fixed = false;       // tests: always answer `fixed_at`
  ClockReading fixed_at{};
  // The date only changes when the clock's stamp does, so the date text is
  // built again only then (the scan asks for it often).
  bool cached = false;
  long cached_stamp = 0;
  BoundedText<8> cached_today{};
};

// The date and time now: the system's, or the fixed one.
ClockReading ClockNow(const Clock& clock);
BoundedText<8> TodayText(Clock& clock);
Text255 ClockText(const Clock& clock);
// The date text of a reading: "03/02/93" for 2 March 1993.
BoundedText<8> DateText(const ClockReading& r);
// The whole date and the time to the second, as a log that others read
// sorts and splits them: "1993-03-02 10:15:00".
BoundedText<32> StampText(const ClockReading& r);
