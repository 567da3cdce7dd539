// The alarm clock in the running program on the fake clock: the formats,
// the caption while minimized, the alarm that rings once at or after its
// time (tomorrow when the time has passed), the tune, the invalid-time
// question and the questions on closing.
#include "accessories/clock.h"
#include "platform/sound.h"
#include "scenario/test_accessories_fixture.h"

namespace {

using accessoriestest::AccessoriesTest;
using testsupport::At;

class ClockScenario : public AccessoriesTest {
 protected:
  // Starts Telvox (its splash takes a second), then sets the time of day.
  void StartAt(int hour, int minute, int second = 0) {
    h.StartTelvox();
    h.Clock().SetWallClock(At(2024, 1, 15, hour, minute, second));
  }
  void OpenClock() {
    h.Ctrl('A');
    ASSERT_EQ(Active(), "frmClock");
  }
  forms::Form& ClockWindow() { return h.Form("frmClock"); }
  std::string Time() { return h.Ctl("frmClock", "lblTime").Caption(); }
  std::string Label() { return h.Ctl("frmClock", "AlarmLabel").Caption(); }
  std::string AlarmTime() { return accessories::Clock(h.Session()).AlarmTime(); }
  void Option(char letter) {
    h.Alt('S');
    h.Type(std::string(1, letter));
  }
  // Sets an alarm through the input box.
  void SetAlarm(const std::string& text) {
    Option('l');
    ASSERT_EQ(Active(), "MyInBoxForm");
    EXPECT_EQ(h.Ctl("MyInBoxForm", "Label1").Caption(), "Enter alarm time\r(hh:mm am/pm)");
    h.Ctl("MyInBoxForm", "Text1");  // present
    ClearAndType("MyInBoxForm", text);
    h.Enter();
  }
  void ClearAndType(const std::string& form, const std::string& text) {
    const std::size_t old = h.Ctl(form, "Text1").Text().size();
    h.Key(forms::kKeyEnd);
    for (std::size_t i = 0; i < old; ++i) h.Key(forms::kKeyBack, 0, 8);
    h.Type(text);
  }
  // Moves the wall clock to a time of the same run, then lets a second pass.
  void JumpTo(int day, int hour, int minute, int second) {
    h.Clock().SetWallClock(At(2024, 1, day, hour, minute, second));
    h.AdvanceSeconds(1);
  }
  int Tunes() { return static_cast<int>(h.Sound().Tunes().size()); }
};

TEST_F(ClockScenario, TheTimeInEachFormat) {
  StartAt(21, 5, 7);
  OpenClock();
  forms::Form& clock = ClockWindow();
  EXPECT_EQ(clock.Caption(), "Alarm");
  EXPECT_EQ(clock.Left(), 1);
  EXPECT_EQ(clock.Top(), 14);
  EXPECT_EQ(Time(), "9:05:07 PM");
  EXPECT_TRUE(clock.MenuNamed("mnuSetOptions", 1).Checked());
  EXPECT_FALSE(clock.MenuNamed("mnuSetOptions", 0).Checked());
  h.AdvanceSeconds(1);
  EXPECT_EQ(Time(), "9:05:08 PM");
  Option('h');  // 24 hours
  EXPECT_EQ(Time(), "21:05:08");
  Option('s');  // no seconds
  EXPECT_EQ(Time(), "21:05");
  Option('h');
  EXPECT_EQ(Time(), "9:05 PM");
  EXPECT_TRUE(h.ScreenHas("9:05 PM"));
}

TEST_F(ClockScenario, MinimizedTheCaptionShowsTheTime) {
  StartAt(9, 0, 0);
  OpenClock();
  h.Key(forms::kKeyF9, forms::kCtrl);
  forms::Form& clock = ClockWindow();
  ASSERT_EQ(clock.GetWindowState(), forms::kMinimized);
  EXPECT_EQ(clock.Caption(), "9:00:00 AM");
  h.AdvanceSeconds(2);
  EXPECT_EQ(clock.Caption(), "9:00:02 AM");
  EXPECT_TRUE(h.ScreenHas(" 9:00:02 AM"));
  EXPECT_EQ(Active(), "Phone");
  // Opening it again restores it.
  h.Ctrl('A');
  EXPECT_EQ(clock.GetWindowState(), forms::kNormal);
  EXPECT_EQ(clock.Caption(), "Alarm");
  EXPECT_EQ(Time(), "9:00:02 AM");
}

TEST_F(ClockScenario, AnAlarmRingsOnceAtItsTimeWithTheTune) {
  StartAt(9, 0, 0);
  OpenClock();
  SetAlarm("7:30 pm");
  EXPECT_EQ(Label(), "7:30 pm");  // as typed
  EXPECT_EQ(AlarmTime(), "19:30:00");
  JumpTo(15, 19, 29, 58);
  EXPECT_EQ(Tunes(), 0);
  h.AdvanceSeconds(1);  // 19:30:00
  ASSERT_EQ(Tunes(), 1);
  EXPECT_EQ(Message(), "The time is now 7:30:00 PM!");
  EXPECT_EQ(h.Form("MymsgboxForm").Caption(), "Alarm");
  EXPECT_FALSE(h.Ctl("frmClock", "tmrClockTick").Enabled());  // no tick while the message waits
  // The tune is the alarm's: seventeen sixteenths at tempo 255.
  EXPECT_EQ(h.Sound().Tunes()[0], accessories::kAlarmTune);
  std::vector<platform::Note> sounded;
  for (const platform::Note& n : platform::ParseMusic(h.Sound().Tunes()[0]))
    if (n.frequency > 0) sounded.push_back(n);
  ASSERT_EQ(sounded.size(), 17u);
  const double pitches[17] = {2093.0, 783.99, 659.26, 587.33, 523.25, 987.77, 2093.0, 783.99, 659.26,
                              587.33, 523.25, 987.77, 2093.0, 783.99, 659.26, 587.33, 523.25};
  for (std::size_t i = 0; i < sounded.size(); ++i) {
    EXPECT_NEAR(sounded[i].frequency, pitches[i], 0.01) << i;
    EXPECT_NEAR(sounded[i].seconds, 240.0 / 255 / 16 * 7 / 8, 1e-9) << i;
  }
  Answer("OK");
  EXPECT_EQ(Label(), "");
  EXPECT_EQ(AlarmTime(), "");
  EXPECT_TRUE(h.Ctl("frmClock", "tmrClockTick").Enabled());
  h.AdvanceSeconds(5);
  EXPECT_EQ(Tunes(), 1);  // once
  EXPECT_EQ(Time(), "7:30:05 PM");
}

TEST_F(ClockScenario, ALateTickStillRings) {
  StartAt(9, 0, 0);
  OpenClock();
  SetAlarm("19:30");
  JumpTo(15, 19, 31, 10);  // a long wait without ticks
  EXPECT_EQ(Tunes(), 1);
  EXPECT_EQ(Message(), "The time is now 7:31:11 PM!");
}

TEST_F(ClockScenario, ATimeAlreadyPassedRingsTomorrow) {
  StartAt(14, 0, 0);
  OpenClock();
  SetAlarm("7:00 am");
  EXPECT_EQ(AlarmTime(), "07:00:00");
  EXPECT_EQ(Label(), "7:00 am tomorrow");
  h.AdvanceSeconds(3);
  EXPECT_EQ(Tunes(), 0);
  JumpTo(15, 23, 59, 59);  // midnight: tomorrow is today
  EXPECT_EQ(Label(), "7:00 am");
  EXPECT_EQ(Tunes(), 0);
  JumpTo(16, 6, 59, 59);
  EXPECT_EQ(Tunes(), 1);
  EXPECT_EQ(Message(), "The time is now 7:00:00 AM!");
}

TEST_F(ClockScenario, ThisVerySecondRingsAtTheNextTick) {
  StartAt(14, 0, 0);
  OpenClock();
  SetAlarm("14:00:00");
  EXPECT_EQ(Label(), "14:00:00");
  h.AdvanceSeconds(1);
  EXPECT_EQ(Tunes(), 1);
}

TEST_F(ClockScenario, TheSetAlarmIsOfferedInTheClockFormat) {
  StartAt(9, 0, 0);
  OpenClock();
  SetAlarm("19:30");
  Option('l');
  ASSERT_EQ(Active(), "MyInBoxForm");
  EXPECT_EQ(h.Ctl("MyInBoxForm", "Text1").Text(), "7:30:00 PM");
  h.Enter();  // taken as it is
  EXPECT_EQ(AlarmTime(), "19:30:00");
  EXPECT_EQ(Label(), "7:30:00 PM");
}

TEST_F(ClockScenario, CancelInTheInputBoxRemovesTheAlarmAndItsLabel) {
  StartAt(9, 0, 0);
  OpenClock();
  SetAlarm("10:00");
  EXPECT_EQ(Label(), "10:00");
  Option('l');
  ASSERT_EQ(Active(), "MyInBoxForm");
  h.Esc();
  EXPECT_EQ(AlarmTime(), "");
  EXPECT_EQ(Label(), "");
  JumpTo(15, 10, 0, 0);
  EXPECT_EQ(Tunes(), 0);
  h.Alt('X');  // no alarm: no question
  EXPECT_FALSE(ClockWindow().Loaded());
}

TEST_F(ClockScenario, AnInvalidTimeIsAskedForAgain) {
  StartAt(9, 0, 0);
  OpenClock();
  SetAlarm("25:00");
  for (const char* retry : {"7:61 pm", "abc"}) {
    ASSERT_EQ(Active(), "PlainBox");
    EXPECT_EQ(h.Form("PlainBox").Caption(), "Alarm");
    EXPECT_EQ(h.Ctl("PlainBox", "Label1").Caption(),
              "Invalid alarm time.  Enter new alarm time (hh:mm AM/PM)");
    // The whole question shows, wrapped within the box.
    EXPECT_TRUE(h.ScreenHas("Invalid alarm time.  Enter new alarm time")) << h.Screen();
    EXPECT_TRUE(h.ScreenHas("(hh:mm AM/PM)")) << h.Screen();
    ClearAndType("PlainBox", retry);
    h.Enter();
  }
  ASSERT_EQ(Active(), "PlainBox");
  EXPECT_EQ(h.Ctl("PlainBox", "Text1").Text(), "abc");  // the rejected text offered
  ClearAndType("PlainBox", "12:00 pm");
  h.Enter();
  EXPECT_EQ(Active(), "frmClock");
  EXPECT_EQ(AlarmTime(), "12:00:00");
  EXPECT_EQ(Label(), "12:00 pm");

  // An empty answer: no alarm at all.
  SetAlarm("nonsense");
  ASSERT_EQ(Active(), "PlainBox");
  ClearAndType("PlainBox", "");
  h.Enter();
  EXPECT_EQ(Active(), "frmClock");
  EXPECT_EQ(AlarmTime(), "");
  EXPECT_EQ(Label(), "");

  // No alarm rings while the question is open.
  SetAlarm("9:00:05");
  SetAlarm("bad");
  ASSERT_EQ(Active(), "PlainBox");
  h.AdvanceSeconds(10);
  EXPECT_EQ(Tunes(), 0);
  ClearAndType("PlainBox", "12:00 am");
  h.Enter();
  EXPECT_EQ(AlarmTime(), "00:00:00");
  EXPECT_EQ(Label(), "12:00 am tomorrow");
}

TEST_F(ClockScenario, ClosingWithAnAlarmAsksFirst) {
  StartAt(9, 0, 0);
  OpenClock();
  SetAlarm("9:00:10");
  h.Alt('X');
  EXPECT_EQ(Message(), "Alarm Time is active.\r\rOK to Exit?");
  EXPECT_EQ(h.Form("MymsgboxForm").Caption(), "");
  // While the question waits the time goes on, but the alarm does not ring.
  h.AdvanceSeconds(15);
  EXPECT_EQ(Time(), "9:00:15 AM");
  EXPECT_EQ(Tunes(), 0);
  Answer("No");
  EXPECT_TRUE(ClockWindow().Loaded());
  EXPECT_EQ(AlarmTime(), "09:00:10");
  h.AdvanceSeconds(1);  // the alarm is past: it rings now
  EXPECT_EQ(Tunes(), 1);
  Answer("OK");

  SetAlarm("10:00");
  h.Alt('X');
  Answer("Yes");
  EXPECT_FALSE(ClockWindow().Loaded());
  OpenClock();
  EXPECT_EQ(AlarmTime(), "");  // gone with the window
  EXPECT_EQ(Label(), "");
}

TEST_F(ClockScenario, LeavingTelvoxStopsWhenTheClockKeepsItsAlarm) {
  StartAt(9, 0, 0);
  OpenClock();
  SetAlarm("10:00");
  h.Click(h.Form("Phone").Left() + 30, h.Form("Phone").Top() + 10);
  ASSERT_EQ(Active(), "Phone");
  h.Alt('F');
  h.Type("x");
  EXPECT_EQ(Message(), "Alarm Time is active.\r\rOK to Exit?");
  Answer("No");
  EXPECT_TRUE(h.Running());
  EXPECT_TRUE(ClockWindow().Loaded());
  EXPECT_EQ(AlarmTime(), "10:00:00");
  h.Click(h.Form("Phone").Left() + 30, h.Form("Phone").Top() + 10);
  h.Alt('F');
  h.Type("x");
  Answer("Yes");
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 0);
}

TEST_F(ClockScenario, HelpShowsItsTopic) {
  StartAt(9, 0, 0);
  OpenClock();
  Option('p');
  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(h.Ctl("EZHelp", "List1").Text(), "Alarm Clock");
  h.Esc();
  EXPECT_EQ(Active(), "frmClock");
}

}  // namespace
