// DOS's clock registers, and the BIOS tick arithmetic the waits rely on.
#include "platform/dos/dos_clock_math.h"

#include <gtest/gtest.h>

#include "text/clock.h"

namespace {

TEST(DosClock, ReadsTheRegistersOfDateAndTime) {
  ClockReading r;
  // AH=2Ah: CX=1993, DH=3, DL=2; AH=2Ch: CH=23, CL=59, DH=58, DL=99. The
  // upper halves of the 32-bit registers are whatever they were.
  ClockFromDos(0xABCD07C9u, 0x1234'0302u, 0x5555'173Bu, 0xFFFF'3A63u, r);
  EXPECT_EQ(r.year, 1993);
  EXPECT_EQ(r.month, 3);
  EXPECT_EQ(r.day, 2);
  EXPECT_EQ(r.hour, 23);
  EXPECT_EQ(r.minute, 59);
  EXPECT_EQ(r.second, 58);
  EXPECT_EQ(r.hundredths, 99);
  ClockFromDos(2107, 0x0C1F, 0x0000, 0x0000, r);
  EXPECT_EQ(r.year, 2107);
  EXPECT_EQ(r.month, 12);
  EXPECT_EQ(r.day, 31);
  EXPECT_EQ(r.hour, 0);
  EXPECT_EQ(r.hundredths, 0);
}

TEST(DosClock, CountsTicksOverMidnight) {
  struct Case {
    long start, now, ticks;
  } cases[] = {
      {0, 0, 0},
      {100, 118, 18},
      {kTicksPerDay - 5, kTicksPerDay - 1, 4},
      {kTicksPerDay - 5, 0, 5},  // the BIOS went back to 0 at midnight
      {kTicksPerDay - 5, 13, 18},
      {kTicksPerDay - 1, kTicksPerDay, 1},  // read just before the reset
  };
  for (const Case& c : cases) EXPECT_EQ(TicksBetween(c.start, c.now), c.ticks) << c.start << " " << c.now;
}

TEST(DosClock, ConvertsMillisecondsAndTicks) {
  // One tick is 65536 / 1193182 s, 54.925 ms.
  struct Case {
    long ms, ticks;
  } cases[] = {
      {-1, 0}, {0, 0}, {1, 1}, {54, 1}, {55, 2}, {549, 10}, {550, 11}, {1000, 19}, {60000, 1093},
      {86'400'000, 1'573'043},  // a day: 3 ticks more than the BIOS's 1800B0h
      {2'147'483'647, 39'098'188},
  };
  for (const Case& c : cases) EXPECT_EQ(TicksForMilliseconds(c.ms), c.ticks) << c.ms;
  EXPECT_EQ(MillisecondsForTicks(0), 0);
  EXPECT_EQ(MillisecondsForTicks(1), 54);
  EXPECT_EQ(MillisecondsForTicks(10), 549);
  EXPECT_EQ(MillisecondsForTicks(kTicksPerDay), 86'399'853);
  // Rounded up one way and down the other: the ticks waited for are never
  // fewer milliseconds than asked.
  for (long ms = 1; ms < 3000; ms += 7) EXPECT_GE(MillisecondsForTicks(TicksForMilliseconds(ms)), ms) << ms;
}

TEST(DosClock, AWaitStartedLateInATickIsNeverShort) {
  EXPECT_EQ(TicksToWaitFor(0), 0);
  EXPECT_EQ(TicksToWaitFor(-5), 0);
  EXPECT_EQ(TicksToWaitFor(1500), 29);  // the title's
  // Started as the tick under way ends, the wait lasts one tick less than
  // it counts: still as long as asked, and not a tick longer than needed.
  constexpr long long kTickNanoseconds = 65536LL * 1'000'000'000 / 1193182;
  for (long ms = 1; ms < 5000; ms += 3) {
    long ticks = TicksToWaitFor(ms);
    EXPECT_GE((ticks - 1) * kTickNanoseconds, ms * 1'000'000LL) << ms;
    EXPECT_LT((ticks - 2) * kTickNanoseconds, ms * 1'000'000LL) << ms;
  }
}

}  // namespace
