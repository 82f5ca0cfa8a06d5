// The arithmetic of DOS's clock and the BIOS timer tick. Pure: compiled on
// the host too, and tested there.
#pragma once

struct ClockReading;

// What int 21h gives back: AH=2Ah the date (CX year, DH month, DL day) and
// AH=2Ch the time (CH hour, CL minute, DH second, DL hundredths).
void ClockFromDos(unsigned date_cx, unsigned date_dx, unsigned time_cx, unsigned time_dx, ClockReading& now);

// The BIOS counts 1193182 / 65536 (about 18.2) ticks a second at
// 0040:006Ch and starts again from 0 at midnight, after 1800B0h ticks.
constexpr long kTicksPerDay = 0x1800B0L;

// Ticks from `start` to `now`, counting over midnight.
long TicksBetween(long start, long now);
// The ticks to wait for `milliseconds` (rounded up: never a shorter wait
// than asked, but for the tick already under way), 0 for none.
long TicksForMilliseconds(long milliseconds);
// The ticks a wait of `milliseconds` sees go by, counted from a start
// anywhere in a tick: one more than the milliseconds take, as the tick
// under way at the start may be all but over. So the wait is never
// shorter than asked (1,500 ms: 29 ticks, 1,538 to 1,593 ms), 0 for none.
long TicksToWaitFor(long milliseconds);
// The milliseconds `ticks` take, rounded down.
long MillisecondsForTicks(long ticks);
