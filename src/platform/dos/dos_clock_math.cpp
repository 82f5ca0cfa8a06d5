/*
 * Unpacks DOS's date and time registers into a clock reading, and converts between milliseconds
 * and timer ticks in whole-number arithmetic, without state or calls to DOS.
 */
#include "platform/dos/dos_clock_math.h"

#include "platform/platform.h"

namespace {

// One tick is 65536 periods of the 1193182 Hz timer clock.
constexpr long long kTimerHz = 1193182;
constexpr long long kPeriodsPerTick = 65536;

int High(unsigned reg) { return static_cast<int>((reg >> 8) & 0xFFu); }
int Low(unsigned reg) { return static_cast<int>(reg & 0xFFu); }

}  // namespace

void ClockFromDos(unsigned date_cx, unsigned date_dx, unsigned time_cx, unsigned time_dx, ClockReading& now) {
  now.year = static_cast<int>(date_cx & 0xFFFFu);
  now.month = High(date_dx);
  now.day = Low(date_dx);
  now.hour = High(time_cx);
  now.minute = Low(time_cx);
  now.second = High(time_dx);
  now.hundredths = Low(time_dx);
}

long TicksBetween(long start, long now) {
  if (now >= start) return now - start;
  // Holds for one midnight at most: from 1573039 to 1 gives 1 + 1573040 - 1573039 = 2.
  return now + kTicksPerDay - start;
}

long TicksForMilliseconds(long milliseconds) {
  if (milliseconds <= 0) return 0;
  long long scaled = static_cast<long long>(milliseconds) * kTimerHz;
  long long per_tick = kPeriodsPerTick * 1000;
  // Adding the divisor less one rounds up: 1500 ms is 27.3 ticks, so 28.
  return static_cast<long>((scaled + per_tick - 1) / per_tick);
}

long TicksToWaitFor(long milliseconds) {
  if (milliseconds <= 0) return 0;
  return TicksForMilliseconds(milliseconds) + 1;
}

long MillisecondsForTicks(long ticks) {
  if (ticks <= 0) return 0;
  // Widened first, as a 32-bit product would overflow from 33 ticks.
  return static_cast<long>(static_cast<long long>(ticks) * kPeriodsPerTick * 1000 / kTimerHz);
}
