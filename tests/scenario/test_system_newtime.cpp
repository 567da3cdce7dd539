// The New Time window: the 12-hour face of the time read, stepping the
// fields (by button, space bar and the mouse held on the labels), and
// setting the clock through the fake clock's setter.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/unprivileged.h"
#include "test_system_fixture.h"

namespace {

using namespace systemtest;

class NewTime : public SystemScenario {
 protected:
  void Open(int hour, int minute, int second) {
    h.Clock().SetWallClock(testsupport::At(2024, 1, 15, hour, minute, second));
    h.Alt('F');
    h.Type("t");
    ASSERT_EQ(ActiveName(), "NewTime");
  }

  forms::Control& C(const std::string& name, int index = -1) { return h.Ctl("NewTime", name, index); }

  std::string Face() {
    return C("NewTimeWindow", 0).Caption() + ":" + C("NewTimeWindow", 1).Caption() + ":" +
           C("NewTimeWindow", 2).Caption() + " " + C("AmPm").Caption();
  }

  // The buttons by their access letters: r Hr, m Min, e Sec, u Up, d Dn.
  void Press(const std::string& letters) {
    for (char c : letters) h.Alt(c);
  }

  void Mouse(forms::InputType type, const std::string& control) {
    forms::Control& c = C(control);
    forms::InputEvent e;
    e.type = type;
    e.x = c.ScreenLeft() + 1;
    e.y = c.ScreenTop();
    h.Terminal().Push(e);
    h.WaitIdle();
  }

