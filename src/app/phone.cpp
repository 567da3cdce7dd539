// The main window `Phone`: key pad, displays, status lines, clock and the
// menu tree from which every function of the program is reached.
#include "app/phone.h"

#include "app/aboutbox.h"
#include "app/telvox.h"
#include "app/version.h"
#include "books/namelist.h"
#include "common/callstate.h"
#include "common/commands.h"
#include "common/lifecycle.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "dialer/dialer.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/text.h"

namespace app {

namespace {

// Whatever Build places has to fit in this width: the right key column ends before 37 + 16 + 7 =
// 60, and the 60-wide lines that start at column 1 end before 61.
constexpr int kWindowWidth = 64;
constexpr int kWindowHeight = 20;
constexpr int kLightGreen = 10;

using common::Command;

// One node of the menu tree. AddMenus looks at the sub-items first, so a command given to a node
// that also has sub-items would not be bound.
struct MenuDesign {
  const char* name;
  const char* caption;
  std::vector<MenuDesign> items;
  std::optional<Command> command = std::nullopt;  // items without sub-items run one; separators none
};

// The menu tree; items without sub-items are commands.
const std::vector<MenuDesign>& MenuTree() {
  // Built on the first call and kept for the rest of the run, so building the window again reads
  // the same tree.
  static const std::vector<MenuDesign> tree = {
      {"FileMenu",
       "&File",
       {
           {"Other",
            "Oth&er",
            {
                {"PasswordMenu",
                 "&Password",
                 {{"SetPwMenu", "&Set", {}, Command::SetPassword},
                  {"ClrPwMenu", "&Clear", {}, Command::ClearPassword}}},
                {"OptionsMenu", "Telvox &Options", {}, Command::Options},
                {"sepreg", "-", {}},
                {"MenuControlPanel", "Control &Panel\tCtrl+P", {}, Command::ControlPanel},
                {"sepcn", "-", {}},
                {"DosShell", "MS-DOS &Shell\tCtrl+S", {}, Command::DosShell},
                {"sepsh", "-", {}},
                {"ClockMenu", "&Alarm Clock\tCtrl+A", {}, Command::AlarmClock},
                {"MenuCalc", "Calculato&r\tCtrl+C", {}, Command::Calculator},
                {"MenuScrSaver", "Screen Sa&ver\tCtrl+V", {}, Command::ScreenSaver},
            }},
           {"sepot", "-", {}},
           {"AddNameMenu",
            "&Add Name",
            {{"Bk1AddMenu", "Book&1", {}, Command::Bk1Add}, {"Bk2AddMenu", "Book&2", {}, Command::Bk2Add}}},
           {"DeleteNameMenu",
            "&Delete Name",
            {{"Bk1DelMenu", "Book&1", {}, Command::Bk1Delete},
             {"Bk2DelMenu", "Book&2", {}, Command::Bk2Delete}}},
           {"AddrBkMenu",
            "&View Addr Book",
            {{"AddrBk1Menu", "Book&1", {}, Command::ViewBook1},
             {"AddrBk2Menu", "Book&2", {}, Command::ViewBook2}}},
           {"PrintAddrBkMenu",
            "Print Addr &Book",
            {{"PrntAddrBk1Menu", "Book&1", {}, Command::PrintBook1},
             {"PrntAddrBk2Menu", "Book&2", {}, Command::PrintBook2}}},
           {"seppr", "-", {}},
           {"PhoneLogsMenu",
            "View &Phone Logs",
            {{"LogsBk1Menu", "Book&1", {}, Command::ViewLog1},
             {"LogsBk2Menu", "Book&2", {}, Command::ViewLog2}}},
           {"PhoneUtilsMenu",
            "Phone Logs &Utils",
            {
                {"PrntLg1Menu", "Print Log&1", {}, Command::PrintLog1},
                {"PrntLg2Menu", "Print Log&2", {}, Command::PrintLog2},
                {"SvLg1Menu", "&Save Log1", {}, Command::SaveLog1},
                {"SvLg2Menu", "S&ave Log2", {}, Command::SaveLog2},
                {"DelLg1Menu", "&Delete Log1", {}, Command::DeleteLog1},
                {"DelLg2Menu", "D&elete Log2", {}, Command::DeleteLog2},
            }},
           {"JobCodeMenu",
            "&Job Codes",
            {{"JobCodeAddMenu", "&Add", {}, Command::JobCodeAdd},
             {"JobCodeDelMenu", "&Delete", {}, Command::JobCodeDelete}}},
           {"sepdel", "-", {}},
           {"ComPortMenu", "&Com Port Setup", {}, Command::ComPortSetup},
           {"SystimeMenu", "Change System &Time", {}, Command::SystemTime},
           {"sepOp", "-", {}},
           {"ExitMenu", "E&xit Telvox", {}, Command::Exit},
       }},
      {"Bk1Menu", "Book&1", {}, Command::Book1},
      {"Bk2Menu", "Book&2", {}, Command::Book2},
      {"NotesMenu", "&Notes", {}, Command::Notes},
      {"EditorMenu", "&Editor", {}, Command::Editor},
      {"HelpMenu",
       "&Help",
       {
           {"HlpSpeedKeys", "Speed &Keys", {}, Command::HelpSpeedKeys},
           {"HlpNavigate", "&Navigate Windows", {}, Command::HelpNavigate},
           {"sepn", "-", {}},
           {"HlpOverviewMenu", "&Overview", {}, Command::HelpOverview},
           {"HlpGetStarted", "&Getting Started", {}, Command::HelpGetStarted},
           {"HlpDisclaimer", "&Disclaimer", {}, Command::HelpDisclaimer},
           {"sephelp", "-", {}},
           {"HlpSpecFeatures",
            "&Special Features",
            {
                {"HlpAlarm", "&Alarm Clock", {}, Command::HelpAlarm},
                {"HlpCalculator", "&Calculator", {}, Command::HelpCalculator},
                {"HlpControlp", "Control &Panel", {}, Command::HelpControlPanel},
                {"HlpEditor", "&Editor", {}, Command::HelpEditor},
                {"HelpSpeller", "Spell Chec&ker", {}, Command::HelpSpeller},
                {"HlpDosShell", "MS-DOS &Shell", {}, Command::HelpDosShell},
                {"HelpScrSaver", "Screen Sa&ver", {}, Command::HelpScreenSaver},
            }},
           {"seped", "-", {}},
           {"HlpReadMe", "Read&Me", {}, Command::HelpReadMe},
           {"sepre", "-", {}},
           {"HlpMyHelp", "M&yHelp", {}, Command::HelpMyHelp},
           {"sepreadme", "-", {}},
           {"HlpAboutMenu", "&About Telvox ....", {}, Command::About},
       }},
  };
  return tree;
}

// Builds the menus of a design; each command item runs its command from
// the session's table and is remembered with it.
void AddMenus(common::Session& session, forms::MenuItem& parent, const std::vector<MenuDesign>& items,
              std::map<const forms::MenuItem*, Command>& commands) {
  // Walks the tree depth first, adding the items in the order of the design. The address of each
  // command item becomes its key in the map, so the map is good only as long as the menu keeps its
  // items where they are.
  for (const MenuDesign& design : items) {
    forms::MenuItem& item = parent.Add(design.name, design.caption);
    if (!design.items.empty()) {
      // A node with sub-items gets no click handler and no entry in the map, which is why
      // CommandOf finds nothing for it.
      AddMenus(session, item, design.items, commands);
      continue;
    }
    if (item.IsSeparator() || !design.command) continue;
    const Command command = *design.command;
    commands[&item] = command;
    // The handler outlives this call, so it takes the session as a pointer and the command as a
    // copy.
    common::Session* s = &session;
    // The table is consulted at the click, not here, so a command registered after the window was
    // built is still found.
    item.OnClick = [s, command] { s->commands.Run(command); };
  }
}

// The key pad: the caption of each element of `DialKey` and its cell
// (column and row from the pad's top left corner) and width.
struct KeyDesign {
  // Column and row are offsets that Build adds to the pad's corner, so the whole pad can be moved
  // there without touching the table.
  const char* caption;
  int column, row, width;
};
// The position in this table is the key's index in DialKey and the number handed to the click
// hook: 0 to 9 are the digits themselves, 10 is the star, 11 the hash sign and 16 Stop. Reordering
// the rows would change what a click reports.
constexpr KeyDesign kKeys[17] = {
    {"0", 8, 3, 7},       {"1", 0, 0, 7},         {"2", 8, 0, 7},       {"3", 16, 0, 7},
    {"4", 0, 1, 7},       {"5", 8, 1, 7},         {"6", 16, 1, 7},      {"7", 0, 2, 7},
    {"8", 8, 2, 7},       {"9", 16, 2, 7},        {"*", 0, 3, 7},       {"#", 16, 3, 7},
    {"&Clear", 0, 5, 11}, {"Command1", 0, 8, 11}, {"&Dial", 12, 5, 11}, {"&Start", 0, 6, 11},
    {"S&top", 12, 6, 11},
};

}  // namespace

PhoneForm::PhoneForm(common::Session& session) : Form("Phone"), session_(session) { session.SetMain(this); }

PhoneForm::~PhoneForm() {
  // Another window may have become the session's main window since; only this one's own
  // registration is taken back.
  if (session_.HasMain() && &session_.Main() == this) session_.SetMain(nullptr);
}

void PhoneForm::ShowDateAndTime() {
  // The labels do not exist until Build has run, so before loading there is nothing to write to.
  if (!Loaded()) return;
  const platform::DateTime now = platform::GetClock().Now();
  date_window_->SetCaption(platform::FormatDateTime(now, "ddd dd mmm yyyy"));
  time_window_->SetCaption(platform::FormatDateTime(now, "ttttt"));
}

// Adds the controls and keeps pointers to those used later, then binds the events. The handlers
// mostly pass on to the session's hooks, so the window itself knows little of dialing or browsing.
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
  date_window_ = &Add(Kind::Label, "DateWindow", 1, 0, 20, 1);
  time_window_ = &Add(Kind::Label, "TimeWindow", 40, 0, 20, 1);
  time_window_->SetAlignment(forms::kAlignRight);
  name_display_ = &Add(Kind::TextBox, "NameDisplay", 1, 2, 32, 1);
  forms::Control& number = Add(Kind::TextBox, "NumberDisplay", 1, 3, 32, 1);
  number_display_ = &number;
  forms::Control& prev = Add(Kind::CommandButton, "PrevNameBut", 1, 5, 10, 1, "&Prev");
  forms::Control& next = Add(Kind::CommandButton, "NextNameBut", 13, 5, 10, 1, "Ne&xt");
  prev_button_ = &prev;
  next_button_ = &next;
  label3_ = &Add(Kind::Label, "Label3", 1, 7, 7, 1, " Timer");
  elapsed_window_ = &Add(Kind::Label, "ElapsedWindow", 9, 7, 10, 1);
  call_status_ = &Add(Kind::Label, "CallStatus", 1, 9, 32, 1);
  modem_status_ = &Add(Kind::Label, "ModemStatus", 1, 10, 32, 1);
  password_status_ = &Add(Kind::Label, "PasswordStatus", 1, 11, 32, 1);
  // Missed calls, when a line reports its callers.
  line_status_ = &Add(Kind::Label, "LineStatus", 1, 13, 60, 1);
  label1_ = &Add(Kind::Label, "Label1", 1, 15, 60, 1, "Use mouse, F10 or Alt+letter for menu");
  label1_->SetAlignment(forms::kAlignCenter);

