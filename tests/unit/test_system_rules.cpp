// The screen saver's minutes, setting and message place, and the
// arithmetic of the New Time window's 12-hour face.
#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "system/blnkscr.h"
#include "system/newtime.h"

namespace {

TEST(SaverMinutes, AWholeNumberFromOneTo9999) {
  EXPECT_EQ(sys::ParseMinutes("10"), 10);
  EXPECT_EQ(sys::ParseMinutes(" 1 "), 1);
  EXPECT_EQ(sys::ParseMinutes("9999"), 9999);
  // Leading zeros are read as decimal, and blanks around the number are dropped. Below, a blank
  // inside it, a sign, a point or an exponent makes the whole text invalid; 10000 is the first
  // number too large.
  EXPECT_EQ(sys::ParseMinutes("007"), 7);
  for (const char* bad : {"", "  ", "abc", "0", "-5", "+5", "99999", "10000", "2.5", "1e3", "5 5", "12a"})
    EXPECT_FALSE(sys::ParseMinutes(bad).has_value()) << '"' << bad << '"';
}

TEST(SaverSetting, NegativeMeansSwitchedOnAndTheMagnitudeIsTheDelay) {
  EXPECT_TRUE(sys::SaverActive("-10"));
  EXPECT_FALSE(sys::SaverActive("10"));
  EXPECT_FALSE(sys::SaverActive("abc"));
  EXPECT_EQ(sys::IdleDelayMinutes("-10"), 10);
  // A setting filled with blanks to 20 characters reads the same as a bare one, and the delay is
  // known even while the saver is off.
  EXPECT_EQ(sys::IdleDelayMinutes("25" + std::string(18, ' ')), 25);
  // Damaged settings get the nearest delay there is.
  EXPECT_EQ(sys::IdleDelayMinutes("abc"), 1);
  EXPECT_EQ(sys::IdleDelayMinutes("-0"), 1);
  // The half goes up to 3, not to the even 2, and 99999 is held at the largest delay that may be
  // typed.
  EXPECT_EQ(sys::IdleDelayMinutes("-2.5"), 3);
  EXPECT_EQ(sys::IdleDelayMinutes("-99999"), 9999);
  EXPECT_EQ(sys::SettingText(10, true), "-10");
  EXPECT_EQ(sys::SettingText(3, false), "3");
}

TEST(SaverMessage, BlankIsTheProgramNameAndALongOneIsCutToFit) {
  EXPECT_EQ(sys::DisplayMessage("", 80), "Telvox");
  EXPECT_EQ(sys::DisplayMessage("   ", 80), "Telvox");
  EXPECT_EQ(sys::DisplayMessage("Out to lunch", 80), "Out to lunch");
  // Two columns of the width stay free: 78 of 80 fit unchanged, the 79th character is cut, and a
  // width of 120 leaves 118.
  EXPECT_EQ(sys::DisplayMessage(std::string(78, 'm'), 80), std::string(78, 'm'));
  EXPECT_EQ(sys::DisplayMessage(std::string(79, 'm'), 80), std::string(78, 'm'));
  EXPECT_EQ(sys::DisplayMessage(std::string(200, 'm'), 120), std::string(118, 'm'));
}

TEST(SaverMessage, ItStartsHalfTheFreeWidthIn) {
  // (80 - 10) / 2 = 35. A half goes to the even neighbour, so 34.5 and 33.5 both give 34. The
  // longest message, 78, still starts at 1.
  EXPECT_EQ(sys::MessageColumn(10, 80), 35);
  EXPECT_EQ(sys::MessageColumn(6, 80), 37);
  EXPECT_EQ(sys::MessageColumn(11, 80), 34);  // 34.5: to the even column
  EXPECT_EQ(sys::MessageColumn(13, 80), 34);  // 33.5
  EXPECT_EQ(sys::MessageColumn(78, 80), 1);
  EXPECT_EQ(sys::WalkRows(25), 22);
}

// The index in field is the one StepUp and StepDown take: 0 hours, 1 minutes, 2 seconds.
sys::TimeFace Face(int hours, int minutes, int seconds, bool pm) {
  sys::TimeFace face;
  face.field[0] = hours;
  face.field[1] = minutes;
  face.field[2] = seconds;
  face.pm = pm;
  return face;
}

void ExpectFace(const sys::TimeFace& face, int hours, int minutes, int seconds, bool pm) {
  EXPECT_EQ(face.field[0], hours);
  EXPECT_EQ(face.field[1], minutes);
  EXPECT_EQ(face.field[2], seconds);
  EXPECT_EQ(face.pm, pm);
}

TEST(TimeFace, TheClockReadOnTheTwelveHourFace) {
  ExpectFace(sys::FaceOf(14, 5, 9), 2, 5, 9, true);
  // Midnight reads as 00 and not as 12, while noon is 12 PM. TimeOf and the steps must therefore
  // accept an hour of 0 besides 1 to 12.
  ExpectFace(sys::FaceOf(0, 30, 0), 0, 30, 0, false);
  ExpectFace(sys::FaceOf(12, 0, 0), 12, 0, 0, true);
  ExpectFace(sys::FaceOf(11, 59, 59), 11, 59, 59, false);
  ExpectFace(sys::FaceOf(23, 0, 0), 11, 0, 0, true);
  EXPECT_EQ(sys::FieldText(5), "05");
  EXPECT_EQ(sys::FieldText(0), "00");
  EXPECT_EQ(sys::FieldText(12), "12");
}

TEST(TimeFace, HoursStepRoundTwelveAndTheHalfOfTheDayFlips) {
  sys::TimeFace face = Face(11, 0, 0, false);
  // The half of the day changes between 11 and 12, in both directions, and not between 12 and 1:
  // 11 AM up is 12 PM, and 12 PM down is 11 AM again.
  sys::StepUp(face, 0);
  ExpectFace(face, 12, 0, 0, true);
  sys::StepUp(face, 0);
  ExpectFace(face, 1, 0, 0, true);
  sys::StepDown(face, 0);
  ExpectFace(face, 12, 0, 0, true);  // no flip on the way down to 12
  sys::StepDown(face, 0);
  ExpectFace(face, 11, 0, 0, false);
  // 11 PM up is midnight.
  face = Face(11, 0, 0, true);
  sys::StepUp(face, 0);
  ExpectFace(face, 12, 0, 0, false);
  // The midnight hour read as 00 steps to 01 or to 12.
  face = Face(0, 30, 0, false);
  sys::StepUp(face, 0);
  ExpectFace(face, 1, 30, 0, false);
  face = Face(0, 30, 0, false);
  // 00 and 12 AM are the same hour, so this step changes only how it is written and must not flip
  // the half.
  sys::StepDown(face, 0);
  ExpectFace(face, 12, 30, 0, false);
}

TEST(TimeFace, MinutesAndSecondsRunRoundWithoutCarrying) {
  sys::TimeFace face = Face(3, 59, 0, false);
  // 03:59 goes to 03:00, not to 04:00: each field turns by itself, and stepping back restores the
  // old value.
  sys::StepUp(face, 1);
  ExpectFace(face, 3, 0, 0, false);
  sys::StepDown(face, 1);
  ExpectFace(face, 3, 59, 0, false);
  sys::StepDown(face, 2);
  ExpectFace(face, 3, 59, 59, false);
  sys::StepUp(face, 2);
  ExpectFace(face, 3, 59, 0, false);
}

// Only the hour needs an expected value; minutes and seconds must come through as they stand on
// the face.
struct SetCase {
  const char* what;
  sys::TimeFace face;
  int hour;
};

class TimeSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(TimeSet, TheFaceIsSetAsA24HourTime) {
  const SetCase& c = GetParam();
  // Twelve counts as 0 before the afternoon adds its 12 hours: 12 AM gives 0, 12 PM gives 12 and 7
  // PM gives 19.
  const sys::ClockTime t = sys::TimeOf(c.face);
  EXPECT_EQ(t.hour, c.hour);
  EXPECT_EQ(t.minute, c.face.field[1]);
  EXPECT_EQ(t.second, c.face.field[2]);
}

// The last two cases take faces that FaceOf makes, for 00:30:00 and 14:05:09, and lead back to the
// same times.
INSTANTIATE_TEST_SUITE_P(Cases, TimeSet,
                         ::testing::Values(SetCase{"12 AM is midnight", Face(12, 15, 0, false), 0},
                                           SetCase{"12 PM is noon", Face(12, 15, 0, true), 12},
                                           SetCase{"07 PM", Face(7, 0, 30, true), 19},
                                           SetCase{"07 AM", Face(7, 0, 30, false), 7},
                                           SetCase{"11 PM", Face(11, 59, 59, true), 23},
                                           SetCase{"00 as read at midnight", Face(0, 30, 0, false), 0},
                                           SetCase{"02 PM as read at 14:05:09", Face(2, 5, 9, true), 14}),
                         testsupport::ByWhat());

}  // namespace
