// The forms run time on the headless terminal: a small window of its own
// with every kind of control, menus, a modal box over a modeless window and
// a timer that keeps firing while the modal box is open.
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "platform/files.h"
#include "support/harness.h"

using forms::Control;
using forms::Kind;
using forms::Runtime;
using testsupport::Harness;

namespace {

struct Log {
  std::vector<std::string> events;
  int ticks = 0;
  int ticks_in_modal = 0;
  bool in_modal = false;
  int modal_result = -1;
};

class DemoForm : public forms::Form {
 public:
  explicit DemoForm(Log& log) : Form("Demo"), log_(log) {}
  void Build() override {
    SetCaption("Demo");
    Move(2, 1, 60, 20);
    SetBackColor(3);
    SetForeColor(15);
    auto& file = Menu().Add("FileMenu", "&File");
    file.Add("OpenMenu", "&Open\tCtrl+O").OnClick = [this] { log_.events.push_back("open"); };
    file.Add("sep", "-");
    auto& sub = file.Add("MoreMenu", "&More");
    sub.Add("DeepMenu", "&Deep").OnClick = [this] { log_.events.push_back("deep"); };
    auto& dis = file.Add("OffMenu", "O&ff");
    dis.SetEnabled(false);
    dis.OnClick = [this] { log_.events.push_back("off"); };
    Menu().Add("HelpMenu", "&Help").Add("AboutMenu", "&About").OnClick = [this] {
      log_.events.push_back("about");
    };

    Control& label = Add(Kind::Label, "Label1");
    label.Move(1, 0, 30, 2);
    label.SetCaption("&Name:\rsecond line");
    Control& name = Add(Kind::TextBox, "NameTxt");
    name.Move(10, 0, 20, 1);
    name.SetMaxLength(25);
    name.OnChange = [this] { log_.events.push_back("change"); };
    name.OnKeyPress = [](int& k) {
      if (k == '#')
        k = 0;  // swallowed
      else if (k == '%')
        k = '&';  // changed
    };
    Control& multi = Add(Kind::TextBox, "MultiTxt");
    multi.Move(10, 2, 20, 3);
    multi.SetMultiLine(true);
    Control& check = Add(Kind::CheckBox, "LogItOpt");
    check.Move(1, 6, 16, 1);
    check.SetCaption("&Logging");
    check.OnClick = [this] { log_.events.push_back("check"); };
    Control& frame = Add(Kind::Frame, "Frame1");
    frame.Move(34, 0, 20, 5);
    frame.SetCaption("Dial");
    for (int i = 0; i < 2; ++i) {
      Control& opt = Add(Kind::OptionButton, "DialOpt", i);
      opt.SetContainer(&frame);
      opt.Move(1, i, 15, 1);
      opt.SetCaption(i == 0 ? "&Tone" : "&Pulse");
    }
    Control& list = Add(Kind::ListBox, "List1");
    list.Move(1, 8, 25, 5);
    list.SetSorted(true);
    list.OnDblClick = [this] { log_.events.push_back("dblclick"); };
    Control& combo = Add(Kind::ComboBox, "Combo1");
    combo.Move(30, 8, 15, 1);
    combo.SetComboStyle(2);
    for (const char* s : {"COM1:", "COM2:", "COM3:"}) combo.AddItem(s);
    Control& pic = Add(Kind::PictureBox, "Picture1");
    pic.Move(30, 10, 6, 2);
    Control& files = Add(Kind::FileListBox, "File1");
    files.Move(40, 10, 15, 4);
    Control& dirs = Add(Kind::DirListBox, "Dir1");
    dirs.Move(40, 14, 15, 3);
    Control& drive = Add(Kind::DriveListBox, "Drive1");
    drive.Move(30, 13, 8, 1);
    Control& ok = Add(Kind::CommandButton, "OkBut");
    ok.Move(1, 15, 10, 1);
    ok.SetCaption("&OK");
    ok.SetDefault(true);
    ok.OnClick = [this] { log_.events.push_back("ok"); };
    Control& cancel = Add(Kind::CommandButton, "CancelBut");
    cancel.Move(13, 15, 10, 1);
    cancel.SetCaption("&Cancel");
    cancel.SetCancel(true);
    cancel.OnClick = [this] { log_.events.push_back("cancel"); };
    Control& modal = Add(Kind::CommandButton, "ModalBut");
    modal.Move(25, 15, 10, 1);
    modal.SetCaption("&Box");
    modal.OnClick = [this] {
      log_.in_modal = true;
      log_.modal_result = forms::PlainMessageBox("Hello", 1, "Box");
      log_.in_modal = false;
    };
    Control& timer = Add(Kind::Timer, "Timer1");
    timer.SetInterval(1000);
    timer.OnTimer = [this] {
      ++log_.ticks;
      if (log_.in_modal) ++log_.ticks_in_modal;
    };
    OnLoad = [this] { log_.events.push_back("load"); };
    OnUnload = [this](int& cancel) {
      log_.events.push_back("unload");
      if (keep_) cancel = 1;
    };
  }
  bool keep_ = false;

