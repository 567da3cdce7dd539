// The call log's header block and call lines, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "logdata/logline.h"
#include "support/fake_clock.h"

namespace {

using logdata::LineData;

// n must not be negative: the cast would turn it into a huge size and the string constructor would
// throw.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

using testsupport::At;

// The word Minutes ends at column 63, where the three-digit minutes end, and Job Code starts at
// column 66, where the code itself starts. The headings take 73 characters, fewer than the 78 of
// the rules.
const std::string kNormalHeadings =
    "Date      Time      Name                Number          Minutes  Job Code";
// The added headings follow the extended fields: Company starts at offset 79, City at 104 and
// Purpose at 127, the same offsets as in a call line. The two-character state stands at 121,
// inside its heading.
const std::string kExtendedHeadings =
    "Date      Time      Name                Number          Minutes  Job Code"
    "      Company                  City           State   Purpose";

// Six lines, with CR LF after the last one too: title, blank, rule, headings, rule, blank. The
// title of 20 characters gets (78 - 20) / 2 = 29 blanks.
TEST(CallLogHeader, NormalBlockOfDefaultTitle) {
  const std::string expected = Blanks(29) + "Phone Log for Book 1\r\n" + "\r\n" + std::string(78, '=') +
                               "\r\n" + kNormalHeadings + "\r\n" + std::string(78, '=') + "\r\n" + "\r\n";
  EXPECT_EQ(logdata::HeaderBlock("Phone Log for Book 1", false), expected);
  EXPECT_EQ(kNormalHeadings.size(), 73u);
}

// (155 - 20) / 2 is 67.5, which goes to the even 68.
TEST(CallLogHeader, ExtendedBlockOfDefaultTitle) {
  const std::string expected = Blanks(68) + "Phone Log for Book 2\r\n" + "\r\n" + std::string(155, '=') +
                               "\r\n" + kExtendedHeadings + "\r\n" + std::string(155, '=') + "\r\n" + "\r\n";
  EXPECT_EQ(logdata::HeaderBlock("Phone Log for Book 2", true), expected);
  EXPECT_EQ(kExtendedHeadings.size(), 134u);
}

// The padding is half the free width, with halves going to the even neighbour: 28.5 and 27.5 both
// give 28, while 26.5 gives 26. A title wider than the line would give a negative half, so it is
// held at 0.
TEST(CallLogHeader, TitlePaddingRoundsHalvesToEven) {
  struct Case {
    int width, length, blanks;
  } cases[] = {
      {78, 20, 29},                             // even difference
      {78, 21, 28},                             // 28.5
      {78, 23, 28},                             // 27.5
      {78, 25, 26},                             // 26.5
      {155, 20, 68},                            // 67.5
      {155, 25, 65},                            // 65
      {155, 22, 66},                            // 66.5
      {78, 0, 39},   {78, 78, 0}, {78, 90, 0},  // wider than the line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logdata::TitlePadding(c.width, c.length), c.blanks)
        << "width " << c.width << " length " << c.length;
  }
}

TEST(CallLogHeader, TitleLineOfOddAndEvenLengths) {
  // 21 characters in the Normal layout: 28 blanks.
  EXPECT_EQ(logdata::HeaderLines("Calls of the Book Two", false)[0], Blanks(28) + "Calls of the Book Two");
  // Trailing blanks do not count for the centring but stay in the line.
  EXPECT_EQ(logdata::HeaderLines("Calls  ", false)[0], Blanks(36) + "Calls  ");
  EXPECT_EQ(logdata::HeaderLines("", true)[0], Blanks(78));  // 77.5
}

TEST(CallLogHeader, ControlBytesInTitleAreBlanks) {
  // Control bytes become blanks before the title is measured. The final 0x1A turns into a trailing
  // blank that does not count, leaving 8 characters and (78 - 8) / 2 = 35 blanks. Counting it
  // would give 34.
  const auto lines = logdata::HeaderLines("Log\r\nX\tY\x1a", false);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], Blanks(35) + "Log  X Y ");
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
  }
}

// The widths add up to 77: date 8, gap 2, time 8, gap 2, name 18, gap 2, number 20, minutes 3, gap
// 2, job code 12. When no job code was asked for, the last 14 are blanks, so the line keeps its
// length.
TEST(CallLogLine, NormalLineColumnForColumn) {
  LineData d;
  d.start = At(2024, 3, 14, 14, 5, 0);
  d.name = "John Smith";
  d.number = "555-1234";
  d.elapsed_seconds = 119;  // 1 minute 59 seconds
  const std::string line = logdata::NormalLine(d);
  //        1-8       11-18      21-40                41-60               61-63 64-77
  EXPECT_EQ(line, "03/14/24  02:05 PM  John Smith          555-1234              2" + Blanks(14));
  EXPECT_EQ(line.size(), 77u);
}

