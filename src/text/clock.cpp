/*
 * Turns clock readings into fixed-width date and time texts. ClockNow picks the pinned reading or
 * the system's, and the formatters lay out its fields with TwoDigits. TodayText also keeps its
 * last result in the Clock, which is why it takes it non-const.
 */
#include "text/clock.h"

#include "platform/platform.h"

BoundedText<8> DateText(const ClockReading& r) {
  BoundedText<8> text;
  AppendText(text, TwoDigits(static_cast<unsigned>(r.month)).View());
  AppendText(text, "/");
  AppendText(text, TwoDigits(static_cast<unsigned>(r.day)).View());
  AppendText(text, "/");
  // Characters 3 and 4 of the year's four-digit text.
  BoundedText<24> year;
  BoundedText<20> digits = DecimalText(r.year);
  // Pads short years, and adds nothing from four digits on: 1993 yields "93", and 99 becomes
  // "0099" and yields "99".
  AppendRepeated(year, '0', 4 - digits.length);
  AppendText(year, digits.View());
  if (year.length >= 4) AppendText(text, year.View().Part(2, 2));
  return text;
}

BoundedText<32> StampText(const ClockReading& r) {
  BoundedText<32> text;
  BoundedText<20> year = DecimalText(r.year);
  AppendRepeated(text, '0', 4 - year.length);
  AppendText(text, year.View());
  const struct {
    const char* before;
    int value;
  } parts[] = {{"-", r.month}, {"-", r.day}, {" ", r.hour}, {":", r.minute}, {":", r.second}};
  // Each separator goes in front of its value, so the year needs none and nothing trails the
  // seconds.
  for (const auto& part : parts) {
    AppendText(text, part.before);
    AppendText(text, TwoDigits(static_cast<unsigned>(part.value)).View());
  }
  return text;
}

ClockReading ClockNow(const Clock& clock) {
  if (clock.fixed) return clock.fixed_at;
  ClockReading now;
  ReadClock(now);
  return now;
}

BoundedText<8> TodayText(Clock& clock) {
  if (clock.fixed) return DateText(clock.fixed_at);
  // The stamp is taken before the clock is read. If it changes in between, the newer date is
  // stored under the old stamp and rebuilt on the next call; the other way round, an old date
  // could be kept under the new stamp.
  long stamp = ClockStamp();
  // The flag is needed because a stamp of 0 could match the initial cached_stamp before any text
  // was built.
  if (!clock.cached || stamp != clock.cached_stamp) {
    clock.cached_today = DateText(ClockNow(clock));
    clock.cached_stamp = stamp;
    clock.cached = true;
  }
  return clock.cached_today;
}

Text255 ClockText(const Clock& clock) {
  // One reading serves all four fields, so they belong to the same moment.
  ClockReading r = ClockNow(clock);
  Text255 text = TwoDigits(static_cast<unsigned>(r.hour));
  AppendText(text, ":");
  AppendText(text, TwoDigits(static_cast<unsigned>(r.minute)).View());
  AppendText(text, ":");
  AppendText(text, TwoDigits(static_cast<unsigned>(r.second)).View());
  AppendText(text, ".");
  AppendText(text, TwoDigits(static_cast<unsigned>(r.hundredths)).View());
  return text;
}