 private:
  Log& log_;
};

class FormsRuntime : public ::testing::Test {
 protected:
  void StartDemo() {
    h.Dir().Write("alpha.txt", "a");
    h.Dir().Write("Beta.TXT", "b");
    h.Dir().Write("gamma.dat", "c");
    h.Start([this] {
      form = std::make_unique<DemoForm>(log);
      form->Show();
      return Runtime::Get().Run();
    });
  }
  Control& C(const std::string& n, int i = -1) { return h.Ctl("Demo", n, i); }
  Harness h;
  Log log;
  std::unique_ptr<DemoForm> form;
};

TEST_F(FormsRuntime, DrawsTheWindowAndItsControls) {
  StartDemo();
  EXPECT_TRUE(h.ScreenHas("Demo"));
  EXPECT_TRUE(h.ScreenHas("File"));
  EXPECT_TRUE(h.ScreenHas("Name:"));
  EXPECT_TRUE(h.ScreenHas("second line"));
  EXPECT_TRUE(h.ScreenHas("[ ] Logging"));
  EXPECT_TRUE(h.ScreenHas("Dial"));
  EXPECT_TRUE(h.ScreenHas("alpha.txt"));
  EXPECT_EQ(log.events.front(), "load");
  // The focus starts on the first control that takes it.
  EXPECT_TRUE(C("NameTxt").HasFocus());
}

TEST_F(FormsRuntime, TextBoxEditingSelectionAndKeyPressHandlers) {
  StartDemo();
  h.Type("ab#c%");
  EXPECT_EQ(C("NameTxt").Text(), "abc&");
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyRight, forms::kShift);
  h.Key(forms::kKeyRight, forms::kShift);
  EXPECT_EQ(C("NameTxt").SelStart(), 0);
  EXPECT_EQ(C("NameTxt").SelLength(), 2);
  h.Type("X");
  EXPECT_EQ(C("NameTxt").Text(), "Xc&");
  h.Key(forms::kKeyBack, 0, 8);
  EXPECT_EQ(C("NameTxt").Text(), "c&");
  // MaxLength holds typing.
  h.Type(std::string(30, 'z'));
  EXPECT_EQ(C("NameTxt").Text().size(), 25u);
  EXPECT_GT(h.Beeps(), 0);
}

TEST_F(FormsRuntime, TabOrderEnterAndEscape) {
  StartDemo();
  h.Tab();
  EXPECT_TRUE(C("MultiTxt").HasFocus());
  h.Type("one");
  h.Enter();  // a multi-line box takes Enter as a line break
  h.Type("two");
  EXPECT_EQ(C("MultiTxt").Text(), "one\r\ntwo");
  h.Tab(true);
  EXPECT_TRUE(C("NameTxt").HasFocus());
  h.Enter();  // the default button
  h.Esc();    // the cancel button
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "ok"), 1);
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "cancel"), 1);
}

TEST_F(FormsRuntime, AccessKeysChecksAndOptions) {
  StartDemo();
  h.Alt('L');
  EXPECT_EQ(C("LogItOpt").Value(), 1);
  h.Alt('P');
  EXPECT_EQ(C("DialOpt", 1).Value(), 1);
  h.Alt('T');
  EXPECT_EQ(C("DialOpt", 0).Value(), 1);
  EXPECT_EQ(C("DialOpt", 1).Value(), 0);
  h.Key(forms::kKeyDown);
  EXPECT_EQ(C("DialOpt", 1).Value(), 1);
  h.Alt('N');  // a label's access key moves to the next control
  EXPECT_TRUE(C("NameTxt").HasFocus());
  h.ClickControl("Demo", "LogItOpt");
  EXPECT_EQ(C("LogItOpt").Value(), 0);
}

