// Moving between windows from the keyboard: three modeless windows, the
// first with a menu bar, the switch keys in both directions, a modal
// window that holds them, and the menu bar reached from a window without
// one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "forms/forms.h"
#include "support/harness.h"

namespace {

using forms::Kind;

class Window : public forms::Form {
 public:
  Window(const std::string& name, int left, bool menu, std::vector<std::string>& log)
      : Form(name), left_(left), menu_(menu), log_(log) {}
  void Build() override {
    SetCaption(Name());
    Move(left_, left_ / 4, 20, 6);
    Add(Kind::TextBox, "Text1", 0, 0, 10, 1);
    Add(Kind::CommandButton, "QuitBut", 0, 2, 10, 1, "&Quit").OnClick = [this] { log_.push_back("quit"); };
    if (!menu_) return;
    auto& file = Menu().Add("FileMenu", "&File");
    file.Add("OpenMenu", "&Open").OnClick = [this] { log_.push_back("open"); };
    Menu().Add("GoMenu", "&Go").OnClick = [this] { log_.push_back("go"); };
  }

 private:
  int left_;
  bool menu_;
  std::vector<std::string>& log_;
};

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Start([this] {
      for (const char* name : {"Main", "Pad", "Calc"}) {
        windows.push_back(
            std::make_unique<Window>(name, 20 * static_cast<int>(windows.size()), windows.empty(), log));
        windows.back()->Show();
      }
      return forms::Runtime::Get().Run();
    });
    ASSERT_EQ(Active(), "Calc");
  }
  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : "";
  }
  // The windows from the top down.
  std::string Order() {
    std::string out;
    const auto& z = forms::Runtime::Get().ZOrder();
    for (auto it = z.rbegin(); it != z.rend(); ++it) out += (out.empty() ? "" : " ") + (*it)->Name();
    return out;
  }
  void F6(int shift = 0) { h.Key(forms::kKeyF6, shift); }
  bool MenuOpen() { return forms::Runtime::Get().MenuOpen(); }

  std::vector<std::string> log;
  std::vector<std::unique_ptr<Window>> windows;
  std::unique_ptr<Window> box;
  testsupport::Harness h{80, 25};
};

TEST_F(WindowsTest, TheSwitchKeysGoRoundTheWindowsBothWays) {
  EXPECT_EQ(Order(), "Calc Pad Main");
  F6();
  EXPECT_EQ(Order(), "Main Calc Pad");
  F6();
  EXPECT_EQ(Order(), "Pad Main Calc");
  F6();
  EXPECT_EQ(Order(), "Calc Pad Main");
  F6(forms::kShift);
  EXPECT_EQ(Order(), "Pad Main Calc");
  F6(forms::kShift);
  EXPECT_EQ(Order(), "Main Calc Pad");
  F6(forms::kShift);
  EXPECT_EQ(Order(), "Calc Pad Main");
  h.Key(forms::kKeyF6, forms::kCtrl);
  EXPECT_EQ(Active(), "Main");
  h.Key(forms::kKeyTab, forms::kCtrl);
  EXPECT_EQ(Active(), "Pad");
  h.Key(forms::kKeyTab, forms::kCtrl | forms::kShift);
  EXPECT_EQ(Active(), "Main");
  h.Key(forms::kKeyF6, forms::kCtrl | forms::kShift);
  EXPECT_EQ(Active(), "Calc");
  // Alt+F6 is none of them, nor Alt+F2 the access key Q; plain Tab stays
  // in the window.
  h.Key(forms::kKeyF6, forms::kAlt);
  h.Key(forms::kKeyF2, forms::kAlt);
  h.Tab();
  EXPECT_EQ(Active(), "Calc");
  EXPECT_TRUE(h.Ctl("Calc", "QuitBut").HasFocus());
  EXPECT_TRUE(log.empty());
}

TEST_F(WindowsTest, EachWindowKeepsItsFocusAndHiddenOnesAreLeftOut) {
  h.Type("c");
  F6();
  h.Type("m");
  F6();
  F6();
  h.Type("c");
  EXPECT_EQ(h.Ctl("Calc", "Text1").Text(), "cc");
  EXPECT_EQ(h.Ctl("Main", "Text1").Text(), "m");
  h.Form("Pad").Hide();
  F6();
  EXPECT_EQ(Active(), "Main");
  F6();
  EXPECT_EQ(Active(), "Calc");
  // A minimized window comes back to its size.
  h.Form("Main").SetWindowState(forms::kMinimized);
  F6();
  EXPECT_EQ(Active(), "Main");
  EXPECT_EQ(h.Form("Main").GetWindowState(), forms::kNormal);
  // With one window left there is nowhere to go.
  h.Form("Calc").Hide();
  F6();
  EXPECT_EQ(Order(), "Main");
}

TEST_F(WindowsTest, AModalWindowHoldsTheKeys) {
  h.Ctl("Calc", "QuitBut").OnClick = [this] {
    box = std::make_unique<Window>("Box", 30, false, log);
    box->Show(true);
  };
  h.ClickControl("Calc", "QuitBut");
  ASSERT_EQ(Active(), "Box");
  F6();
  F6(forms::kShift);
  h.Key(forms::kKeyTab, forms::kCtrl);
  h.F10();
  h.Alt('F');
  EXPECT_EQ(Order(), "Box Calc Pad Main");
  EXPECT_FALSE(MenuOpen());
  box->Hide();
  h.Key(forms::kKeyF12);
  F6();
  EXPECT_EQ(Active(), "Main");
}

TEST_F(WindowsTest, F10AndAltLettersReachTheMenuBarOfAnotherWindow) {
  h.F10();
  EXPECT_TRUE(MenuOpen());
  EXPECT_EQ(Active(), "Main");
  h.Key(forms::kKeyDown);
  EXPECT_TRUE(h.ScreenHas("Open"));
  h.Enter();
  EXPECT_EQ(log, std::vector<std::string>{"open"});
  F6();  // Pad
  h.Alt('F');
  EXPECT_EQ(Active(), "Main");
  EXPECT_TRUE(h.ScreenHas("Open"));
  F6();  // the switch keys close the menu on the way
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(Active(), "Calc");
  h.Alt('G');  // a bar item without a menu: chosen at once
  EXPECT_EQ(log, (std::vector<std::string>{"open", "go"}));
  EXPECT_EQ(Active(), "Main");
  F6();
  h.Alt('Q');  // the window's own button first
  EXPECT_EQ(log, (std::vector<std::string>{"open", "go", "quit"}));
  EXPECT_EQ(Active(), "Pad");
  h.Alt('Z');  // no such letter anywhere
  EXPECT_EQ(Active(), "Pad");
  EXPECT_FALSE(MenuOpen());
}

}  // namespace