  // Held by reference and tested at each event: a module may set its hook after the window is
  // built, and an event whose hook is empty does no harm. The handlers below keep this reference,
  // so the session must outlive the window.
  common::MainWindowHooks& hooks = session_.main_hooks;
  // The key pad on the right: 1 2 3 / 4 5 6 / 7 8 9 / * 0 #.
  for (int i = 0; i < 17; ++i) {
    const KeyDesign& k = kKeys[i];
    // The pad's corner is column 37, row 2. The hash key at offset 16, 3 therefore lands at column
    // 53, row 5.
    forms::Control& key =
        AddAt(Kind::CommandButton, "DialKey", i, 37 + k.column, 2 + k.row, k.width, 1, k.caption);
    keys_[static_cast<std::size_t>(i)] = &key;
    // The index is captured by value, as the loop variable is gone by the time a key is clicked.
    key.OnClick = [&hooks, i] {
      if (hooks.dial_key_click) hooks.dial_key_click(i);
    };
  }
  // Hidden and disabled but still created, so that the keys after it keep their indexes and keys_
  // has no null entry.
  forms::Control& unused = *keys_[common::kPadUnused];
  unused.SetVisible(false);
  unused.SetEnabled(false);
  keys_[common::kPadClear]->SetCancel(true);

  forms::Control& timer1 = Add(Kind::Timer, "Timer1");
  timer1.SetInterval(1000);
  // A timer1 hook takes the place of the clock update, so a module that sets it has to keep the
  // date and time current itself.
  timer1.OnTimer = [this, &hooks] {
    if (hooks.timer1)
      hooks.timer1();
    else
      ShowDateAndTime();
  };
  forms::Control& timer2 = Add(Kind::Timer, "Timer2");
  timer2.SetInterval(500);
  timer2.OnTimer = [&hooks] {
    if (hooks.timer2) hooks.timer2();
  };