TEST(CallLogLine, NormalLineWithJobCode) {
  LineData d;
  d.start = At(1999, 12, 31, 9, 7);
  d.name = "Acme Widgets";
  d.number = "1-800-555-0199";
  // 600 seconds are ten full minutes, and the one added makes 11.
  d.elapsed_seconds = 600;
  d.job_code_asked = true;
  d.job_code = "ACME        ";
  EXPECT_EQ(logdata::NormalLine(d),
            "12/31/99  09:07 AM  Acme Widgets        1-800-555-0199       11  ACME        ");
  d.job_code = "            ";  // cancelled pick
  EXPECT_EQ(logdata::NormalLine(d).substr(63), Blanks(14));
}

// The name keeps a gap of two blanks after its 18 characters, but the number fills its 20 with no
// gap before the minutes. The fields are therefore told apart by position, not by blanks.
TEST(CallLogLine, NameCutTo18AndNumberTo20) {
  LineData d;
  d.start = At(2024, 1, 2, 0, 0);
  d.name = "Bartholomew Fitzgerald";      // 22 characters
  d.number = "0044-20-7946-0958-123456";  // 24 characters
  const std::string line = logdata::NormalLine(d);
  EXPECT_EQ(line.substr(20, 20), "Bartholomew Fitzge  ");
  EXPECT_EQ(line.substr(40, 20), "0044-20-7946-0958-12");
  EXPECT_EQ(line.size(), 77u);
}