TEST_F(FormsRuntime, SortedListFirstLetterAndMouse) {
  StartDemo();
  Control& list = C("List1");
  // Filling at once and item by item sort the same way; item data follows.
  list.SetItems({"Smith", "adams", "Brown", "Miller", "Baker", "brown"}, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(list.List(0), "adams");
  EXPECT_EQ(list.List(1), "Baker");
  EXPECT_EQ(list.ItemData(2), 3);  // "Brown" before the equal "brown"
  EXPECT_EQ(list.ItemData(3), 6);
  list.AddItem("Carter");
  EXPECT_EQ(list.List(4), "Carter");
  list.SetFocus();
  h.Type("b");
  EXPECT_EQ(list.ListIndex(), 1);
  h.Type("b");
  EXPECT_EQ(list.ListIndex(), 2);
  h.Type("s");
  EXPECT_EQ(list.Text(), "Smith");
  h.Key(forms::kKeyHome);
  EXPECT_EQ(list.ListIndex(), 0);
  h.Key(forms::kKeyEnd);
  EXPECT_EQ(list.ListIndex(), 6);
  h.Key(forms::kKeyPageUp);
  EXPECT_EQ(list.ListIndex(), 1);
  // A double click on the top row selects it and fires DblClick.
  h.DoubleClick(list.ScreenLeft() + 1, list.ScreenTop());
  EXPECT_EQ(list.ListIndex(), list.TopIndex());
  EXPECT_EQ(log.events.back(), "dblclick");
  // The file list shows the files of the pattern, without regard to case.
  Control& files = C("File1");
  files.SetPattern("*.txt");
  ASSERT_EQ(files.ListCount(), 2);
  EXPECT_EQ(files.List(0), "alpha.txt");
  EXPECT_EQ(files.List(1), "Beta.TXT");
  // The drop-down list of a combo box: opened by mouse, chosen by mouse.
  Control& combo = C("Combo1");
  h.Click(combo.ScreenLeft() + combo.Width() - 1, combo.ScreenTop());
  EXPECT_TRUE(combo.DroppedDown());
  EXPECT_TRUE(h.ScreenHas("COM2:"));
  h.Click(combo.ScreenLeft() + 1, combo.ScreenTop() + 2);
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(combo.Text(), "COM2:");
  EXPECT_EQ(C("Drive1").Drive(), "/");
}

TEST_F(FormsRuntime, MenusByMouseAltF10AndShortcuts) {
  StartDemo();
  h.Ctrl('O');
  EXPECT_EQ(log.events.back(), "open");
  h.F10();
  EXPECT_TRUE(Runtime::Get().MenuOpen());
  h.Key(forms::kKeyDown);
  EXPECT_TRUE(h.ScreenHas("Open"));
  EXPECT_TRUE(h.ScreenHas("Ctrl+O"));
  h.Type("m");  // the submenu by its access key
  h.Type("d");
  EXPECT_EQ(log.events.back(), "deep");
  EXPECT_FALSE(Runtime::Get().MenuOpen());
  h.Alt('F');
  h.Type("f");  // a disabled item does nothing
  EXPECT_NE(log.events.back(), "off");
  h.Esc();
  h.Esc();
  EXPECT_FALSE(Runtime::Get().MenuOpen());
  // The menu bar by mouse: "Help" stands after " File ".
  int bar_y = form->Top() + 1;
  int help_x = form->Left() + 1 + 1 + 6 + 1;
  h.Click(help_x, bar_y);
  EXPECT_TRUE(h.ScreenHas("About"));
  h.Click(help_x + 2, bar_y + 2);
  EXPECT_EQ(log.events.back(), "about");
}

TEST_F(FormsRuntime, TimerKeepsFiringDuringAModalBoxOverTheWindow) {
  StartDemo();
  h.AdvanceSeconds(3);
  EXPECT_EQ(log.ticks, 3);
  h.ClickControl("Demo", "ModalBut");
  ASSERT_TRUE(log.in_modal);
  EXPECT_TRUE(h.ScreenHas("Hello"));
  // Keys go to the modal box, clicks on the window below are refused.
  int beeps = h.Beeps();
  h.ClickControl("Demo", "OkBut");
  EXPECT_EQ(h.Beeps(), beeps + 1);
  h.AdvanceSeconds(5);
  EXPECT_EQ(log.ticks_in_modal, 5);
  h.Esc();
  EXPECT_FALSE(log.in_modal);
  EXPECT_EQ(log.modal_result, 2);
  EXPECT_FALSE(h.ScreenHas("Hello"));
  // A timer late by many intervals fires once, not in a burst.
  int before = log.ticks;
  h.Clock().Advance(std::chrono::seconds(10));
  h.Key(forms::kKeyF12);  // any input wakes the loop
  EXPECT_EQ(log.ticks, before + 1);
}

TEST_F(FormsRuntime, UnloadWithCancelAndReloadFromDesign) {
  StartDemo();
  h.Type("abc");
  form->keep_ = true;
  h.Click(form->Left() + 2, form->Top());  // the control box
  EXPECT_TRUE(form->Loaded());
  form->keep_ = false;
  h.Click(form->Left() + 2, form->Top());
  EXPECT_FALSE(form->Loaded());
  EXPECT_FALSE(h.ScreenHas("Demo"));
}

}  // namespace
