// Frames and the option buttons in them: drawing, one chosen option per
// frame, the arrows, Space, the mouse, access keys, tab stops, and frames
// that are disabled or hidden with what they hold.
#include <vector>

#include "test_forms_fixture.h"

namespace formstest {
namespace {

using forms::Kind;

class FrameTest : public FormsKindTest {
 protected:
  // A text box, then two frames of two options each.
  void StartFrames() {
    Start([this](forms::Form& f) {
      f.Add(Kind::TextBox, "Text1", 0, 5, 10, 1);
      auto& dial = f.Add(Kind::Frame, "DialFrame", 0, 0, 14, 4, "&Dial");
      dial.OnClick = [this] { events.push_back("frame"); };
      AddOption(f, dial, "DialOpt", 0, "&Tone");
      AddOption(f, dial, "DialOpt", 1, "&Pulse");
      auto& speed = f.Add(Kind::Frame, "SpeedFrame", 15, 0, 14, 4, "&Speed");
      AddOption(f, speed, "SpeedOpt", 0, "Lo&w");
      AddOption(f, speed, "SpeedOpt", 1, "&High");
    });
  }
  void AddOption(forms::Form& f, forms::Control& frame, const std::string& name, int index,
                 const std::string& caption) {
    auto& opt = f.AddAt(Kind::OptionButton, name, index, 1, index, 11, 1, caption);
    opt.SetContainer(&frame);
    opt.OnClick = [this, name, index] { events.push_back(name + std::to_string(index)); };
  }
  int Dial(int i) { return C("DialOpt", i).Value(); }
  int Speed(int i) { return C("SpeedOpt", i).Value(); }
  std::vector<std::string> events;
};

TEST_F(FrameTest, FramesDrawTheirCaptionsAndOptions) {
  StartFrames();
  EXPECT_EQ(Row(0), "┌ Dial ──────┐ ┌ Speed ─────┐ ");
  EXPECT_EQ(Row(1), "│ ( ) Tone   │ │ ( ) Low    │ ");
  EXPECT_EQ(Row(2), "│ ( ) Pulse  │ │ ( ) High   │ ");
  EXPECT_EQ(Row(3), "└────────────┘ └────────────┘ ");
  // The access keys stand out.
  EXPECT_EQ(Fores(0).substr(0, 4), "00C0");
  EXPECT_EQ(Fores(1).substr(16, 8), "0000000C");
  C("DialOpt", 1).SetValue(1);
  C("SpeedOpt", 0).SetValue(1);
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(1), "│ ( ) Tone   │ │ (•) Low    │ ");
  EXPECT_EQ(Row(2), "│ (•) Pulse  │ │ ( ) High   │ ");
}

TEST_F(FrameTest, OneOptionIsChosenInEachFrame) {
  StartFrames();
  C("DialOpt", 0).SetValue(1);
  C("SpeedOpt", 1).SetValue(1);
  C("DialOpt", 1).SetValue(1);
  EXPECT_EQ(Dial(0), 0);
  EXPECT_EQ(Dial(1), 1);
  EXPECT_EQ(Speed(1), 1);  // the other frame keeps its own
  C("DialOpt", 1).SetValue(0);
  EXPECT_EQ(Dial(1), 0);
  C("DialOpt", 0).SetValue(5);  // any other value chooses
  EXPECT_EQ(Dial(0), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"DialOpt0", "SpeedOpt1", "DialOpt1", "DialOpt0"}));
}

TEST_F(FrameTest, ArrowsGoRoundTheGroupAndSpaceChooses) {
  StartFrames();
  C("DialOpt", 0).SetValue(1);
  h.Tab();  // from the text box to the chosen option of the first frame
  ASSERT_TRUE(C("DialOpt", 0).HasFocus());
  h.Key(forms::kKeyDown);
  EXPECT_TRUE(C("DialOpt", 1).HasFocus());
  EXPECT_EQ(Dial(1), 1);
  EXPECT_EQ(Row(2), "│ (•) Pulse  │ │ ( ) High   │ ");
  h.Key(forms::kKeyDown);  // round to the first
  EXPECT_EQ(Dial(0), 1);
  h.Key(forms::kKeyUp);
  EXPECT_EQ(Dial(1), 1);
  h.Key(forms::kKeyLeft);
  EXPECT_EQ(Dial(0), 1);
  h.Key(forms::kKeyRight);
  EXPECT_EQ(Dial(1), 1);
  EXPECT_EQ(Speed(0) + Speed(1), 0);  // the arrows stay in their frame
  // Tab goes on to the next frame, which has none chosen: its first.
  h.Tab();
  EXPECT_TRUE(C("SpeedOpt", 0).HasFocus());
  EXPECT_EQ(Speed(0), 0);
  h.Type(" ");
  EXPECT_EQ(Speed(0), 1);
  h.Tab();
  EXPECT_TRUE(C("Text1").HasFocus());
  h.Tab(true);
  EXPECT_TRUE(C("SpeedOpt", 0).HasFocus());
}

TEST_F(FrameTest, ClicksAndAccessKeysChooseOptions) {
  StartFrames();
  h.Click(4, 2);
  EXPECT_EQ(Dial(1), 1);
  EXPECT_TRUE(C("DialOpt", 1).HasFocus());
  h.Click(4, 2);  // the chosen one again: a click all the same
  h.Click(7, 3);  // the frame itself
  h.Alt('T');
  EXPECT_EQ(Dial(0), 1);
  EXPECT_TRUE(C("DialOpt", 0).HasFocus());
  h.Alt('S');  // the frame's key: the focus to what follows it
  EXPECT_TRUE(C("SpeedOpt", 0).HasFocus());
  EXPECT_EQ(Speed(0), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"DialOpt1", "DialOpt1", "frame", "DialOpt0"}));
}

TEST_F(FrameTest, ADisabledOrHiddenFrameTakesItsOptionsAlong) {
  StartFrames();
  C("SpeedFrame").SetEnabled(false);
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Fores(1).substr(14, 16), "0333333333333330");
  h.Click(19, 1);
  h.Alt('W');
  h.Tab();
  h.Tab();
  h.Tab();
  EXPECT_EQ(Speed(0) + Speed(1), 0);
  EXPECT_FALSE(C("SpeedOpt", 0).HasFocus());
  EXPECT_FALSE(C("SpeedOpt", 1).HasFocus());
  C("DialFrame").SetVisible(false);
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(1), "               │ ( ) Low    │ ");
  EXPECT_EQ(Row(2), "               │ ( ) High   │ ");
  h.Click(4, 2);
  h.Alt('P');
  EXPECT_EQ(Dial(1), 0);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace formstest
