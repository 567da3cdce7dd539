// Labels, command buttons and check boxes, drawn and driven by keys and
// mouse.
#include <algorithm>
#include <vector>

#include "test_forms_fixture.h"

namespace formstest {
namespace {

using forms::Kind;

class ButtonsTest : public FormsKindTest {
 protected:
  // A text box, OK (the default button), Cancel (the cancel button) and a
  // check box, each logging its events.
  void StartButtons() {
    Start([this](forms::Form& f) {
      f.Add(Kind::TextBox, "Text1", 0, 0, 10, 1);
      auto& check = f.Add(Kind::CheckBox, "LogItOpt", 0, 2, 14, 1, "&Logging");
      check.OnClick = [this] { events.push_back("check"); };
      auto& ok = f.Add(Kind::CommandButton, "OkBut", 0, 4, 10, 1, "&OK");
      ok.SetDefault(true);
      ok.OnClick = [this] { events.push_back("ok"); };
      auto& cancel = f.Add(Kind::CommandButton, "CancelBut", 12, 4, 10, 1, "&Cancel");
      cancel.SetCancel(true);
      cancel.OnClick = [this] { events.push_back("cancel"); };
    });
  }
  void Press(int x, int y) { Mouse(forms::InputType::MouseDown, x, y); }
  void Release(int x, int y) { Mouse(forms::InputType::MouseUp, x, y); }
  void Mouse(forms::InputType type, int x, int y) {
    forms::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    h.Terminal().Push(e);
    h.WaitIdle();
  }
  std::vector<std::string> events;
};

TEST_F(ButtonsTest, LabelsWrapBreakAndAlign) {
  Start([](forms::Form& f) {
    f.Add(Kind::Label, "Wrap", 0, 0, 12, 3, "Call the office today");
    f.Add(Kind::Label, "Right", 13, 0, 8, 1, "R&ight").SetAlignment(forms::kAlignRight);
    f.Add(Kind::Label, "Centre", 13, 1, 9, 1, "Mid").SetAlignment(forms::kAlignCenter);
    f.Add(Kind::Label, "Lines", 22, 0, 8, 2, "one\rtwo");
    auto& cut = f.Add(Kind::Label, "Cut", 0, 3, 8, 1, "no wrap on one row");
    cut.SetWordWrap(true);
  });
  EXPECT_EQ(Row(0), "Call the        Right one     ");
  EXPECT_EQ(Row(1), "office today    Mid   two     ");
  EXPECT_EQ(Row(2), Pad(""));
  EXPECT_EQ(Row(3), Pad("no wrap "));
  C("Lines").SetCaption("a\r\nb");  // CR LF breaks once
  h.WaitIdle();
  C("Lines").Refresh();
  EXPECT_EQ(Row(0), "Call the        Right a       ");
  EXPECT_EQ(Row(1), "office today    Mid   b       ");
  // The marked letter of a wrapped or aligned caption stands where its
  // line is drawn; "&&" is a plain "&".
  EXPECT_EQ(Fores(0).substr(13, 8), "0000C000");
  C("Wrap").SetCaption("Fish && chips &today");
  h.WaitIdle();
  C("Wrap").Refresh();
  EXPECT_EQ(Row(0).substr(0, 12), "Fish & chips");
  EXPECT_EQ(Row(1).substr(0, 12), "today       ");
  EXPECT_EQ(Fores(0).substr(0, 12), "000000000000");
  EXPECT_EQ(Fores(1).substr(0, 5), "C0000");
}

TEST_F(ButtonsTest, AccessKeysAreUnderlinedInTheirColour) {
  Start([](forms::Form& f) {
    f.Menu().Add("FileMenu", "&File");
    f.Menu().Add("EditMenu", "E&dit");
    f.Add(Kind::Label, "Name", 0, 0, 12, 1, "Fish && &Chips");
    f.Add(Kind::CommandButton, "OkBut", 0, 1, 10, 1, "&OK");
    f.Add(Kind::CheckBox, "LogItOpt", 12, 1, 14, 1, "&Logging");
  });
  forms::Runtime::Get().SetSetting(forms::kAccessKeyColor, 12);
  h.WaitIdle();
  C("Name").Refresh();
  const int bar = C("Name").ScreenTop() - 1, row = C("Name").ScreenTop();
  // "&&" is a plain "&", drawn as it is.
  EXPECT_EQ(Row(row).substr(0, 12), "Fish & Chips");
  EXPECT_EQ(Underlines(row).substr(0, 12), "......._....");
  EXPECT_EQ(Fores(row)[7], 'C');
  const auto letter = [this](int x, int y) { return forms::CodePageByte(h.Terminal().Grid().At(x, y)); };
  const std::string buttons = Underlines(row + 1);
  EXPECT_EQ(std::count(buttons.begin(), buttons.end(), '_'), 2) << buttons;
  EXPECT_EQ(letter(static_cast<int>(buttons.find('_')), row + 1), 'O');
  EXPECT_EQ(letter(static_cast<int>(buttons.rfind('_')), row + 1), 'L');
  const std::string menus = Underlines(bar);
  EXPECT_EQ(std::count(menus.begin(), menus.end(), '_'), 2) << menus;
  EXPECT_EQ(letter(static_cast<int>(menus.find('_')), bar), 'F');
  EXPECT_EQ(letter(static_cast<int>(menus.rfind('_')), bar), 'd');
  EXPECT_EQ(Fores(bar)[menus.find('_')], 'C');
}

TEST_F(ButtonsTest, LabelClickAndAccessKeyGiveTheFocusOn) {
  int clicks = 0;
  Start([&clicks](forms::Form& f) {
    f.Add(Kind::TextBox, "Text1", 0, 0, 10, 1);
    f.Add(Kind::Label, "NameLbl", 0, 2, 10, 1, "&Name:").OnClick = [&clicks] { ++clicks; };
    f.Add(Kind::TextBox, "NameTxt", 11, 2, 10, 1);
  });
  ASSERT_TRUE(C("Text1").HasFocus());
  // The letter that Alt takes it by is marked in the access-key colour.
  EXPECT_EQ(Row(2).substr(0, 10), "Name:     ");
  EXPECT_EQ(Fores(2).substr(0, 5), "C0000");
  h.Alt('N');
  EXPECT_TRUE(C("NameTxt").HasFocus());
  h.Click(2, 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(C("NameTxt").HasFocus());  // a label takes no focus
}

TEST_F(ButtonsTest, ButtonsShowTheFocusAndTheArrowsMoveIt) {
  StartButtons();
  EXPECT_EQ(Row(4), "[   OK   ]▄ [ Cancel ]▄       ");
  h.Tab();
  h.Tab();
  ASSERT_TRUE(C("OkBut").HasFocus());
  EXPECT_EQ(Row(4), "►   OK   ◄▄ [ Cancel ]▄       ");
  // The pointers are in the access-key colour, the caption's O too.
  EXPECT_EQ(Fores(4).substr(0, 11), "C000C0000C0");
  h.Key(forms::kKeyRight);
  EXPECT_TRUE(C("CancelBut").HasFocus());
  EXPECT_EQ(Row(4), "[   OK   ]▄ ► Cancel ◄▄       ");
  h.Key(forms::kKeyLeft);
  EXPECT_TRUE(C("OkBut").HasFocus());
  h.Key(forms::kKeyDown);
  EXPECT_TRUE(C("CancelBut").HasFocus());
  h.Key(forms::kKeyUp);
  EXPECT_TRUE(C("OkBut").HasFocus());
  EXPECT_TRUE(events.empty());
}

TEST_F(ButtonsTest, SpaceEnterEscAndAccessKeysPressButtons) {
  StartButtons();
  h.Type("ab");
  h.Enter();  // from the text box: the default button
  h.Esc();    // the cancel button
  h.Alt('C');
  EXPECT_TRUE(C("CancelBut").HasFocus());
  h.Type(" ");
  h.Enter();  // on a button: that button, not the default one
  EXPECT_EQ(events, (std::vector<std::string>{"ok", "cancel", "cancel", "cancel", "cancel"}));
  EXPECT_EQ(C("Text1").Text(), "ab");
}

TEST_F(ButtonsTest, AClickIsAPressAndAReleaseOnTheButton) {
  StartButtons();
  h.ClickControl("Test", "OkBut");
  EXPECT_EQ(events, std::vector<std::string>{"ok"});
  EXPECT_TRUE(C("OkBut").HasFocus());
  Press(3, 4);
  Release(20, 6);  // let go elsewhere: no click
  Press(0, 6);     // pressed off the button
  Release(3, 4);
  EXPECT_EQ(events, std::vector<std::string>{"ok"});
  h.DoubleClick(14, 4);
  EXPECT_EQ(events, (std::vector<std::string>{"ok", "cancel", "cancel"}));
}

TEST_F(ButtonsTest, CheckBoxesTickBySpaceClickAndAccessKey) {
  StartButtons();
  EXPECT_EQ(Row(2), Pad("[ ] Logging"));
  h.Tab();
  ASSERT_TRUE(C("LogItOpt").HasFocus());
  h.Type(" ");
  EXPECT_EQ(C("LogItOpt").Value(), 1);
  EXPECT_EQ(Row(2), Pad("[X] Logging"));
  h.Type(" ");
  EXPECT_EQ(C("LogItOpt").Value(), 0);
  h.Type("x");  // other keys leave it
  EXPECT_EQ(C("LogItOpt").Value(), 0);
  h.Click(6, 2);  // on the caption
  EXPECT_EQ(C("LogItOpt").Value(), 1);
  h.Click(20, 2);  // beside it
  EXPECT_EQ(C("LogItOpt").Value(), 1);
  h.Tab();
  h.Alt('L');
  EXPECT_EQ(C("LogItOpt").Value(), 0);
  EXPECT_TRUE(C("LogItOpt").HasFocus());
  EXPECT_EQ(events, (std::vector<std::string>{"check", "check", "check", "check"}));
  // Grey, set by the program, and ticked from grey by the user.
  C("LogItOpt").SetValue(2);
  C("LogItOpt").Refresh();
  EXPECT_EQ(Row(2), Pad("[-] Logging"));
  h.Type(" ");
  EXPECT_EQ(Row(2), Pad("[X] Logging"));
  C("LogItOpt").SetValue(7);  // out of range: unchecked
  EXPECT_EQ(C("LogItOpt").Value(), 0);
}

TEST_F(ButtonsTest, DisabledControlsShowGreyAndTakeNothing) {
  StartButtons();
  C("LogItOpt").SetEnabled(false);
  C("OkBut").SetEnabled(false);
  C("LogItOpt").Refresh();
  EXPECT_EQ(Fores(2).substr(0, 11), "33333333333");
  EXPECT_EQ(Fores(4).substr(0, 10), "3333333333");
  h.Tab();
  EXPECT_TRUE(C("CancelBut").HasFocus());
  h.Click(1, 2);
  h.Click(3, 4);
  h.Alt('L');
  h.Alt('O');
  EXPECT_EQ(C("LogItOpt").Value(), 0);
  h.Tab();
  h.Enter();  // no default button to press: nothing
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace formstest
