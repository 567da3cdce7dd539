/*
 * Builds the text of a call log: its file name, its header block and one line per call, in a
 * Normal or an Extended layout. Call data passes through CleanText and then into columns padded to
 * set widths, and ExtendedLine appends its columns to a finished NormalLine. The heading strings
 * are spaced by hand to match those widths, so a changed column needs a change in both. The last
 * two functions pack the layout modes of both books into one integer and unpack them.
 */
#include "calllog/logline.h"

#include <algorithm>
#include <cmath>

#include "platform/datetime.h"
#include "platform/files.h"

namespace calllog {

namespace {

// Counted from 0, the headings start at 0, 10, 20, 40, 56 and 65. The three-character minutes
// value stands at 60 to 62, under the end of "Minutes", and the job code at 65.
const std::string kNormalHeadings = "Date" + std::string(6, ' ') + "Time" + std::string(6, ' ') + "Name" +
                                    std::string(16, ' ') + "Number" + std::string(10, ' ') + "Minutes" +
                                    std::string(2, ' ') + "Job Code";
const std::string kExtendedHeadings = kNormalHeadings + std::string(6, ' ') + "Company" +
                                      std::string(18, ' ') + "City" + std::string(11, ' ') + "State" +
                                      std::string(3, ' ') + "Purpose";

}  // namespace

std::string LogFileName(int book) { return "Telvox" + std::to_string(book == 2 ? 2 : 1) + ".txt"; }

int LogLineWidth(bool extended) { return extended ? kExtendedLineWidth : kNormalLineWidth; }

std::string CleanText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // Without the unsigned cast, bytes above 127 could be negative and would be blanked as control
    // characters. Each byte is replaced by one blank, so the length stays the same.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = ' ';
  }
  return out;
}

int TitlePadding(int width, int title_length) {
  const int diff = width - title_length;
  if (diff <= 0) return 0;
  int p = diff / 2;
  // diff / 2 ends in .5 when diff is odd: go to the even neighbour.
  if (diff % 2 != 0 && p % 2 != 0) ++p;
  return p;
}

std::vector<std::string> HeaderLines(const std::string& title, bool extended) {
  const int width = LogLineWidth(extended);
  const std::string clean = CleanText(title);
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
  if (!(s > 0)) s = 0;  // negative and NaN
  if (s > kLongest) s = kLongest;
  // A started minute counts as a whole one: 0 and 59 seconds give 1, 60 seconds give 2.
  return static_cast<std::int64_t>(std::floor(s / 60.0)) + 1;
}

std::string MinutesColumn(std::int64_t minutes) {
  const std::string digits = std::to_string(minutes);
  // Longer numbers are not cut: 1234 keeps its four digits and moves the rest of the line one
  // place right.
  if (digits.size() >= 3) return digits;
  return std::string(3 - digits.size(), ' ') + digits;
}

std::string NormalLine(const LineData& d) {
  std::string line;
  line += LogDate(d.start);
  line += "  ";
  line += LogTime(d.start);
  line += "  ";
  line += platform::FixedField(CleanText(d.name).substr(0, kNameColumn), 20);
  line += platform::FixedField(CleanText(d.number), 20);
  line += MinutesColumn(CallMinutes(d.elapsed_seconds));
  if (d.job_code_asked) {
    line += "  " + platform::FixedField(CleanText(d.job_code), kJobCodeWidth);
  } else {
    // Stands for the two-blank gap and the job code column, so that the Extended columns start at
    // the same place either way.
    line += std::string(14, ' ');
  }
  return line;
}

std::string ExtendedLine(const LineData& d) {
  std::string line = NormalLine(d);
  line += "  ";
  line += platform::FixedField(CleanText(d.company), 23);
  line += "  ";
  line += platform::FixedField(CleanText(d.city), 15);
  line += "  ";
  line += platform::FixedField(CleanText(d.state), 2);
  line += "    ";
  // The purpose comes last and is neither padded nor cut, so Extended lines differ in length.
  line += CleanText(d.purpose);
  return line;
}

std::string CallLine(const LineData& d, bool extended) { return extended ? ExtendedLine(d) : NormalLine(d); }

int LogModeFromLogModes(std::int16_t log_modes, int book) {
  const auto bits = static_cast<std::uint16_t>(log_modes);
  // Book 1 has bit 1 and book 2 has bit 0: a value of 2 means mode 1 for book 1 and mode 0 for
  // book 2.
  return book == 1 ? (bits >> 1) & 1 : bits & 1;
}

std::int16_t LogModesValue(int mode_book1, int mode_book2) {
  return static_cast<std::int16_t>(2 * (mode_book1 & 1) + (mode_book2 & 1));
}

}  // namespace calllog
