// The message box geometry, number text, the length warning and the
// fatal-error message.
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "app/telvox.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "platform/text.h"
#include "support/fake_clock.h"

namespace {

// One message and mode with the layout expected for them. A position of 0 beside a false no or
// cancel is only a filler, since the test compares those two columns only for visible buttons.
struct LayoutCase {
  const char* what;
  std::string message;
  int mode;
  int width, height;
  int no_left, yes_left, cancel_left;
  bool no, yes, cancel;
  const char* yes_caption;
};

class MessageLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The label and button row follow from the window size: a 40 by 8 window has a label 36 wide and 3
// high, with the buttons on row 3.
TEST_P(MessageLayoutTest, SizesTheWindowAndPlacesTheButtons) {
  const LayoutCase& c = GetParam();
  const common::MessageLayout l = common::LayoutMessage(c.message, c.mode);
  ASSERT_TRUE(l.valid);
  EXPECT_EQ(l.width, c.width);
  EXPECT_EQ(l.height, c.height);
  EXPECT_EQ(l.label_width, c.width - 4);
  EXPECT_EQ(l.label_height, c.height - 5);
  EXPECT_EQ(l.button_row, c.height - 5);
  EXPECT_EQ(l.no_visible, c.no);
  EXPECT_EQ(l.yes_visible, c.yes);
  EXPECT_EQ(l.cancel_visible, c.cancel);
  EXPECT_EQ(l.yes_caption, c.yes_caption);
  if (c.no) {
    EXPECT_EQ(l.no_left, c.no_left);
  }
  EXPECT_EQ(l.yes_left, c.yes_left);
  if (c.cancel) {
    EXPECT_EQ(l.cancel_left, c.cancel_left);
  }
}

// These two strings stand on either side of a limit: 44 characters give a window 8 high, 45 give
// one 9 high.
const std::string k44(44, 'x');
const std::string kWords45 = "The quick brown fox jumps over the lazy dogs.";  // 45 characters

// Without a CR the width is the text length plus 6, kept between 40 and 50: 15 characters give 40,
// 35 give 41, 100 give 50. A CR gives 50 at once. Buttons stand 12 columns apart and the row is
// centred, halves going to the even column: one button in 41 columns goes from 15.5 to 16, three
// in 43 start at 4, not 4.5. Modes 257 and 260 lay out exactly like 1 and 4.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MessageLayoutTest,
    ::testing::Values(
        LayoutCase{"short line, OK", "No Name entered", 0, 40, 8, 0, 15, 0, false, true, false, "&OK"},
        LayoutCase{"44 characters", k44, 0, 50, 8, 0, 20, 0, false, true, false, "&OK"},
        LayoutCase{"45 characters with blanks", kWords45, 0, 50, 9, 0, 20, 0, false, true, false, "&OK"},
        LayoutCase{"two CRs", "One\rTwo\rThree", 0, 50, 10, 0, 20, 0, false, true, false, "&OK"},
        LayoutCase{"35 characters: a half goes to the even column", std::string(35, 'y'), 0, 41, 8, 0, 16, 0,
                   false, true, false, "&OK"},
        LayoutCase{"37 characters", std::string(37, 'y'), 3, 43, 8, 4, 16, 28, true, true, true, "&Yes"},
        LayoutCase{"OK, Cancel", "Print it?", 1, 40, 8, 0, 9, 21, false, true, true, "&OK"},
        LayoutCase{"OK, Cancel with Cancel first", "Print it?", 257, 40, 8, 0, 9, 21, false, true, true,
                   "&OK"},
        LayoutCase{"No, Yes, Cancel", "Save it?", 3, 40, 8, 3, 15, 27, true, true, true, "&Yes"},
        LayoutCase{"No, Yes, Cancel with CRs", "Save\rit?", 515, 50, 9, 8, 20, 32, true, true, true, "&Yes"},
        LayoutCase{"No, Yes", "Delete the file?", 260, 40, 8, 9, 21, 0, true, true, false, "&Yes"},
        LayoutCase{"No, Yes default Yes", "Delete the file?", 4, 40, 8, 9, 21, 0, true, true, false, "&Yes"},
        LayoutCase{"a single CR", "\r", 0, 50, 8, 0, 20, 0, false, true, false, "&OK"},
        LayoutCase{"a run of 100 characters without a blank", std::string(100, 'z'), 0, 50, 10, 0, 20, 0,
                   false, true, false, "&OK"},
        LayoutCase{"a CR first, then a run without a blank", "\r" + std::string(49, 'z'), 0, 50, 11, 0, 20, 0,
                   false, true, false, "&OK"},
        LayoutCase{"exactly 44 characters with a CR", std::string(20, 'a') + "\r" + std::string(23, 'b'), 0,
                   50, 9, 0, 20, 0, false, true, false, "&OK"}),
    testsupport::ByWhat());