// Hour 0 is written as 12 AM and hour 12 as 12 PM; from 13 on, 12 is taken off.
TEST(CallLogLine, TwelveHourTimesAroundNoonAndMidnight) {
  struct Case {
    int hour, minute;
    const char* text;
  } cases[] = {
      {0, 0, "12:00 AM"},  {0, 59, "12:59 AM"},  {1, 5, "01:05 AM"},  {11, 59, "11:59 AM"},
      {12, 0, "12:00 PM"}, {12, 30, "12:30 PM"}, {13, 5, "01:05 PM"}, {23, 59, "11:59 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logdata::LogTime(At(2024, 6, 1, c.hour, c.minute)), c.text);
  }
  EXPECT_EQ(logdata::LogDate(At(2005, 7, 4, 0, 0)), "07/04/05");
  EXPECT_EQ(logdata::LogDate(At(2000, 1, 1, 0, 0)), "01/01/00");
}

// The minutes are the full minutes plus one: 119 / 60 gives 1 + 1 = 2, and 120 / 60 gives 2 + 1 =
// 3. A negative time and NaN both give 1; NaN needs its own handling, since converting it to an
// integer is undefined.
TEST(CallLogLine, MinutesRule) {
  struct Case {
    double seconds;
    std::int64_t minutes;
    const char* column;
  } cases[] = {
      {0, 1, "  1"},
      {10, 1, "  1"},  // 0:00:10
      {59.9, 1, "  1"},
      {119, 2, "  2"},    // 0:01:59
      {120, 3, "  3"},    // exactly 0:02:00
      {1800, 31, " 31"},  // 23:50 to 00:20, across midnight
      {3600, 61, " 61"},
      {59879, 998, "998"},
      {59880, 999, "999"},
      {59940, 1000, "1000"},  // too wide: written whole, not as 100
      {90000, 1501, "1501"},  // 25 hours: the day counts
      {86400.0 * 8, 11521, "11521"},
      {-5, 1, "  1"},  // never negative
      {std::nan(""), 1, "  1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logdata::CallMinutes(c.seconds), c.minutes) << c.seconds;
    EXPECT_EQ(logdata::MinutesColumn(logdata::CallMinutes(c.seconds)), c.column) << c.seconds;
  }
}

// The fourth digit takes one more column, so the line is 78 long and the job code starts at offset
// 66 instead of 65. No digit is dropped to save the layout.
TEST(CallLogLine, WideMinutesMoveTheRestOfTheLine) {
  LineData d;
  d.start = At(2024, 3, 14, 8, 0);
  d.name = "Long Caller";
  d.number = "555";
  d.elapsed_seconds = 90000;
  d.job_code_asked = true;
  d.job_code = "BETA";
  const std::string line = logdata::NormalLine(d);
  EXPECT_EQ(line.size(), 78u);
  EXPECT_EQ(line.substr(60), "1501  BETA        ");
}

TEST(CallLogLine, ExtendedLineColumnForColumn) {
  LineData d;
  d.start = At(2024, 3, 14, 12, 1);
  d.name = "Mary Jones";
  d.number = "555-9876";
  d.elapsed_seconds = 61;
  d.job_code_asked = true;
  d.job_code = "GAMMA-7";
  // The cut after 23 characters falls just behind the blank after "Business", so three blanks show
  // before the city: that one and the gap of two.
  d.company = "International Business Consolidated";  // 35 characters, cut to 23
  d.city = "Springfield Heights";                     // cut to 15
  d.state = "Illinois";                               // cut to 2
  d.purpose = "Quote for parts";
  const std::string line = logdata::ExtendedLine(d);
  const std::string normal = "03/14/24  12:01 PM  Mary Jones          555-9876              2  GAMMA-7     ";
  ASSERT_EQ(normal.size(), 77u);
  EXPECT_EQ(line, normal + "  International Business   Springfield Hei  Il    Quote for parts");
  // 77 + 2 + 23 + 2 + 15 + 2 + 2 + 4 = 127, the offset of the purpose.
  EXPECT_EQ(line.find("Quote"), 127u);
}

// Short and empty fields are padded to their full width. The purpose comes last and is not padded,
// so an empty one ends the line at 127.
TEST(CallLogLine, ExtendedLineWithShortFieldsAndEmptyPurpose) {
  LineData d;
  d.start = At(2024, 3, 14, 0, 30);
  d.name = "Al";
  d.number = "1";
  d.company = "ACME";
  d.city = "Rome";
  d.state = "";
  const std::string line = logdata::ExtendedLine(d);
  EXPECT_EQ(line.size(), 127u);
  EXPECT_EQ(line.substr(77), "  ACME" + Blanks(19) + "  Rome" + Blanks(11) + "  " + Blanks(2) + Blanks(4));
  EXPECT_EQ(logdata::CallLine(d, false), logdata::NormalLine(d));
  EXPECT_EQ(logdata::CallLine(d, true), line);
}

// One control byte gives one blank, so a field keeps its length and the columns stay in place, and
// a line break typed into a field cannot start a second log line.
TEST(CallLogLine, TypedTextCannotForgeLines) {
  LineData d;
  d.start = At(2024, 3, 14, 10, 0);
  d.name = "Eve\r\nX";
  d.number = "555\n1";
  d.job_code_asked = true;
  d.job_code = "AB\rCD\x1b";
  d.company = "Co\tInc";
  d.purpose = "fine\r\n03/14/24  10:00 AM  Forged\x7f";
  const std::string line = logdata::ExtendedLine(d);
  for (char c : line) {
    // Plain char may be signed, and a letter above 127 would then be negative and fail the test
    // for 32 and up.
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 32 && b != 127) << "byte " << int(b);
  }
  EXPECT_EQ(line.substr(20, 20), "Eve  X              ");
  EXPECT_EQ(line.substr(63, 14), "  AB CD       ");
  EXPECT_EQ(line.substr(127), "fine  03/14/24  10:00 AM  Forged ");
  // Code-page letters above 127 are kept as they are.
  d.purpose = "Caf\x82 M\x81nchen";
  EXPECT_EQ(logdata::ExtendedLine(d).substr(127), "Caf\x82 M\x81nchen");
}

// Two bits hold both modes: the bit worth 2 is book 1's, the bit worth 1 is book 2's. Higher bits
// are ignored, so 6 (binary 110) reads as 1 and 0, and -1, with its bits all set, reads as 1 and
// 1.
TEST(CallLogFiles, NamesAndLogModes) {
  EXPECT_EQ(logdata::LogFileName(1), "Telvox1.txt");
  EXPECT_EQ(logdata::LogFileName(2), "Telvox2.txt");
  struct Case {
    std::int16_t value;
    int book1, book2;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 0, 0}, {5, 0, 1}, {6, 1, 0}, {-1, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(logdata::LogModeFromLogModes(c.value, 1), c.book1) << c.value;
    EXPECT_EQ(logdata::LogModeFromLogModes(c.value, 2), c.book2) << c.value;
  }
  EXPECT_EQ(logdata::LogModesValue(1, 0), 2);
  EXPECT_EQ(logdata::LogModesValue(0, 1), 1);
  // Only the lowest bit of each argument counts: 3 becomes 1 and 2 becomes 0, giving 1 * 2 + 0 =
  // 2.
  EXPECT_EQ(logdata::LogModesValue(3, 2), 2);
}

}  // namespace
