#pragma once
// The call log's text: the file name of each book's log, the six-line
// header block written when a log is created, and the fixed-column line of
// one call in the Normal and the Extended layout. Plain functions; writing
// the file is logfile.h's.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/utf8.h"

namespace logdata {

constexpr int kNormalLineWidth = 78;     // width of the title and rules, Normal
constexpr int kExtendedLineWidth = 155;  // the same, Extended
constexpr int kNameColumn = 18;          // characters of the name written
constexpr int kJobCodeWidth = 12;

// "Telvox1.txt" or "Telvox2.txt".
std::string LogFileName(int book);
int LogLineWidth(bool extended);

// The text with every control byte (0 to 31 and 127: CR, LF, tab, ...)
// turned into a blank, byte for byte, so that typed text can neither break
// a line in two nor move a column.
std::string CleanText(const std::string& text);

// Blanks in front of a title of the given length (trailing blanks not
// counted) so that it stands in the middle of the width: half the
// difference, a half rounded to the even neighbour; 0 when the title is
// wider than the line.
int TitlePadding(int width, int title_length);

// The six header lines (without line ends): centred title, empty line,
// rule of "=", the column headings, rule, empty line.
std::vector<std::string> HeaderLines(const std::string& title, bool extended);
// The same lines, each followed by CR LF.
std::string HeaderBlock(const std::string& title, bool extended);

// "mm/dd/yy" and "hh:mm AM/PM" (12-hour clock, two-digit hour).
std::string LogDate(const platform::DateTime& t);
std::string LogTime(const platform::DateTime& t);

// Minutes of a call: whole minutes of the elapsed time plus one (seconds
// are dropped, a minute is always added). Whole days count: a call of 25
// hours is 1501 minutes. Negative or unusable times count as 0 seconds.
std::int64_t CallMinutes(double elapsed_seconds);
// The minutes column: right-aligned in 3 characters. A value of four or
// more digits is written whole, so that line grows by the extra digits
// rather than showing a wrong number.
std::string MinutesColumn(std::int64_t minutes);

// What one log line is made of.
struct LineData {
  platform::DateTime start;     // when timing started: date and time columns
  std::string name;             // the name shown for the call
  std::string number;           // the number dialed
  double elapsed_seconds = 0;   // the whole elapsed time of the call
  bool job_code_asked = false;  // the entry wants a job code
  std::string job_code;         // the chosen code (blank when none)
  // Extended layout only.
  std::string company, city, state, purpose;
};

// The Normal line (77 characters unless the minutes are wider than 3).
std::string NormalLine(const LineData& d);
// The Extended line: the Normal line, the company, city and state columns
// and the purpose (127 characters before the purpose).
std::string ExtendedLine(const LineData& d);
std::string CallLine(const LineData& d, bool extended);

// Reading a log back (for reports): which layout a column-headings line
// names, 0 Normal, 1 Extended, -1 when the line is no heading line.
int LayoutOfHeading(const std::string& line);

// A log's text is made in the code page (the books' text); a UTF-8 log
// holds it with each character written in UTF-8, so that its columns count
// characters and a line is as wide as in a code-page log.
std::string InLogEncoding(const std::string& code_page_text, platform::TextEncoding encoding);

// One call line as read back. Two-digit years below 80 are 20yy, others
// 19yy; the time is on the 24-hour clock.
struct ReadCall {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::string name, number;  // without trailing blanks
  std::int64_t minutes = 0;
  std::string job_code;  // without trailing blanks; empty when none
  // Extended layout only.
  std::string company, city, state, purpose;
};

// Reads a call line of the given layout, as NormalLine or ExtendedLine
// writes it (a minutes column wider than 3 moves the rest along; trailing
// blanks may be missing). False for a line that is not one: a damaged or
// cut line, a date or time that does not exist, a column out of place,
// minutes of more than seven digits (no call lasts 19 years).
bool ParseCallLine(const std::string& line, bool extended, ReadCall* call);
// The same for a line of a log in the given encoding: a UTF-8 line's
// columns count characters, and its texts come out in UTF-8.
bool ParseCallLine(const std::string& line, bool extended, ReadCall* call, platform::TextEncoding encoding);

// The log modes of settings record 2's LogModes value: bit 1 is book 1's
// mode, bit 0 book 2's (1 Extended, 0 Normal); any other bits are ignored.
int LogModeFromLogModes(std::int16_t log_modes, int book);
std::int16_t LogModesValue(int mode_book1, int mode_book2);

}  // namespace logdata
