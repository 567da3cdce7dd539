#pragma once
// The alarm clock's rules: its time formats and when an alarm rings.
#include <optional>
#include <string>

#include "platform/clock.h"

namespace accessories {

// The clock format: "h:mm:ss" with seconds, else "h:mm", followed by
// " AM/PM" unless the clock shows 24 hours.
std::string ClockFormat(bool seconds, bool twenty_four_hours);

// An alarm text read by the platform's time parser (hours and minutes,
// optional seconds, optional AM or PM) as "hh:mm:ss" of 24 hours; nothing
// when it is not a time of day.
std::optional<std::string> AlarmTimeOf(const std::string& text);

// The moment an alarm for a time of day ("hh:mm:ss") set at now rings:
// today at that time, or tomorrow when that time of today has passed.
platform::DateTime AlarmMoment(const platform::DateTime& now, const std::string& alarm_time);

// Whether now is at or after the moment.
bool AlarmDue(const platform::DateTime& now, const platform::DateTime& moment);

// Whether the moment lies on a later day than now.
bool OnALaterDay(const platform::DateTime& now, const platform::DateTime& moment);

// The time of day of an "hh:mm:ss" text, as the clock format shows it.
std::string AlarmTimeInFormat(const std::string& alarm_time, const std::string& format);

}  // namespace accessories
