#pragma once
// Formatting and parsing of dates and times in the patterns the program
// uses ("ddd dd mmm yyyy", "ttttt", "hh:mm:ss", "mm/dd/yy", ...).
#include <optional>
#include <string>

#include "platform/clock.h"

namespace platform {

// Formats with a pattern of the tokens d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss ttttt AM/PM am/pm; "m" right after "h" or "hh" means
// minutes. Other characters are copied; text in double quotes is literal.
std::string FormatDateTime(const DateTime& t, const std::string& pattern);

// Long time format of the platform ("ttttt"): "h:mm:ss AM" style.
std::string LongTime(const DateTime& t);

// Parses a time text such as "9:30", "09:30 pm", "21:30:15", "9:30am".
// Returns hour, minute, second in a DateTime (date fields untouched).
std::optional<DateTime> ParseTime(const std::string& text);

// Day of week for a date (0 = Sunday).
int WeekDay(int year, int month, int day);

// Adds whole days to a date.
DateTime AddDays(const DateTime& t, int days);

}  // namespace platform
