// The main window `Phone`: key pad, displays, status lines, clock and the
// menu tree from which every function of the program is reached.
#include "app/phone.h"

#include <memory>

#include "app/aboutbox.h"
#include "app/telvox.h"
#include "app/version.h"
#include "books/bookfile.h"
#include "books/namelist.h"
#include "common/callstate.h"
#include "common/commands.h"
#include "common/lifecycle.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "dialer/dialer.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/text.h"

namespace app {

namespace {

std::unique_ptr<PhoneForm>& Slot() {
  static std::unique_ptr<PhoneForm> phone;
  if (!phone) {
    phone = std::make_unique<PhoneForm>();
    common::SetMainWindow(phone.get());
  }
  return phone;
}

constexpr int kWindowWidth = 64;
constexpr int kWindowHeight = 20;

struct MenuDesign {
  const char* name;
  const char* caption;
  std::vector<MenuDesign> items;
};

// The menu tree; items without sub-items are commands.
const std::vector<MenuDesign>& MenuTree() {
  static const std::vector<MenuDesign> tree = {
      {"FileMenu",
       "&File",
       {
           {"Other",
            "Oth&er",
            {
                {"PasswordMenu", "&Password", {{"SetPwMenu", "&Set", {}}, {"ClrPwMenu", "&Clear", {}}}},
                {"OptionsMenu", "Telvox &Options", {}},
                {"sepreg", "-", {}},
                {"MenuControlPanel", "Control &Panel\tCtrl+P", {}},
                {"sepcn", "-", {}},
                {"DosShell", "MS-DOS &Shell\tCtrl+S", {}},
                {"sepsh", "-", {}},
                {"ClockMenu", "&Alarm Clock\tCtrl+A", {}},
                {"MenuCalc", "Calculato&r\tCtrl+C", {}},
                {"MenuScrSaver", "Screen Sa&ver\tCtrl+V", {}},
            }},
           {"sepot", "-", {}},
           {"AddNameMenu", "&Add Name", {{"Bk1AddMenu", "Book&1", {}}, {"Bk2AddMenu", "Book&2", {}}}},
           {"DeleteNameMenu", "&Delete Name", {{"Bk1DelMenu", "Book&1", {}}, {"Bk2DelMenu", "Book&2", {}}}},
           {"AddrBkMenu", "&View Addr Book", {{"AddrBk1Menu", "Book&1", {}}, {"AddrBk2Menu", "Book&2", {}}}},
           {"PrintAddrBkMenu",
            "Print Addr &Book",
            {{"PrntAddrBk1Menu", "Book&1", {}}, {"PrntAddrBk2Menu", "Book&2", {}}}},
           {"seppr", "-", {}},
           {"PhoneLogsMenu",
            "View &Phone Logs",
            {{"LogsBk1Menu", "Book&1", {}}, {"LogsBk2Menu", "Book&2", {}}}},
           {"PhoneUtilsMenu",
            "Phone Logs &Utils",
            {
                {"PrntLg1Menu", "Print Log&1", {}},
                {"PrntLg2Menu", "Print Log&2", {}},
                {"SvLg1Menu", "&Save Log1", {}},
                {"SvLg2Menu", "S&ave Log2", {}},
                {"DelLg1Menu", "&Delete Log1", {}},
                {"DelLg2Menu", "D&elete Log2", {}},
            }},
           {"JobCodeMenu", "&Job Codes", {{"JobCodeAddMenu", "&Add", {}}, {"JobCodeDelMenu", "&Delete", {}}}},
           {"sepdel", "-", {}},
           {"ComPortMenu", "&Com Port Setup", {}},
           {"SystimeMenu", "Change System &Time", {}},
           {"sepOp", "-", {}},
           {"ExitMenu", "E&xit Telvox", {}},
       }},
      {"Bk1Menu", "Book&1", {}},
      {"Bk2Menu", "Book&2", {}},
      {"NotesMenu", "&Notes", {}},
      {"EditorMenu", "&Editor", {}},
      {"HelpMenu",
       "&Help",
       {
           {"HlpSpeedKeys", "Speed &Keys", {}},
           {"HlpNavigate", "&Navigate Windows", {}},
           {"sepn", "-", {}},
           {"HlpOverviewMenu", "&Overview", {}},
           {"HlpGetStarted", "&Getting Started", {}},
           {"HlpDisclaimer", "&Disclaimer", {}},
           {"sephelp", "-", {}},
           {"HlpSpecFeatures",
            "&Special Features",
            {
                {"HlpAlarm", "&Alarm Clock", {}},
                {"HlpCalculator", "&Calculator", {}},
                {"HlpControlp", "Control &Panel", {}},
                {"HlpEditor", "&Editor", {}},
                {"HelpSpeller", "Spell Chec&ker", {}},
                {"HlpDosShell", "MS-DOS &Shell", {}},
                {"HelpScrSaver", "Screen Sa&ver", {}},
            }},
           {"seped", "-", {}},
           {"HlpReadMe", "Read&Me", {}},
           {"sepre", "-", {}},
           {"HlpMyHelp", "M&yHelp", {}},
           {"sepreadme", "-", {}},
           {"HlpAboutMenu", "&About Telvox ....", {}},
       }},
  };
  return tree;
}

void AddMenus(forms::MenuItem& parent, const std::vector<MenuDesign>& items) {
  for (const MenuDesign& design : items) {
    forms::MenuItem& item = parent.Add(design.name, design.caption);
    if (!design.items.empty()) {
      AddMenus(item, design.items);
      continue;
    }
    if (item.IsSeparator()) continue;
    const std::string name = design.name;
    if (name == "ExitMenu") {
      item.OnClick = [] { LeaveByExit(); };
    } else if (name == "HlpAboutMenu") {
      item.OnClick = [] { AboutBox().Show(true); };
    } else {
      item.OnClick = [name] { common::RunCommand(name); };
    }
  }
}

void ShowDateAndTime() {
  if (!Slot() || !Slot()->Loaded()) return;
  PhoneForm& phone = *Slot();
  const platform::DateTime now = platform::GetClock().Now();
  phone("DateWindow").SetCaption(platform::FormatDateTime(now, "ddd dd mmm yyyy"));
  phone("TimeWindow").SetCaption(platform::FormatDateTime(now, "ttttt"));
}

// The key pad: the caption of each element of `DialKey` and its cell
// (column and row from the pad's top left corner) and width.
struct KeyDesign {
  const char* caption;
  int column, row, width;
};
constexpr KeyDesign kKeys[17] = {
    {"0", 8, 3, 7},       {"1", 0, 0, 7},         {"2", 8, 0, 7},       {"3", 16, 0, 7},
    {"4", 0, 1, 7},       {"5", 8, 1, 7},         {"6", 16, 1, 7},      {"7", 0, 2, 7},
    {"8", 8, 2, 7},       {"9", 16, 2, 7},        {"*", 0, 3, 7},       {"#", 16, 3, 7},
    {"&Clear", 0, 5, 11}, {"Command1", 0, 8, 11}, {"&Dial", 12, 5, 11}, {"&Start", 0, 6, 11},
    {"S&top", 12, 6, 11},
};

}  // namespace

PhoneForm::PhoneForm() : Form("Phone") {}

void PhoneForm::Build() {
  SetCaption("Telvox");
  SetBorderStyle(forms::kBorderFixed);
  // Minimized or maximized by the user (the title bar's buttons, Ctrl+F9,
  // Ctrl+F10, Ctrl+F5), so that coming back asks for the password.
  SetMinButton(true);
  SetMaxButton(true);
  Move(0, 0, kWindowWidth, kWindowHeight);

  // Displays and status lines on the left.
  using forms::Kind;
  Add(Kind::Label, "DateWindow", 1, 0, 20, 1);
  Add(Kind::Label, "TimeWindow", 40, 0, 20, 1).SetAlignment(forms::kAlignRight);
  Add(Kind::TextBox, "NameDisplay", 1, 2, 32, 1);
  forms::Control& number = Add(Kind::TextBox, "NumberDisplay", 1, 3, 32, 1);
  forms::Control& prev = Add(Kind::CommandButton, "PrevNameBut", 1, 5, 10, 1, "&Prev");
  forms::Control& next = Add(Kind::CommandButton, "NextNameBut", 13, 5, 10, 1, "Ne&xt");
  Add(Kind::Label, "Label3", 1, 7, 7, 1, " Timer");
  Add(Kind::Label, "ElapsedWindow", 9, 7, 10, 1);
  Add(Kind::Label, "CallStatus", 1, 9, 32, 1);
  Add(Kind::Label, "ModemStatus", 1, 10, 32, 1);
  Add(Kind::Label, "PasswordStatus", 1, 11, 32, 1);
  Add(Kind::Label, "Label1", 1, 15, 60, 1, "Use mouse, F10 or Alt+letter for menu")
      .SetAlignment(forms::kAlignCenter);

  // The key pad on the right: 1 2 3 / 4 5 6 / 7 8 9 / * 0 #.
  for (int i = 0; i < 17; ++i) {
    const KeyDesign& k = kKeys[i];
    forms::Control& key =
        AddAt(Kind::CommandButton, "DialKey", i, 37 + k.column, 2 + k.row, k.width, 1, k.caption);
    key.OnClick = [i] {
      if (common::MainHooks().dial_key_click) common::MainHooks().dial_key_click(i);
    };
  }
  forms::Control& unused = (*this)("DialKey", 13);
  unused.SetVisible(false);
  unused.SetEnabled(false);
  (*this)("DialKey", 12).SetCancel(true);

  forms::Control& timer1 = Add(Kind::Timer, "Timer1");
  timer1.SetInterval(1000);
  timer1.OnTimer = [] {
    if (common::MainHooks().timer1)
      common::MainHooks().timer1();
    else
      ShowDateAndTime();
  };
  forms::Control& timer2 = Add(Kind::Timer, "Timer2");
  timer2.SetInterval(500);
  timer2.OnTimer = [] {
    if (common::MainHooks().timer2) common::MainHooks().timer2();
  };

  number.OnKeyPress = [](int& key) {
    if (common::MainHooks().number_key_press) common::MainHooks().number_key_press(key);
  };
  number.OnChange = [] {
    if (common::MainHooks().number_change) common::MainHooks().number_change();
  };
  prev.OnClick = [] {
    if (common::MainHooks().browse_step) common::MainHooks().browse_step(-1);
  };
  next.OnClick = [] {
    if (common::MainHooks().browse_step) common::MainHooks().browse_step(1);
  };

  AddMenus(Menu(), MenuTree());

  OnLoad = [this] {
    common::ResetIdle();
    forms::Runtime& rt = forms::Runtime::Get();
    SetLeft(platform::RoundHalves(rt.ScreenWidth() - Width()));
    SetTop(platform::RoundHalves(rt.ScreenHeight() - Height() - 2));
    SetCaption(kProgramName);
    (*this)("NumberDisplay").SetText("");
    (*this)("NameDisplay").SetText("");
    common::CallState& calloc = common::Call();
    calloc.TypedNumber.clear();
    (*this)("ElapsedWindow").SetCaption("00:00:00");
    calloc.TimingOn = calloc.DialActive = calloc.TimerActive = false;
    (*this)("CallStatus").SetCaption("No Call in Progress");
    if (books::GetSettings().no_modem == 0) calloc.PortOpen = false;
    (*this)("ModemStatus").SetCaption(dialer::ModemStatusText());
    ClearMainWindow();
    // Undo the splash.
    AboutForm& about = AboutBox();
    if (about.Loaded()) {
      about("Cmd_OK").SetVisible(true);
      about("Cmd_OK").SetEnabled(true);
      about.Unload();
    }
    rt.SetMousePointer(forms::MousePointer::Default);
    ClosingFlag() = false;
    ShowDateAndTime();
    ColourMainWindow();
  };

  OnUnload = [](int& cancel) {
    forms::Runtime& rt = forms::Runtime::Get();
    if (common::CallRunning()) {
      common::TimerRunningMessage();
      cancel = 1;
      rt.SetMousePointer(forms::MousePointer::Default);
      return;
    }
    rt.SetMousePointer(forms::MousePointer::Busy);
    cancel = 0;
    if (!common::CloseWindowsAtExit()) {
      // A window kept unsaved work open: the main window stays too.
      cancel = 1;
      rt.SetMousePointer(forms::MousePointer::Default);
      return;
    }
    ClosingFlag() = true;
    ShutdownRoutine();
    books::CloseBook();
    rt.End(0);
  };

  OnResize = [] {
    if (ClosingFlag()) {
      if (!common::CloseWindowsAtExit()) return;
      ShutdownRoutine();
      forms::Runtime::Get().End(0);
    }
    if (common::MainHooks().password_check) common::MainHooks().password_check();
  };
}

PhoneForm& Phone() { return *Slot(); }

void ResetPhone() {
  Slot() = std::make_unique<PhoneForm>();
  common::SetMainWindow(Slot().get());
}

forms::Control& PhoneForm::NameDisplay() { return (*this)("NameDisplay"); }
forms::Control& PhoneForm::NumberDisplay() { return (*this)("NumberDisplay"); }
forms::Control& PhoneForm::PadKey(int index) { return (*this)("DialKey", index); }
forms::Control& PhoneForm::PrevButton() { return (*this)("PrevNameBut"); }
forms::Control& PhoneForm::NextButton() { return (*this)("NextNameBut"); }
forms::Control& PhoneForm::ElapsedWindow() { return (*this)("ElapsedWindow"); }
forms::Control& PhoneForm::CallStatus() { return (*this)("CallStatus"); }
forms::Control& PhoneForm::ModemStatus() { return (*this)("ModemStatus"); }
forms::Control& PhoneForm::PasswordStatus() { return (*this)("PasswordStatus"); }
forms::Control& PhoneForm::DateWindow() { return (*this)("DateWindow"); }
forms::Control& PhoneForm::TimeWindow() { return (*this)("TimeWindow"); }
void PhoneForm::Clear() { ClearMainWindow(); }
void PhoneForm::Colour() { ColourMainWindow(); }

void ClearMainWindow() {
  PhoneForm& phone = Phone();
  phone("NameDisplay").SetText("");
  common::Call().TypedNumber.clear();
  phone("NumberDisplay").SetText("");
  phone("PrevNameBut").SetVisible(false);
  phone("NextNameBut").SetVisible(false);
  phone("DialKey", 12).SetVisible(false);
  phone("DialKey", 14).SetVisible(false);
  books::EntryShown() = false;
}

void ColourMainWindow() {
  if (!Slot() || !Slot()->Loaded()) return;  // the window colours itself when it loads
  PhoneForm& phone = *Slot();
  const int back = common::SchemeBack(), text = common::SchemeText();
  phone.SetBackColor(back);
  phone.SetForeColor(text);
  for (forms::Control* key : phone.Array("DialKey")) key->SetBackColor(back);
  for (const char* name :
       {"Label1", "Label3", "PrevNameBut", "NextNameBut", "NameDisplay", "NumberDisplay", "ElapsedWindow",
        "CallStatus", "ModemStatus", "PasswordStatus", "DateWindow", "TimeWindow"}) {
    phone(name).SetBackColor(back);
  }
  for (const char* name : {"Label1", "NameDisplay", "NumberDisplay", "ElapsedWindow", "CallStatus",
                           "ModemStatus", "PasswordStatus", "DateWindow"}) {
    phone(name).SetForeColor(text);
  }
  phone("Label3").SetForeColor(common::LabelColour());
  phone("TimeWindow").SetForeColor(10);
  phone.Refresh();
}

}  // namespace app