  // The key goes on by reference, so the hook can change it as well as read it.
  number.OnKeyPress = [&hooks](int& key) {
    if (hooks.number_key_press) hooks.number_key_press(key);
  };
  number.OnChange = [&hooks] {
    if (hooks.number_change) hooks.number_change();
  };
  // The two buttons share one hook and differ in the step alone: -1 for Prev, 1 for Next.
  prev.OnClick = [&hooks] {
    if (hooks.browse_step) hooks.browse_step(-1);
  };
  next.OnClick = [&hooks] {
    if (hooks.browse_step) hooks.browse_step(1);
  };

  // The map is keyed by item addresses, so entries of an earlier Build must not stay beside the
  // new ones.
  commands_.clear();
  AddMenus(session_, Menu(), MenuTree(), commands_);

  // Brings the displays, the call state and the closing flag to their starting values, so that a
  // window loaded again shows nothing of its earlier use. The colours come last, once the contents
  // are set.
  OnLoad = [this] {
    common::ResetIdle();
    forms::Runtime& rt = forms::Runtime::Get();
    SetLeft(platform::RoundHalves(rt.ScreenWidth() - Width()));
    // Two rows are taken off the free height before it is halved, which sets the window a row
    // above the true middle. On 25 rows that leaves 25 - 20 - 2 = 3 to halve.
    SetTop(platform::RoundHalves(rt.ScreenHeight() - Height() - 2));
    SetCaption(kProgramName);
    number_display_->SetText("");
    name_display_->SetText("");
    // A reference to the session's own call state, so the assignments below are seen by the other
    // modules.
    common::CallState& calloc = session_.call;
    elapsed_window_->SetCaption("00:00:00");
    calloc.TimingOn = calloc.DialActive = calloc.TimerActive = false;
    call_status_->SetCaption("No Call in Progress");
    // The port is marked closed only when a modem is configured; with no_modem set the flag is
    // left as it was.
    if (session_.settings.no_modem == 0) calloc.PortOpen = false;
    modem_status_->SetCaption(dialer::ModemStatusText(session_.settings));
    Clear();
    // Undo the splash.
    AboutForm& about = AboutBox(session_);
    // The box is loaded at this point only if a splash is up; without one there is nothing to end.
    if (about.Loaded()) about.EndSplash();
    rt.SetMousePointer(forms::MousePointer::Default);
    ClosingFlag(session_) = false;
    ShowDateAndTime();
    Colour();
  };

