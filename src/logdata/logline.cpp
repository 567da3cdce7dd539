/*
 * Builds the call log's fixed-column text and reads it back. Call data passes through CleanText,
 * is laid out by NormalLine, and is extended by ExtendedLine when that layout is chosen. Columns
 * are laid out with one byte a character, so InLogEncoding is meant for finished text, not for
 * single fields. Going back, both ParseCallLine overloads share ParseCallText, which checks the
 * positions and fetches the texts through a callback. The writer, the heading strings and the
 * parser hold the same column numbers separately, so a change to one must be made in the others.
 */
#include "logdata/logline.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/numeric.h"

namespace logdata {

namespace {

// Places the headings at columns 0, 10, 20, 40, 56 and 65. "Minutes" ends at column 62, where the
// right-aligned three-digit minutes end too.
const std::string kNormalHeadings = "Date" + std::string(6, ' ') + "Time" + std::string(6, ' ') + "Name" +
                                    std::string(16, ' ') + "Number" + std::string(10, ' ') + "Minutes" +
                                    std::string(2, ' ') + "Job Code";
// Built from kNormalHeadings, so it must stay defined after it: objects in one source file are
// initialised in order of definition. Company starts at column 79, City at 104, Purpose at 127.
const std::string kExtendedHeadings = kNormalHeadings + std::string(6, ' ') + "Company" +
                                      std::string(18, ' ') + "City" + std::string(11, ' ') + "State" +
                                      std::string(3, ' ') + "Purpose";

}  // namespace

// A book number other than 2 falls back to the first log.
std::string LogFileName(int book) { return "Telvox" + std::to_string(book == 2 ? 2 : 1) + ".txt"; }

int LogLineWidth(bool extended) { return extended ? kExtendedLineWidth : kNormalLineWidth; }

std::string CleanText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // Through unsigned char, bytes from 128 up do not turn negative and so are not mistaken for
    // control bytes.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = ' ';
  }
  return out;
}

int TitlePadding(int width, int title_length) {
  const int diff = width - title_length;
  if (diff <= 0) return 0;
  // Width 78 with a title of 9 leaves 69: 34.5 goes to 34. A title of 7 leaves 71: 35.5 goes to
  // 36.
  int p = diff / 2;
  // diff / 2 ends in .5 when diff is odd: go to the even neighbour.
  if (diff % 2 != 0 && p % 2 != 0) ++p;
  return p;
}

std::vector<std::string> HeaderLines(const std::string& title, bool extended) {
  const int width = LogLineWidth(extended);
  const std::string clean = CleanText(title);
  // Trailing blanks do not count for the centring, yet the title is written with them.
  const int length = static_cast<int>(platform::RTrim(clean).size());
  const std::string rule(static_cast<std::size_t>(width), '=');
  return {std::string(static_cast<std::size_t>(TitlePadding(width, length)), ' ') + clean,
          "",
          rule,
          extended ? kExtendedHeadings : kNormalHeadings,
          rule,
          ""};
}

std::string HeaderBlock(const std::string& title, bool extended) {
  std::string block;
  for (const std::string& line : HeaderLines(title, extended)) block += line + "\r\n";
  return block;
}

std::string LogDate(const platform::DateTime& t) { return platform::FormatDateTime(t, "mm/dd/yy"); }

std::string LogTime(const platform::DateTime& t) { return platform::FormatDateTime(t, "hh:nn AM/PM"); }

std::int64_t CallMinutes(double elapsed_seconds) {
  // Far beyond any call; keeps the conversion defined.
  constexpr double kLongest = 1e15;
  double s = elapsed_seconds;
  // Written as a negated comparison because a comparison with NaN is false, so NaN lands here as
  // well.
  if (!(s > 0)) s = 0;  // negative and NaN
  if (s > kLongest) s = kLongest;
  // 59 seconds give 0 + 1 = 1 minute, 60 seconds give 1 + 1 = 2.
  return static_cast<std::int64_t>(platform::Floor(s / 60.0)) + 1;
}

std::string MinutesColumn(std::int64_t minutes) {
  const std::string digits = std::to_string(minutes);
  if (digits.size() >= 3) return digits;
  return std::string(3 - digits.size(), ' ') + digits;
}

