/*
 * Writes dates and times by pattern, reads times of day from text and does calendar arithmetic.
 * FormatDateTime has Tokenize split the whole pattern before anything is written, because an AM/PM
 * field anywhere changes how each hour is written, and an "m" may turn out to mean minutes.
 * WeekDay and AddDays turn a date into a count of days from 1970-01-01 and work on that number.
 * Nothing is remembered between calls.
 */
#include "platform/datetime.h"

#include <cctype>
#include <cstdint>
#include <vector>

#include "platform/text.h"

namespace platform {

namespace {

// Starts with Sunday to match the numbers WeekDay returns; the three-letter names are cut from
// these.
const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
// hence the cast to unsigned char.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// substr throws when pos is past the end, so pos is tested first.
bool StartsWithNoCase(const std::string& text, std::size_t pos, const char* word) {
  const std::string_view w(word);
  return pos <= text.size() && EqualNoCase(std::string_view(text).substr(pos, w.size()), w);
}

// Keeps the last two digits and drops the sign: 7 gives "07", 1905 gives "05". The remainder is
// taken before negating, so even the smallest int cannot overflow.
std::string TwoDigits(int value) {
  value %= 100;
  if (value < 0) value = -value;
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// Hours 0 and 12 both give 12, and 13 gives 1.
int Hour12(int hour) {
  const int h = hour % 12;
  return h == 0 ? 12 : h;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last in its year.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Taking 399 off a negative year makes the division round
  // down, so yoe stays within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0, 31,
  // 61, 92 and so on.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is
  // 719468, so the result is 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same shift and the same years from March.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: 146096 would otherwise give year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Day 306 gives month 10 counted from March, which is January, and the next line makes it day 1.
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// A pattern split into tokens: date/time fields and literal text.
struct Token {
  // A run of "m" starts as Month; the last pass of Tokenize turns some of them into Minute.
  enum Kind { Literal, Day, Month, Year, Hour, Minute, Second, AmPm, LongTimeTok } kind;
  int width = 0;     // run length of the letter (d, dd, ddd, dddd, ...)
  std::string text;  // literal text, or the AM/PM spelling
};

std::vector<Token> Tokenize(const std::string& pattern) {
  std::vector<Token> tokens;
  // Joins neighbouring literal text into one token.
  auto literal = [&tokens](const std::string& s) {
    if (!tokens.empty() && tokens.back().kind == Token::Literal) {
      tokens.back().text += s;
    } else {
      tokens.push_back({Token::Literal, 0, s});
    }
  };
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '"') {
      const std::size_t end = pattern.find('"', i + 1);
      // A quote that is never closed makes the rest of the pattern literal.
      if (end == std::string::npos) {
        literal(pattern.substr(i + 1));
        break;
      }
      literal(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    // A backslash makes the next character literal; one at the very end is copied as itself.
    if (c == '\\' && i + 1 < pattern.size()) {
      literal(std::string(1, pattern[i + 1]));
      i += 2;
      continue;
    }
    // Has to come before the letter runs, which would take the "m" for a month. The spelling is
    // kept, as its case decides that of the output.
    if (StartsWithNoCase(pattern, i, "am/pm")) {
      tokens.push_back({Token::AmPm, 5, pattern.substr(i, 5)});
      i += 5;
      continue;
    }
    if (StartsWithNoCase(pattern, i, "a/p")) {
      tokens.push_back({Token::AmPm, 3, pattern.substr(i, 3)});
      i += 3;
      continue;
    }
    const char lc = Lower(c);
    std::size_t run = 1;
    while (i + run < pattern.size() && Lower(pattern[i + run]) == lc) ++run;
    switch (lc) {
      case 'd':
        // Longer runs count as four, yet the whole run is consumed below.
        tokens.push_back({Token::Day, static_cast<int>(run > 4 ? 4 : run), ""});
        break;
      case 'm':
        tokens.push_back({Token::Month, static_cast<int>(run > 4 ? 4 : run), ""});
        break;
      case 'y':
        // A single "y" is plain text, and three or more give the full year.
        if (run >= 3) {
          tokens.push_back({Token::Year, 4, ""});
        } else if (run == 2) {
          tokens.push_back({Token::Year, 2, ""});
        } else {
          literal(pattern.substr(i, run));
        }
        break;
      case 'h':
        tokens.push_back({Token::Hour, static_cast<int>(run > 2 ? 2 : run), ""});
        break;
      case 'n':
        tokens.push_back({Token::Minute, static_cast<int>(run > 2 ? 2 : run), ""});
        break;
      case 's':
        tokens.push_back({Token::Second, static_cast<int>(run > 2 ? 2 : run), ""});
        break;
      case 't':
        if (run >= 5) {
          tokens.push_back({Token::LongTimeTok, 5, ""});
          // Letters beyond the fifth are copied as text.
          if (run > 5) literal(pattern.substr(i + 5, run - 5));
        } else {
          literal(pattern.substr(i, run));
        }
        break;
      default:
        literal(pattern.substr(i, run));
        break;
    }
    i += run;
  }
  // "m" and "mm" mean minutes right after an hour field or right before a
  // seconds field (only literal separators in between).
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    // "mmm" and "mmmm" are month names wherever they stand.
    if (tokens[k].kind != Token::Month || tokens[k].width > 2) continue;
    bool minutes = false;
    // Only the nearest field on the left counts. In "h:mm mm" the second "mm" follows a Minute, no
    // longer an Hour, and stays a month.
    for (std::size_t j = k; j-- > 0;) {
      if (tokens[j].kind == Token::Literal) continue;
      minutes = tokens[j].kind == Token::Hour;
      break;
    }
    // Asked only when the left side did not settle it: "mm:ss" has minutes, while "mm/dd/yy" has a
    // month.
    for (std::size_t j = k + 1; !minutes && j < tokens.size(); ++j) {
      if (tokens[j].kind == Token::Literal) continue;
      minutes = tokens[j].kind == Token::Second;
      break;
    }
    if (minutes) tokens[k].kind = Token::Minute;
  }
  return tokens;
}

std::string AmPmText(const DateTime& t, const std::string& spelling) {
  const bool pm = t.hour >= 12;
  // Three characters mean the A/P form: the first is written before noon and the third from noon
  // on, in the pattern's own case.
  if (spelling.size() == 3) {  // A/P
    const char a = pm ? spelling[2] : spelling[0];
    return std::string(1, a);
  }
  // The case of the first letter decides for both letters.
  const bool upper = std::isupper(static_cast<unsigned char>(spelling[0])) != 0;
  if (pm) return upper ? "PM" : "pm";
  return upper ? "AM" : "am";
}

}  // namespace

std::string FormatDateTime(const DateTime& t, const std::string& pattern) {
  const std::vector<Token> tokens = Tokenize(pattern);
  bool twelve_hour = false;
  for (const Token& token : tokens) twelve_hour = twelve_hour || token.kind == Token::AmPm;
  // A weekday outside 0 to 6 is worked out from the date; one within the range is taken as given,
  // even if it does not fit the date.
  const int weekday = (t.weekday >= 0 && t.weekday <= 6) ? t.weekday : WeekDay(t.year, t.month, t.day);
  // Keeps the index inside the name table. A month out of range gets January's name, but the
  // number forms still write t.month.
  const int month_index = (t.month >= 1 && t.month <= 12) ? t.month - 1 : 0;
  std::string out;
  for (const Token& token : tokens) {
    switch (token.kind) {
      case Token::Literal:
        out += token.text;
        break;
      case Token::Day:
        if (token.width == 1)
          out += std::to_string(t.day);
        else if (token.width == 2)
          out += TwoDigits(t.day);
        else if (token.width == 3)
          out += std::string(kDayNames[weekday]).substr(0, 3);
        else
          out += kDayNames[weekday];
        break;
      case Token::Month:
        if (token.width == 1)
          out += std::to_string(t.month);
        else if (token.width == 2)
          out += TwoDigits(t.month);
        else if (token.width == 3)
          out += std::string(kMonthNames[month_index]).substr(0, 3);
        else
          out += kMonthNames[month_index];
        break;
      case Token::Year:
        if (token.width == 2)
          out += TwoDigits(t.year);
        else
          out += std::to_string(t.year);
        break;
      case Token::Hour: {
        const int h = twelve_hour ? Hour12(t.hour) : t.hour;
        out += token.width == 1 ? std::to_string(h) : TwoDigits(h);
        break;
      }
      case Token::Minute:
        out += token.width == 1 ? std::to_string(t.minute) : TwoDigits(t.minute);
        break;
      case Token::Second:
        out += token.width == 1 ? std::to_string(t.second) : TwoDigits(t.second);
        break;
      case Token::AmPm:
        out += AmPmText(t, token.text);
        break;
      case Token::LongTimeTok:
        // Brings its own AM or PM and does not switch other hour fields to the 12-hour clock.
        out += LongTime(t);
        break;
    }
  }
  return out;
}

// Hour 0, minute 5, second 9 gives "12:05:09 AM".
std::string LongTime(const DateTime& t) {
  return std::to_string(Hour12(t.hour)) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second) +
         (t.hour >= 12 ? " PM" : " AM");
}

std::optional<DateTime> ParseTime(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skip_blanks = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  auto number = [&](int max_digits) -> std::optional<int> {
    int value = 0, digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // One digit too many fails the whole parse, so "930" is not read as hour 93.
      if (++digits > max_digits) return std::nullopt;
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (digits == 0) return std::nullopt;
    return value;
  };
  skip_blanks();
  const auto hour = number(2);
  if (!hour) return std::nullopt;
  std::optional<int> minute, second;
  if (i < n && text[i] == ':') {
    ++i;
    // One digit is enough, so "9:5" is five past nine, but "9:" fails.
    minute = number(2);
    if (!minute) return std::nullopt;
    if (i < n && text[i] == ':') {
      ++i;
      second = number(2);
      if (!second) return std::nullopt;
    }
  }
  skip_blanks();
  int half = 0;  // 0 none, 1 am, 2 pm
  if (i < n) {
    const char c = Lower(text[i]);
    if (c != 'a' && c != 'p') return std::nullopt;
    half = c == 'a' ? 1 : 2;
    ++i;
    // The "m" may be missing, as in "9p"; after it only blanks may follow.
    if (i < n && Lower(text[i]) == 'm') ++i;
    skip_blanks();
    if (i != n) return std::nullopt;
  }
  // An hour alone is a time only with AM or PM ("9 pm").
  if (!minute && half == 0) return std::nullopt;
  int h = *hour;
  const int m = minute.value_or(0), s = second.value_or(0);
  if (m > 59 || s > 59) return std::nullopt;
  if (half == 0) {
    if (h > 23) return std::nullopt;
  } else {
    // The 12-hour clock runs from 12 to 11: no hour 0 with AM or PM.
    if (h == 0 || h > 12) return std::nullopt;
    // 12 am becomes 0 and 12 pm becomes 0 + 12; 9 pm becomes 21.
    if (h == 12) h = 0;
    if (half == 2) h += 12;
  }
  DateTime t;
  t.hour = h;
  t.minute = m;
  t.second = s;
  t.millisecond = 0;
  return t;
}

int WeekDay(int year, int month, int day) {
  // The remainder is negative for days before 1970, so 7 is added. Day -1 gives (-1 + 7 + 4) % 7 =
  // 3, a Wednesday.
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

DateTime AddDays(const DateTime& t, int days) {
  // The copy carries the time of day over unchanged.
  DateTime r = t;
  const std::int64_t z =
      DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) + days;
  // Going through the day count handles month and year ends and negative steps: 31 January plus 1
  // is 1 February.
  CivilFromDays(z, r.year, r.month, r.day);
  // Must be renewed, because FormatDateTime would print the old weekday as long as it is in range.
  r.weekday = WeekDay(r.year, r.month, r.day);
  return r;
}

}  // namespace platform
