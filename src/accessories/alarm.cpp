/*
 * Turns a typed alarm time into a fixed "hh:mm:ss" text and works out when that time next comes
 * round. AlarmTimeOf makes the text; AlarmMoment and AlarmTimeInFormat take its digits by
 * position, so they need exactly that form. The moment is worked out once and then compared with
 * later clock readings by AlarmDue and OnALaterDay.
 */
#include "accessories/alarm.h"

#include <tuple>

#include "platform/datetime.h"

namespace accessories {

namespace {

// Pads to two digits, 7 as "07"; the equal width lets AlarmMoment compare times as texts.
std::string TwoDigits(int v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

std::string TimeText(int hour, int minute, int second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

std::string TimeText(const platform::DateTime& t) { return TimeText(t.hour, t.minute, t.second); }

auto DayKey(const platform::DateTime& t) { return std::make_tuple(t.year, t.month, t.day); }

// An "hh:mm:ss" text this module made.
platform::DateTime TimeOfDay(const std::string& alarm_time) {
  platform::DateTime t;
  // Reads two digits at a fixed place, 0 where the text is too short.
  auto part = [&](std::size_t at) {
    return at + 1 < alarm_time.size() ? (alarm_time[at] - '0') * 10 + (alarm_time[at + 1] - '0') : 0;
  };
  t.hour = part(0);
  t.minute = part(3);
  t.second = part(6);
  return t;
}

}  // namespace

std::string ClockFormat(bool seconds, bool twenty_four_hours) {
  std::string format = seconds ? "h:mm:ss" : "h:mm";
  if (!twenty_four_hours) format += " AM/PM";
  return format;
}

std::optional<std::string> AlarmTimeOf(const std::string& text) {
  const std::optional<platform::DateTime> t = platform::ParseTime(text);
  if (!t) return std::nullopt;
  return TimeText(*t);
}

// A time equal to now counts as today: at 14:30:00 "14:30:00" is due at once, "14:29:59" tomorrow.
platform::DateTime AlarmMoment(const platform::DateTime& now, const std::string& alarm_time) {
  const platform::DateTime time = TimeOfDay(alarm_time);
  // Texts of the same form compare as the times they show.
  platform::DateTime moment = alarm_time < TimeText(now) ? platform::AddDays(now, 1) : now;
  moment.hour = time.hour;
  moment.minute = time.minute;
  moment.second = time.second;
  moment.millisecond = 0;
  return moment;
}

// Uses "at or after", so an alarm whose exact second no tick saw still comes due.
bool AlarmDue(const platform::DateTime& now, const platform::DateTime& moment) {
  return std::make_tuple(now.year, now.month, now.day, now.hour, now.minute, now.second) >=
         std::make_tuple(moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second);
}

bool OnALaterDay(const platform::DateTime& now, const platform::DateTime& moment) {
  return DayKey(moment) > DayKey(now);
}

std::string AlarmTimeInFormat(const std::string& alarm_time, const std::string& format) {
  return platform::FormatDateTime(TimeOfDay(alarm_time), format);
}

}  // namespace accessories
