// The desk accessories' rules without windows: the calculator's number
// texts, the alarm times, and the control panel's looks and settings file.
#include <gtest/gtest.h>

#include <string>

#include "accessories/alarm.h"
#include "accessories/calculator.h"
#include "accessories/look.h"
#include "forms/forms.h"
#include "support/fake_clock.h"

namespace {

using accessories::ReadoutValue;
using accessories::ResultText;
using accessories::SignedText;
using testsupport::At;

TEST(CalculatorNumbersTest, ReadoutsAreReadAsTheNumberAtTheirStart) {
  struct Case {
    const char* readout;
    char separator;
    double value;
  } cases[] = {
      {"0", '.', 0},        {"12", '.', 12},         {"0.5", '.', 0.5},
      {".5", '.', 0.5},     {"-.5", '.', -0.5},      {" 5", '.', 5},
      {"1,5", ',', 1.5},    {"1,5,2", ',', 1.5},     {"1.5", ',', 1.5},
      {"", '.', 0},         {"abc", '.', 0},         {"12abc", '.', 12},
      {"1E+17", '.', 1e17}, {"1,5E-3", ',', 1.5e-3}, {"2e", '.', 2},
      {"2e+", '.', 2},      {"1D2", '.', 100},       {"inf", '.', 0},
      {"nan", '.', 0},      {"0x10", '.', 0},        {"1e-400", '.', 0},
      {"-", '.', 0},        {"+7", '.', 7},
  };
  for (const Case& c : cases) {
    const auto value = ReadoutValue(c.readout, c.separator);
    // ASSERT rather than EXPECT, because the next line dereferences the value.
    ASSERT_TRUE(value.has_value()) << c.readout;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.readout;
  }
  // Too large to hold: no value, so that the calculator says so.
  EXPECT_FALSE(ReadoutValue("1e999", '.').has_value());
  // Four hundred nines are far beyond the largest double, about 1.8e308; the minus sign must not
  // hide that.
  EXPECT_FALSE(ReadoutValue("-" + std::string(400, '9'), '.').has_value());
}

// The signed text puts a blank where a minus would stand, so only negative values look the same in
// both columns. 0.1 + 0.2 is stored as 0.30000000000000004 and must still show as ".3", while
// 1234567890123456 keeps all its sixteen digits and 1e17 goes to the exponent form.
TEST(CalculatorNumbersTest, ResultsInTheShortForm) {
  struct Case {
    double value;
    char separator;
    const char* text;
    const char* signed_text;
  } cases[] = {
      {12, '.', "12", " 12"},
      {0.5, '.', ".5", " .5"},
      {-0.5, '.', "-.5", "-.5"},
      {2.5, ',', "2,5", " 2,5"},
      {-0.0, '.', "0", " 0"},
      {1.0 / 3, '.', ".3333333333333333", " .3333333333333333"},
      {0.1 + 0.2, '.', ".3", " .3"},
      {1234567890123456.0, '.', "1234567890123456", " 1234567890123456"},
      {1e17, '.', "1E+17", " 1E+17"},
      {1.5e-7, ',', "1,5E-07", " 1,5E-07"},
      {-1e308, '.', "-1E+308", "-1E+308"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultText(c.value, c.separator), c.text) << c.value;
    EXPECT_EQ(SignedText(c.value, c.separator), c.signed_text) << c.value;
    // What the calculator writes it reads back.
    EXPECT_DOUBLE_EQ(*ReadoutValue(c.text, c.separator), c.value + 0.0);
  }
}

// An hour alone is a time only with am or pm: "9 pm" is read, "7" is not. 12 am is midnight and 12
// pm is noon, and "13:00 pm" is refused although 13:00 alone would fit the 24-hour clock. What is
// accepted comes back as hh:mm:ss with two digits each.
TEST(AlarmTest, AlarmTextsReadByTheTimeParser) {
  struct Case {
    const char* text;
    const char* alarm;  // nullptr: not a time
  } cases[] = {
      {"7:30 pm", "19:30:00"},  {"7:30PM", "19:30:00"},   {"19:30", "19:30:00"}, {"07:05:09", "07:05:09"},
      {"12:00 am", "00:00:00"}, {"12:00 pm", "12:00:00"}, {"9 pm", "21:00:00"},  {"25:00", nullptr},
      {"7:61 pm", nullptr},     {"13:00 pm", nullptr},    {"abc", nullptr},      {"", nullptr},
      {"7", nullptr},           {"7:30 xm", nullptr},
  };
  for (const Case& c : cases) {
    const auto alarm = accessories::AlarmTimeOf(c.text);
    if (c.alarm) {
      ASSERT_TRUE(alarm.has_value()) << c.text;
      EXPECT_EQ(*alarm, c.alarm) << c.text;
    } else {
      EXPECT_FALSE(alarm.has_value()) << c.text;
    }
  }
}

TEST(AlarmTest, ATimeAlreadyPassedRingsTomorrow) {
  using accessories::AlarmDue;
  using accessories::AlarmMoment;
  // Two in the afternoon, so that 19:30 is still ahead today and 07:00 has passed.
  const auto now = At(2024, 1, 15, 14, 0, 0);
  const auto later = AlarmMoment(now, "19:30:00");
  EXPECT_EQ(later.day, 15);
  EXPECT_EQ(later.hour, 19);
  EXPECT_FALSE(accessories::OnALaterDay(now, later));
  EXPECT_FALSE(AlarmDue(At(2024, 1, 15, 19, 29, 59), later));
  EXPECT_TRUE(AlarmDue(At(2024, 1, 15, 19, 30, 0), later));
  EXPECT_TRUE(AlarmDue(At(2024, 1, 15, 19, 45, 0), later));  // a late tick still rings

  const auto morning = AlarmMoment(now, "07:00:00");
  EXPECT_EQ(morning.day, 16);
  EXPECT_TRUE(accessories::OnALaterDay(now, morning));
  // 23:59:59 is later in the day than 07:00:00, so a comparison of the times without the date
  // would ring here.
  EXPECT_FALSE(AlarmDue(At(2024, 1, 15, 23, 59, 59), morning));
  EXPECT_FALSE(AlarmDue(At(2024, 1, 16, 6, 59, 59), morning));
  EXPECT_TRUE(AlarmDue(At(2024, 1, 16, 7, 0, 0), morning));

  EXPECT_EQ(AlarmMoment(now, "14:00:00").day, 15);  // this very second rings today
  // The step to the next day has to carry through the month and the year.
  const auto new_year = AlarmMoment(At(2024, 12, 31, 23, 0, 0), "06:00:00");
  EXPECT_EQ(new_year.year, 2025);
  EXPECT_EQ(new_year.month, 1);
  EXPECT_EQ(new_year.day, 1);
}

// The first argument asks for seconds, the second for the 24-hour clock, which leaves out AM/PM.
// The hour has no leading zero, so 00:05:07 becomes "0:05:07", while minutes and seconds keep two
// digits.
TEST(AlarmTest, ClockFormats) {
  EXPECT_EQ(accessories::ClockFormat(true, false), "h:mm:ss AM/PM");
  EXPECT_EQ(accessories::ClockFormat(false, false), "h:mm AM/PM");
  EXPECT_EQ(accessories::ClockFormat(true, true), "h:mm:ss");
  EXPECT_EQ(accessories::ClockFormat(false, true), "h:mm");
  EXPECT_EQ(accessories::AlarmTimeInFormat("19:30:00", "h:mm AM/PM"), "7:30 PM");
  EXPECT_EQ(accessories::AlarmTimeInFormat("00:05:07", "h:mm:ss"), "0:05:07");
}

TEST(LookTest, SamplesAreThoseOfTheTable) {
  // Sample 1 is the look of a program without stored colours.
  const common::Look one = {12, 11, 0, -1, 0, 7, 3, 178, 3, 7, 0, 8, 15, 7, 0, -1, 11, 0, 2, 15, 3};
  EXPECT_EQ(accessories::Sample(1), one);
  EXPECT_EQ(common::Sample1(), one);
  // Sample 1 has 15 at this index, so this catches a table that returns the same look for every
  // number.
  EXPECT_EQ(accessories::Sample(2)[19], 11);
  EXPECT_EQ(accessories::Sample(4)[accessories::kLookWallpaper], accessories::kBricks);
  for (int s = 1; s <= 4; ++s) EXPECT_TRUE(accessories::ValidLook(accessories::Sample(s))) << s;
  for (int w = 0; w < accessories::kWallpaperCount; ++w)
    EXPECT_EQ(accessories::WallpaperPattern(w), accessories::Wallpapers()[w].pattern);
  // This agrees with sample 1 above, which holds wallpaper 2 at index 18 and its pattern 178 at
  // index 7.
  EXPECT_EQ(accessories::WallpaperPattern(2), 178);
  // 13 is one past the last wallpaper a settings file may name, and gives pattern 0.
  EXPECT_EQ(accessories::WallpaperPattern(13), 0);
}

// Each number takes a sign place, its digits, a blank and CR LF: 12 becomes " 12 " and -1 becomes
// "-1 ".
TEST(LookTest, TheSettingsFileIsTwentyOneLinesOfNumberText) {
  const std::string text = accessories::LookFileText(common::Sample1());
  EXPECT_EQ(text.substr(0, 6), " 12 \r\n");
  std::size_t lines = 0;
  // Counts line ends, not lines, so the last number needs its CR LF as well. Stepping by 2 moves
  // past the pair just found.
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 21u);
  EXPECT_EQ(text,
            " 12 \r\n 11 \r\n 0 \r\n-1 \r\n 0 \r\n 7 \r\n 3 \r\n 178 \r\n 3 \r\n 7 \r\n 0 \r\n 8 \r\n 15 \r\n"
            " 7 \r\n 0 \r\n-1 \r\n 11 \r\n 0 \r\n 2 \r\n 15 \r\n 3 \r\n");
  for (int s = 1; s <= 4; ++s) {
    // Written and read back, each sample must come out unchanged, including its -1 switches.
    const auto look = accessories::ParseLookFile(accessories::LookFileText(accessories::Sample(s)));
    ASSERT_TRUE(look.has_value());
    EXPECT_EQ(*look, accessories::Sample(s));
  }
}