  // A nonzero cancel keeps the window open. The checks that can refuse come first, a running call
  // and then the other windows, and nothing is shut down until both have passed.
  OnUnload = [this](int& cancel) {
    forms::Runtime& rt = forms::Runtime::Get();
    if (common::CallRunning(session_)) {
      common::TimerRunningMessage(session_);
      cancel = 1;
      rt.SetMousePointer(forms::MousePointer::Default);
      return;
    }
    rt.SetMousePointer(forms::MousePointer::Busy);
    cancel = 0;
    // This may already have closed some windows when another one refuses; the refusal still stops
    // the exit.
    if (!session_.lifecycle.CloseWindowsAtExit()) {
      // A window kept unsaved work open: the main window stays too.
      cancel = 1;
      rt.SetMousePointer(forms::MousePointer::Default);
      return;
    }
    // Set only once no window objects: OnResize reads this flag as an exit under way, so a refused
    // exit must leave it clear.
    ClosingFlag(session_) = true;
    ShutdownRoutine(session_);
    session_.book.Close();
    rt.End(0);
  };

  OnResize = [this, &hooks] {
    // With an exit under way a resize carries it on instead of asking for the password. If a
    // window refuses to close, the handler returns before the password hook.
    if (ClosingFlag(session_)) {
      if (!session_.lifecycle.CloseWindowsAtExit()) return;
      ShutdownRoutine(session_);
      forms::Runtime::Get().End(0);
    }
    if (hooks.password_check) hooks.password_check();
  };
}