// Columns: date 0 to 7, time 10 to 17, name from 20, number from 40, minutes from 60, then 14 for
// the job code, 77 in all with three-character minutes.
std::string NormalLine(const LineData& d) {
  std::string line;
  line += LogDate(d.start);
  line += "  ";
  line += LogTime(d.start);
  line += "  ";
  // Cut to 18 characters in a field of 20, so that a long name still leaves two blanks before the
  // number.
  line += platform::FixedField(CleanText(d.name).substr(0, kNameColumn), 20);
  line += platform::FixedField(CleanText(d.number), 20);
  line += MinutesColumn(CallMinutes(d.elapsed_seconds));
  if (d.job_code_asked) {
    line += "  " + platform::FixedField(CleanText(d.job_code), kJobCodeWidth);
  } else {
    // As wide as the two blanks and 12 characters of the other branch, so the Extended columns
    // start at the same place either way.
    line += std::string(14, ' ');
  }
  return line;
}

// After a 77-character Normal line, company starts at 79, city at 104, state at 121 and purpose at
// 127. The purpose comes last and is not padded or cut, so its length moves no other column.
std::string ExtendedLine(const LineData& d) {
  std::string line = NormalLine(d);
  line += "  ";
  line += platform::FixedField(CleanText(d.company), 23);
  line += "  ";
  line += platform::FixedField(CleanText(d.city), 15);
  line += "  ";
  line += platform::FixedField(CleanText(d.state), 2);
  line += "    ";
  line += CleanText(d.purpose);
  return line;
}

std::string CallLine(const LineData& d, bool extended) { return extended ? ExtendedLine(d) : NormalLine(d); }

std::string InLogEncoding(const std::string& code_page_text, platform::TextEncoding encoding) {
  return encoding == platform::TextEncoding::Utf8 ? platform::CodePageToUtf8(code_page_text) : code_page_text;
}

int LogModeFromLogModes(std::int16_t log_modes, int book) {
  // The bits are taken from the unsigned form, so a negative setting works too: -1 has both bits
  // set and gives mode 1 for either book.
  const auto bits = static_cast<std::uint16_t>(log_modes);
  return book == 1 ? (bits >> 1) & 1 : bits & 1;
}

std::int16_t LogModesValue(int mode_book1, int mode_book2) {
  // Each mode is cut to its lowest bit first, so one book's value cannot spill into the other's:
  // modes 1 and 0 give 2, modes 0 and 1 give 1.
  return static_cast<std::int16_t>(2 * (mode_book1 & 1) + (mode_book2 & 1));
}

}  // namespace logdata