TEST(LookTest, AFileThatIsNotALookIsRefused) {
  const std::string good = accessories::LookFileText(accessories::Sample(3));
  // Replaces one line of sample 3 and keeps the other twenty, so that a refusal can only come from
  // the value under test. The lines lack the leading blank of LookFileText, which the reader has
  // to accept; the last two checks of this test show that it does.
  auto with_line = [&](int line, const std::string& value) {
    std::string text;
    const common::Look look = accessories::Sample(3);
    for (int i = 0; i < 21; ++i) text += (i == line ? value : std::to_string(look[i])) + " \r\n";
    return text;
  };
  EXPECT_TRUE(accessories::ParseLookFile(good).has_value());
  // All 21 numbers on one line: blanks separate them as well as line ends do.
  EXPECT_TRUE(accessories::ParseLookFile("12 11 0 -1 0 1 9 178 7 9 15 11 0 7 0 -1 11 0 2 15 3").has_value());
  EXPECT_TRUE(accessories::ParseLookFile(good + "\r\n\r\n").has_value());  // trailing line ends
  // The garbage entry gives its length because it starts with a zero byte, where a plain C string
  // would end and leave an empty text.
  const std::string bad[] = {
      "",
      std::string("\x00\x01\xff\xfe garbage", 13),
      good.substr(0, good.rfind(" 3 \r\n")),  // 20 lines
      good + " 3 \r\n",                       // 22 lines
      good +
          [] {  // a thousand numbers more: nothing is written past the 21
            std::string more;
            for (int k = 0; k < 1000; ++k) more += "1 ";
            return more;
          }(),
      with_line(0, "-5"),  // a colour below 0
      with_line(0, "16"),  // a colour above 15
      with_line(3, "1"),   // a switch that is neither -1 nor 0
      with_line(15, "-2"),
      with_line(7, "256"),  // the pattern is a byte
      with_line(7, "-1"),
      with_line(18, "13"),                    // wallpapers 0 to 12
      with_line(19, "99999999999999999999"),  // huge
      with_line(20, "3.5"),                   // not a whole number
      with_line(5, "7x"),
      with_line(6, ""),  // an empty line: one number short
  };
  for (const std::string& text : bad) EXPECT_FALSE(accessories::ParseLookFile(text).has_value()) << text;
  // The accepted edges beside the refused values: 0 for the pattern, where -1 fails, and 12 for
  // the wallpaper, where 13 fails.
  EXPECT_TRUE(accessories::ParseLookFile(with_line(7, "0")).has_value());
  EXPECT_TRUE(accessories::ParseLookFile(with_line(18, "12")).has_value());
}

