// Date and time texts: any time text through the parser (a result is
// always a valid time of day), and any pattern and date-time value through
// the formatter, the long time, the weekday and adding days.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/datetime.h"

namespace {

int Take(const std::uint8_t*& data, std::size_t& size) {
  std::int16_t value = 0;
  if (size >= 2) {
    std::memcpy(&value, data, 2);
    data += 2;
    size -= 2;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto t = platform::ParseTime(text)) {
    if (t->hour < 0 || t->hour > 23 || t->minute < 0 || t->minute > 59 || t->second < 0 || t->second > 59)
      __builtin_trap();
    platform::LongTime(*t);
  }

  // A date-time value from the first bytes (any values, as a damaged
  // setting could hold), the rest as a pattern.
  platform::DateTime t;
  t.year = 1900 + (Take(data, size) & 0xFFF);
  t.month = 1 + (Take(data, size) & 0xFFFF) % 12;
  t.day = 1 + (Take(data, size) & 0xFFFF) % 28;
  t.hour = Take(data, size) % 24;
  t.minute = Take(data, size) % 60;
  t.second = Take(data, size) % 60;
  if (t.hour < 0) t.hour = -t.hour;
  if (t.minute < 0) t.minute = -t.minute;
  if (t.second < 0) t.second = -t.second;
  const int days = Take(data, size);
  t.weekday = platform::WeekDay(t.year, t.month, t.day);
  if (t.weekday < 0 || t.weekday > 6) __builtin_trap();
  const std::string pattern(reinterpret_cast<const char*>(data), size);
  platform::FormatDateTime(t, pattern);
  platform::LongTime(t);
  const platform::DateTime later = platform::AddDays(t, days);
  if (later.month < 1 || later.month > 12 || later.day < 1 || later.day > 31 || later.weekday < 0 ||
      later.weekday > 6)
    __builtin_trap();
  platform::FormatDateTime(later, "ddd dd mmm yyyy hh:mm:ss AM/PM");
  return 0;
}