namespace logdata {

namespace {

// Reads exactly n digits, without sign or blanks. *value is set only on success.
bool Digits(const std::string& s, std::size_t at, std::size_t n, int* value) {
  if (at + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *value = v;
  return true;
}

// A position past the end counts as not blank, so a caller that accepts missing trailing blanks
// must pad the string first.
bool Blanks(const std::string& s, std::size_t at, std::size_t n) {
  for (std::size_t i = at; i < at + n; ++i)
    if (i >= s.size() || s[i] != ' ') return false;
  return true;
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year by the 400 rule, 2100 is
// not.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

int LayoutOfHeading(const std::string& line) {
  const std::string text = platform::RTrim(line);
  if (text == platform::RTrim(kExtendedHeadings)) return 1;
  if (text == platform::RTrim(kNormalHeadings)) return 0;
  return -1;
}

namespace {

// Reads a call line given as one byte a character (`line`); `field` gives
// the text of the characters from a column on, as the line holds them.
bool ParseCallText(const std::string& line, bool extended,
                   const std::function<std::string(std::size_t at, std::size_t count)>& field,
                   ReadCall* call) {
  // Filled locally and moved to *call at the very end, so a rejected line leaves the caller's
  // record untouched.
  ReadCall c;
  int yy = 0;
  // mm/dd/yy, two blanks, hh:mm AM, two blanks.
  if (!Digits(line, 0, 2, &c.month) || line.size() < 63 || line[2] != '/' || !Digits(line, 3, 2, &c.day) ||
      line[5] != '/' || !Digits(line, 6, 2, &yy) || !Blanks(line, 8, 2))
    return false;
  c.year = yy < 80 ? 2000 + yy : 1900 + yy;
  // The month is tested before DaysInMonth is called, which keeps its table index in range.
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return false;
  int hour12 = 0;
  if (!Digits(line, 10, 2, &hour12) || line[12] != ':' || !Digits(line, 13, 2, &c.minute) || line[15] != ' ')
    return false;
  const std::string half = line.substr(16, 2);
  if (hour12 < 1 || hour12 > 12 || c.minute > 59 || (half != "AM" && half != "PM") || !Blanks(line, 18, 2))
    return false;
  // The remainder turns 12 into 0 first: 12 AM becomes 0, 12 PM becomes 12 and 1 PM becomes 13.
  c.hour = hour12 % 12 + (half == "PM" ? 12 : 0);
  c.name = platform::RTrim(field(20, 20));
  c.number = platform::RTrim(field(40, 20));
  // Minutes: right-aligned in three columns; more digits move the rest.
  std::size_t at = 60;
  while (at < 63 && line[at] == ' ') ++at;
  // One past the last digit. "  5" ends at 63 and "1501" at 64, which moves the columns behind it
  // by one. An end before 63 means the number was not right-aligned.
  std::size_t end = at;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  // Seven digits are a call of 19 years; more is a damaged line, not a
  // number to add up.
  if (end == at || end < 63 || end - at > 7) return false;
  c.minutes = std::stoll(line.substr(at, end - at));
  // The job-code column: two blanks and 12 characters, or 14 blanks. A
  // line whose trailing blanks were taken off is read as if they were there.
  const std::size_t base = end;
  // Where the fixed columns end: with base 63 that is 77 for Normal and 127 for Extended, where
  // the purpose starts.
  const std::size_t tail = extended ? base + 64 : base + 14;
  std::string padded = line;
  if (padded.size() < tail) padded.resize(tail, ' ');
  // A Normal line has nothing after the job code, so extra characters reject it. An Extended line
  // may go on, as its purpose has no fixed length.
  if (!extended && padded.size() > tail) return false;
  if (!Blanks(padded, base, 2)) return false;
  c.job_code = platform::RTrim(field(base + 2, kJobCodeWidth));
  if (extended) {
    // The gaps after job code (2 + 12), company (16 + 23), city (41 + 15) and state (58 + 2), the
    // last one four wide.
    if (!Blanks(padded, base + 14, 2) || !Blanks(padded, base + 39, 2) || !Blanks(padded, base + 56, 2) ||
        !Blanks(padded, base + 60, 4))
      return false;
    c.company = platform::RTrim(field(base + 16, 23));
    c.city = platform::RTrim(field(base + 41, 15));
    c.state = platform::RTrim(field(base + 58, 2));
    c.purpose = platform::RTrim(field(base + 64, std::string::npos));
  }
  *call = std::move(c);
  return true;
}

}  // namespace

// Bytes and columns are the same here. The callback tests the start itself because substr throws
// when it lies past the end, which happens when trailing blanks were taken off.
bool ParseCallLine(const std::string& line, bool extended, ReadCall* call) {
  return ParseCallText(
      line, extended,
      [&line](std::size_t at, std::size_t count) { return at < line.size() ? line.substr(at, count) : ""; },
      call);
}

bool ParseCallLine(const std::string& line, bool extended, ReadCall* call, platform::TextEncoding encoding) {
  if (encoding != platform::TextEncoding::Utf8) return ParseCallLine(line, extended, call);
  // One byte a character for the columns (ASCII as it is, others a byte
  // that is no digit, blank or mark of the layout), and where each
  // character starts in the line.
  std::string columns;
  // Entry k is the byte offset of character k. The line's length is added as a last entry, so the
  // end of the final character can be looked up like the others.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < line.size(); i += platform::Utf8Step(line, i)) {
    starts.push_back(i);
    const auto b = static_cast<unsigned char>(line[i]);
    columns += b < 0x80 ? static_cast<char>(b) : '\x80';
  }
  starts.push_back(line.size());
  const auto field = [&](std::size_t at, std::size_t count) -> std::string {
    const std::size_t n = starts.size() - 1;
    if (at >= n) return "";
    // npos is tested before the addition, which would otherwise wrap around. A count that runs
    // past the last character is cut to it.
    const std::size_t end = count == std::string::npos || at + count > n ? n : at + count;
    return line.substr(starts[at], starts[end] - starts[at]);
  };
  return ParseCallText(columns, extended, field, call);
}

}  // namespace logdata