// The wall repeats every 8 columns and every 2 rows, so the first 24 characters hold three full
// periods. The second row of a pair has the characters 193 and 194 in exchanged places.
TEST(LookTest, TheBrickWall) {
  const auto rows = accessories::BrickRows(25);
  ASSERT_EQ(rows.size(), 25u);
  const std::string top =
      "\xC4\xC4\xC1\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC2\xC4";
  const std::string next =
      "\xC4\xC4\xC2\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC1\xC4";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), 80u) << r;
    EXPECT_EQ(rows[r].substr(0, 24), r % 2 == 0 ? top : next) << r;
  }
  // Row 1 (one-based): joints at 3, 11, ..., 75 and tops at 7, 15, ..., 79.
  EXPECT_EQ(static_cast<unsigned char>(rows[0][74]), 193);
  EXPECT_EQ(static_cast<unsigned char>(rows[0][78]), 194);
  EXPECT_EQ(static_cast<unsigned char>(rows[1][78]), 193);
  // The last column has a plain line, since 79 modulo 8 is 7.
  EXPECT_EQ(static_cast<unsigned char>(rows[1][79]), 196);
  // 50 rows and more: the last row is the second of a pair, left as drawn.
  const auto tall = accessories::BrickRows(50);
  EXPECT_EQ(tall[49].substr(0, 24), next);
  // The 51st row would begin a new pair and comes back empty, whereas the 25th row of the smaller
  // wall above, also without a partner, is drawn.
  const auto odd = accessories::BrickRows(51);
  EXPECT_TRUE(odd[50].empty());
  EXPECT_TRUE(accessories::BrickRows(0).empty());
}

}  // namespace