  std::vector<platform::DateTime> Requests() { return h.Clock().SetTimeRequests(); }
};

TEST_F(NewTime, OpensOnTheTimeReadAndSetWithoutAStepLeavesTheClockAlone) {
  StartWith(Book1());
  Open(14, 5, 9);
  forms::Form& window = h.Form("NewTime");
  EXPECT_EQ(window.Caption(), "New Time");
  EXPECT_EQ(window.Left(), h.Form("Phone").Left() + 5);
  EXPECT_EQ(window.Top(), h.Form("Phone").Top() + 1);
  EXPECT_TRUE(h.ScreenHas("Select  hr, min, or sec"));
  EXPECT_TRUE(h.ScreenHas("Press Up/Dn (spcbar for fast)"));
  EXPECT_EQ(Face(), "02:05:09 PM");
  EXPECT_EQ(C("NewTimeWindow", 1).ForeColor(), 10);
  EXPECT_NE(C("NewTimeWindow", 0).ForeColor(), 10);
  EXPECT_NE(C("NewTimeWindow", 2).ForeColor(), 10);
  EXPECT_TRUE(C("UpBut").HasFocus());
  h.AdvanceSeconds(30);  // the face keeps the time read
  EXPECT_EQ(Face(), "02:05:09 PM");
  Press("s");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(Requests().empty());

  // Only a field button and Set: still no step.
  Open(14, 5, 9);
  Press("r");
  EXPECT_EQ(C("NewTimeWindow", 0).ForeColor(), 10);
  EXPECT_EQ(C("NewTimeWindow", 1).ForeColor(), C("NewTimeWindow", 2).ForeColor());
  Press("s");
  EXPECT_TRUE(Requests().empty());
}

TEST_F(NewTime, StepsAndTheTimeSet) {
  StartWith(Book1());
  struct Case {
    const char* what;
    int hour, minute, second;
    std::string keys;  // Alt letters before Set
    std::string face;  // shown before Set
    int set_hour, set_minute, set_second;
  } cases[] = {
      {"a minute up", 14, 5, 9, "u", "02:06:09 PM", 14, 6, 9},
      {"11 AM up is 12 PM", 11, 0, 0, "ru", "12:00:00 PM", 12, 0, 0},
      {"and once more 01 PM", 11, 0, 0, "ruu", "01:00:00 PM", 13, 0, 0},
      {"01 PM down is 12 PM", 13, 0, 0, "rd", "12:00:00 PM", 12, 0, 0},
      {"and once more 11 AM", 13, 0, 0, "rdd", "11:00:00 AM", 11, 0, 0},
      {"11 PM up is 12 AM: midnight", 23, 30, 0, "ru", "12:30:00 AM", 0, 30, 0},
      {"07 PM", 19, 0, 0, "eu", "07:00:01 PM", 19, 0, 1},
      {"00 read at midnight, up", 0, 30, 0, "ru", "01:30:00 AM", 1, 30, 0},
      {"00 read at midnight, down", 0, 30, 0, "rd", "12:30:00 AM", 0, 30, 0},
      {"minutes 59 up: 00, no carry", 10, 59, 30, "u", "10:00:30 AM", 10, 0, 30},
      {"minutes 00 down: 59", 10, 0, 30, "d", "10:59:30 AM", 10, 59, 30},
      {"seconds 00 down: 59", 10, 0, 0, "ed", "10:00:59 AM", 10, 0, 59},
      {"up and back down is a step all the same", 9, 0, 0, "ud", "09:00:00 AM", 9, 0, 0},
  };
  std::size_t requests = 0;
  for (const Case& c : cases) {
    Open(c.hour, c.minute, c.second);
    Press(c.keys);
    EXPECT_EQ(Face(), c.face) << c.what;
    Press("s");
    ASSERT_EQ(ActiveName(), "Phone") << c.what;
    const auto made = Requests();
    ASSERT_EQ(made.size(), ++requests) << c.what;
    EXPECT_EQ(made.back().hour, c.set_hour) << c.what;
    EXPECT_EQ(made.back().minute, c.set_minute) << c.what;
    EXPECT_EQ(made.back().second, c.set_second) << c.what;
  }
}

TEST_F(NewTime, TheSpaceBarStepsAndAFieldLabelSelectsWithoutMovingTheFocus) {
  StartWith(Book1());
  Open(10, 0, 0);
  h.Type("   ");
  EXPECT_EQ(Face(), "10:03:00 AM");
  h.ClickControl("NewTime", "DownBut");
  EXPECT_EQ(Face(), "10:02:00 AM");
  // The last stepping button keeps the focus for the next field.
  Press("e");
  EXPECT_TRUE(C("DownBut").HasFocus());
  h.ClickControl("NewTime", "NewTimeWindow", 0);
  EXPECT_EQ(C("NewTimeWindow", 0).ForeColor(), 10);
  EXPECT_TRUE(C("DownBut").HasFocus());
  h.Type(" ");
  EXPECT_EQ(Face(), "09:02:00 AM");
  // Cancel leaves the clock as it is.
  h.Esc();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(Requests().empty());
}

TEST_F(NewTime, FastSteppingRunsWhileTheMouseIsHeldAndStopsAtAnythingElse) {
  StartWith(Book1());
  Open(10, 0, 0);
  // One step at the press, then one every 200 ms.
  Mouse(forms::InputType::MouseDown, "UpLbl");
  EXPECT_TRUE(C("UpBut").HasFocus());
  EXPECT_EQ(Face(), "10:01:00 AM");
  h.AdvanceSeconds(1);
  EXPECT_EQ(Face(), "10:06:00 AM");
  Mouse(forms::InputType::MouseUp, "UpLbl");
  h.AdvanceSeconds(1);
  EXPECT_EQ(Face(), "10:06:00 AM");

  // Down, stopped by a key.
  Mouse(forms::InputType::MouseDown, "DnLbl");
  EXPECT_TRUE(C("DownBut").HasFocus());
  h.AdvanceSeconds(0.4);
  EXPECT_EQ(Face(), "10:03:00 AM");
  h.Key(forms::kKeyF2);
  h.AdvanceSeconds(1);
  EXPECT_EQ(Face(), "10:03:00 AM");

  // Stopped by a press on another control: the release then goes there.
  Mouse(forms::InputType::MouseDown, "UpLbl");
  EXPECT_EQ(Face(), "10:04:00 AM");
  Mouse(forms::InputType::MouseDown, "HrBut");
  h.AdvanceSeconds(1);
  EXPECT_EQ(Face(), "10:04:00 AM");
  Mouse(forms::InputType::MouseUp, "HrBut");
  EXPECT_EQ(C("NewTimeWindow", 0).ForeColor(), 10);

  // Released away from the label: it stops all the same.
  Mouse(forms::InputType::MouseDown, "UpLbl");
  EXPECT_EQ(Face(), "11:04:00 AM");
  Mouse(forms::InputType::MouseUp, "OkBut");
  h.AdvanceSeconds(1);
  EXPECT_EQ(Face(), "11:04:00 AM");
  EXPECT_EQ(ActiveName(), "NewTime");

  // Held until the window closes: nothing steps on afterwards.
  Mouse(forms::InputType::MouseDown, "UpLbl");
  h.Esc();
  EXPECT_EQ(ActiveName(), "Phone");
  h.AdvanceSeconds(1);
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(h.Form("NewTime").Loaded());
}

TEST_F(NewTime, ARefusedSettingIsSaidAndChangesNothing) {
  StartWith(Book1());
  h.Clock().RefuseSetTime(
      "The system did not allow the time to be set: only the administrator may change the clock.");
  Open(8, 15, 0);
  Press("u");
  Press("s");
  EXPECT_EQ(Message(),
            "The clock was not changed.\rThe system did not allow the time to be set: only the administrator "
            "may change the clock.");
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(h.Clock().Now().minute, 15);
}

// The system's own refusal, as an ordinary user gets it (who may not set
// the clock, so the machine's clock is never changed): the message says
// once that the clock was not changed, then why.
TEST_F(NewTime, TheSystemsRefusalSaysOnceThatTheClockWasNotChanged) {
  const std::string child = testsupport::AsOrdinaryUser([] {
    platform::RealClock clock;
    std::string error;
    if (clock.SetTimeOfDay(testsupport::At(2024, 1, 15, 9, 30, 0), &error))
      return std::string("the clock was set");
    return "refusal:" + error;
  });
  ASSERT_EQ(child.rfind("refusal:", 0), 0u) << child;
  const std::string refusal = child.substr(8);
  h.Clock().RefuseSetTime(refusal);
  StartWith(Book1());
  Open(8, 15, 0);
  Press("u");
  Press("s");
  const std::string message = Message();
  EXPECT_EQ(message, "The clock was not changed.\r" + refusal);
  std::size_t said = 0;
  for (std::size_t at = 0; (at = message.find("not changed", at)) != std::string::npos; ++at) ++said;
  EXPECT_EQ(said, 1u) << message;
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");
}

TEST_F(NewTime, HelpGivesTheFocusBackToTheLastSteppingButton) {
  StartWith(Book1());
  Open(8, 15, 0);
  Press("d");
  Press("h");
  EXPECT_EQ(ActiveName(), "EZHelp");
  h.Esc();
  ASSERT_EQ(ActiveName(), "NewTime");
  EXPECT_TRUE(C("DownBut").HasFocus());
}

}  // namespace