// The larger part of a mode must suit its buttons: 256 fails on mode 0, which has one button, and
// 516 (512 + 4) fails with two, while 515 (512 + 3) is valid with three.
TEST(MessageLayout, ModeOutsideTheTableIsInvalid) {
  for (int mode : {5, 2, -1, 256, 516}) EXPECT_FALSE(common::LayoutMessage("Hello", mode).valid) << mode;
}

TEST(MessageLayout, LongMessagesOfWordsAreSizedByTheirLines) {
  // Three pieces cut at blanks before the last, short one.
  std::string text;
  while (text.size() < 130) text += "word ";
  // The loop stops at 26 words, exactly 130 characters including the blank at the end.
  const common::MessageLayout l = common::LayoutMessage(text, 0);
  EXPECT_EQ(l.extra_width, 10);
  EXPECT_EQ(l.extra_lines, 3);
}

TEST(NumberText, LeadingBlankUnlessNegative) {
  EXPECT_EQ(platform::NumberText(25), " 25");
  EXPECT_EQ(platform::NumberText(0), " 0");
  EXPECT_EQ(platform::NumberText(-7), "-7");
  // One blank comes from the literal and one from the number, where a minus sign would stand;
  // hence the two blanks in the length warning as well.
  EXPECT_EQ("max = " + platform::NumberText(25), "max =  25");
}

// The count comes first and the maximum second; 26 is the smallest count that exceeds 25.
TEST(CheckLength, MessageNamesTheCountAndTheMaximum) {
  EXPECT_EQ(common::LengthMessage(30, 25), " 30 characters entered.\rmax =  25");
  EXPECT_EQ(common::LengthMessage(26, 25), " 26 characters entered.\rmax =  25");
}

// Reading stops at the first character that cannot belong to the number. Text without a number
// gives 0, so a caller cannot tell it from a real zero by the result.
TEST(Val, ReadsTheNumberAtTheStart) {
  EXPECT_EQ(platform::Val("-10                 "), -10);
  EXPECT_EQ(platform::Val("  2.12"), 2.12);
  EXPECT_EQ(platform::Val("1.5"), 1.5);
  EXPECT_EQ(platform::Val(""), 0);
  EXPECT_EQ(platform::Val("abc"), 0);
  EXPECT_EQ(platform::Val("12ab"), 12);
}

TEST(FatalError, MessageHasTheErrorThenTheTwoFixedLines) {
  EXPECT_EQ(app::FatalErrorMessage("Disk full."),
            "Disk full.\r\rAn unrecoverable error has occured.\r"
            "Please report the details to the author.  Thank you.");
}

// The fake clock starts one second before midnight, so a wait worked out from the time of day
// would go wrong here.
TEST(Pause, SleepsOnceOnTheMonotonicClockAlsoAcrossMidnight) {
  platform::DateTime late;
  late.year = 2024;
  late.month = 1;
  late.day = 15;
  late.hour = 23;
  late.minute = 59;
  late.second = 59;
  testsupport::FakeClock clock(late);
  std::vector<platform::Nanos> sleeps;
  clock.on_sleep = [&](platform::Nanos d) { sleeps.push_back(d); };
  platform::SetClock(&clock);
  common::Pause(1.5);
  common::Pause(0);
  // The clock is a local object, so it is taken out before the first ASSERT, which could leave the
  // test early and keep a dangling pointer installed.
  platform::SetClock(nullptr);
  // Two pauses but one sleep: a pause of 0 must not reach the clock. The check also guards the
  // element read next.
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(sleeps[0], std::chrono::milliseconds(1500));
  EXPECT_EQ(clock.Monotonic(), std::chrono::milliseconds(1500));
  // 23:59:59 on the 15th plus 1.5 seconds is half a second into the 16th.
  EXPECT_EQ(clock.Now().day, 16);
}

}  // namespace