PhoneForm& Phone(common::Session& session) { return session.Get<PhoneForm>(); }

std::optional<common::Command> PhoneForm::CommandOf(const forms::MenuItem& item) const {
  // The lookup goes by the item's address, so it has to be the menu's own item; a copy would not
  // be found.
  const auto it = commands_.find(&item);
  if (it == commands_.end()) return std::nullopt;
  return it->second;
}

// The parameter refers to the member itself, not to a copy of its value. On the first use the
// member is still null, and Load runs Build, which sets it; a pointer passed by value would stay
// null.
forms::Control& PhoneForm::Reach(forms::Control* const& control) {
  Load();
  return *control;
}

forms::Control& PhoneForm::NameDisplay() { return Reach(name_display_); }
forms::Control& PhoneForm::NumberDisplay() { return Reach(number_display_); }
forms::Control& PhoneForm::PadKey(int index) {
  // Loaded before the index is used, since Build fills keys_. Valid indexes are 0 to 16; -1 or 17
  // throws.
  Load();
  if (index < 0 || index >= static_cast<int>(keys_.size()))
    throw forms::FormsError("The key pad has no key " + std::to_string(index) + ".");
  return *keys_[static_cast<std::size_t>(index)];
}
forms::Control& PhoneForm::PrevButton() { return Reach(prev_button_); }
forms::Control& PhoneForm::NextButton() { return Reach(next_button_); }
forms::Control& PhoneForm::ElapsedWindow() { return Reach(elapsed_window_); }
forms::Control& PhoneForm::CallStatus() { return Reach(call_status_); }
forms::Control& PhoneForm::ModemStatus() { return Reach(modem_status_); }
forms::Control& PhoneForm::PasswordStatus() { return Reach(password_status_); }
forms::Control* PhoneForm::LineStatus() { return &Reach(line_status_); }
forms::Control& PhoneForm::DateWindow() { return Reach(date_window_); }
forms::Control& PhoneForm::TimeWindow() { return Reach(time_window_); }

// Goes through the accessors, so calling it on an unloaded window loads it first, unlike Colour.
// Start and Stop stay as they are; just Clear and Dial are hidden on the pad.
void PhoneForm::Clear() {
  NameDisplay().SetText("");
  NumberDisplay().SetText("");
  PrevButton().SetVisible(false);
  NextButton().SetVisible(false);
  PadKey(common::kPadClear).SetVisible(false);
  PadKey(common::kPadDial).SetVisible(false);
  books::EntryShown(session_) = false;
}

void PhoneForm::Colour() {
  if (!Loaded()) return;  // the window colours itself when it loads
  const int back = common::SchemeBack(), text = common::SchemeText();
  SetBackColor(back);
  SetForeColor(text);
  // The keys take the background alone and keep their own text colour.
  for (forms::Control* key : keys_) key->SetBackColor(back);
  for (forms::Control* c :
       {label1_, label3_, prev_button_, next_button_, name_display_, number_display_, elapsed_window_,
        call_status_, modem_status_, password_status_, line_status_, date_window_, time_window_}) {
    c->SetBackColor(back);
  }
  // Shorter than the list above: the Prev and Next buttons keep their text colour, and the timer
  // label and the clock get colours of their own below.
  for (forms::Control* c : {label1_, name_display_, number_display_, elapsed_window_, call_status_,
                            modem_status_, password_status_, line_status_, date_window_}) {
    c->SetForeColor(text);
  }
  label3_->SetForeColor(common::LabelColour());
  // Fixed, whatever the scheme, so a scheme with the same background colour would hide the time.
  time_window_->SetForeColor(kLightGreen);
  Refresh();
}

}  // namespace app
