#include "text/clock.h"

#include <cstdio>

namespace {

ClockReading FromLocalTime(const std::timespec& now) {
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  ClockReading r;
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = local.tm_sec;
  r.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return r;
}

BoundedText<8> BuildToday(const ClockReading& r) {
  BoundedText<8> text;
  char year[16];
  int len = std::snprintf(year, sizeof year, "%04d", r.year);
  AppendText(text, TwoDigits(static_cast<unsigned>(r.month)).View());
  AppendText(text, "/");
  AppendText(text, TwoDigits(static_cast<unsigned>(r.day)).View());
  AppendText(text, "/");
  if (len >= 4) AppendText(text, std::string_view(year + 2, 2));
  return text;
}

}  // namespace

ClockReading ReadClock(const Clock& clock) {
  if (clock.fixed) return clock.fixed_at;
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return FromLocalTime(now);
}

BoundedText<8> TodayText(Clock& clock) {
  if (clock.fixed) return BuildToday(clock.fixed_at);
  std::time_t second = std::time(nullptr);
  if (second != clock.cached_second) {
    clock.cached_today = BuildToday(ReadClock(clock));
    clock.cached_second = second;
  }
  return clock.cached_today;
}

Text255 ClockText(const Clock& clock) {
  ClockReading r = ReadClock(clock);
  Text255 text = TwoDigits(static_cast<unsigned>(r.hour));
  AppendText(text, ":");
  AppendText(text, TwoDigits(static_cast<unsigned>(r.minute)).View());
  AppendText(text, ":");
  AppendText(text, TwoDigits(static_cast<unsigned>(r.second)).View());
  AppendText(text, ".");
  AppendText(text, TwoDigits(static_cast<unsigned>(r.hundredths)).View());
  return text;
}
