// The screen saver's settings window `Blnkscreenfrm` with the idle timer,
// and the saver display.
#include "system/blnkscr.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "bookdata/bookfile.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "forms/forms.h"
#include "help/help.h"
#include "platform/text.h"
#include "system/password.h"

namespace sys {

namespace {

const std::string kProgramName = "Telvox";
constexpr int kIdleInterval = 60000;  // ms: the idle count is in minutes
constexpr int kStepInterval = 1000;   // ms: the message moves one row a second
constexpr int kMaxMinutes = 9999;

std::string TrimLeft(const std::string& text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// A caption shows "&" only doubled.
std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

class BlnkscreenForm : public forms::Form {
 public:
  explicit BlnkscreenForm(common::Session& session) : forms::Form("Blnkscreenfrm"), session_(session) {}

  void Build() override {
    using forms::Kind;
    SetCaption("Screen Saver");
    SetBorderStyle(forms::kBorderDialog);
    Move(0, 0, 60, 7);
    // The boxes come first in the tab order, so the message box has the
    // focus when the window opens.
    forms::Control& text1 = Add(Kind::TextBox, "Text1", 14, 0, 42, 1);
    text1.SetMaxLength(78);
    forms::Control& text2 = Add(Kind::TextBox, "Text2", 14, 2, 7, 1);
    text2.SetMaxLength(6);
    forms::Control& active = Add(Kind::CheckBox, "Active", 26, 2, 12, 1, "&Active");
    forms::Control& ok = AddAt(Kind::CommandButton, "Command", 0, 6, 4, 12, 1, "&OK");
    ok.SetDefault(true);
    forms::Control& now = AddAt(Kind::CommandButton, "Command", 1, 23, 4, 12, 1, "No&w ");
    forms::Control& help = AddAt(Kind::CommandButton, "Command", 2, 40, 4, 12, 1, "&Help");
    forms::Control& msg = Add(Kind::CommandButton, "Msg", 1, 0, 12, 1, "&Message:");
    forms::Control& min = Add(Kind::CommandButton, "Min", 1, 2, 12, 1, "Mi&nutes:");
    forms::Control& timer = Add(Kind::Timer, "Timer1");
    timer.SetInterval(kIdleInterval);
    timer.SetEnabled(false);

    OnLoad = [this] {
      forms::Runtime& rt = forms::Runtime::Get();
      SetLeft((rt.ScreenWidth() - Width()) / 2);
      SetTop((rt.ScreenHeight() - Height()) / 2);
      Colour();
      common::ResetIdle();
    };
    // The window stays loaded for the whole run: closing it only puts it
    // away, as it was.
    OnUnload = [this](int& cancel) {
      cancel = 1;
      CloseUnchanged();
    };
    SetKeyPreview(true);
    OnKeyDown = [this](int& key, int shift) {
      if (key == forms::kKeyEscape && shift == 0) {
        key = 0;
        CloseUnchanged();
      }
    };

    text1.OnGotFocus = [this] { SelectAll("Text1"); };
    text2.OnGotFocus = [this] { SelectAll("Text2"); };
    msg.OnClick = [this] { SelectAll("Text1"); };
    min.OnClick = [this] { SelectAll("Text2"); };
    active.OnClick = [] { common::ResetIdle(); };
    ok.OnClick = [this] { Confirm(false); };
    now.OnClick = [this] { Confirm(true); };
    help.OnClick = [this] {
      common::ResetIdle();
      help::ShowHelp(session_, "Screen Saver", 3);
      (*this)("Command", 0).SetFocus();
    };
    timer.OnTimer = [this] { IdleTick(session_); };
  }

  void Colour() {
    common::ApplyScheme(*this);
    const int back = common::SchemeBack();
    for (const char* name : {"Msg", "Min"}) (*this)(name).SetBackColor(back);
    for (forms::Control* button : Array("Command")) button->SetBackColor(back);
  }

  void SelectAll(const std::string& name) {
    forms::Control& box = (*this)(name);
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    if (ActiveControl() != &box) box.SetFocus();
  }

  // What the window showed when it was opened, for closing it unchanged.
  std::string opened_message;
  int opened_active = 0;

  static void IdleTick(common::Session& session);

 private:
  void Confirm(bool now) {
    common::ResetIdle();
    const std::optional<int> minutes = ParseMinutes((*this)("Text2").Text());
    if (!minutes) {
      common::ShowMessage("The minutes must be a whole number from 1 to 9999.", common::kMsgOk, "");
      if (Loaded()) SelectAll("Text2");
      return;
    }
    SetTag(now ? "NOW" : "");
    session_.settings.screen_saver = SettingText(*minutes, (*this)("Active").Value() == 1);
    Hide();
  }

  void CloseUnchanged() {
    (*this)("Text1").SetText(opened_message);
    (*this)("Active").SetValue(opened_active);
    SetTag("");
    Hide();
  }

  common::Session& session_;
};

class SaverDisplayForm : public forms::Form {
 public:
  SaverDisplayForm() : forms::Form("SaverDisplay") {}

  void Build() override {
    using forms::Kind;
    SetBorderStyle(forms::kBorderNone);
    SetControlBox(false);
    SetBackColor(0);
    SetForeColor(7);
    forms::Control& message = Add(Kind::Label, "SaverMsg", 0, 0, 1, 1);
    message.SetBackColor(0);
    message.SetForeColor(7);
    message.SetWordWrap(false);
    message.SetVisible(false);
    forms::Control& timer = Add(Kind::Timer, "MoveTimer");
    timer.SetInterval(kStepInterval);
    timer.SetEnabled(false);
    timer.OnTimer = [this] { Step(); };
    forms::Control& end = Add(Kind::Timer, "EndTimer");
    end.SetInterval(1);
    end.SetEnabled(false);
    end.OnTimer = [this] { End(); };
    // Any key or click ends the display, and does nothing else.
    SetKeyPreview(true);
    OnKeyDown = [this](int& key, int) {
      key = 0;
      End();
    };
    OnMouseDown = [this](int, int, int, int) { End(); };
    message.OnMouseDown = [this](int, int, int, int) { End(); };
    Fit();
  }

  // The keys the run time keeps to itself while a modal window is open
  // (F10, Alt+letter, F6) never reach the window: seen by the activity
  // hook, they end the display a moment later.
  void EndSoon() { (*this)("EndTimer").SetEnabled(true); }

  void End() {
    (*this)("EndTimer").SetEnabled(false);
    Hide();
  }

  void Fit() {
    forms::Runtime& rt = forms::Runtime::Get();
    if (Left() != 0 || Top() != 0 || Width() != rt.ScreenWidth() || Height() != rt.ScreenHeight())
      Move(0, 0, rt.ScreenWidth(), rt.ScreenHeight());
  }

  // The message starts its walk down the screen.
  void Walk(const std::string& message) {
    message_ = message;
    row_ = 1;
    Step();
    (*this)("MoveTimer").SetEnabled(true);
  }

  // The screen only black, as while the password is asked.
  void Blank() {
    (*this)("MoveTimer").SetEnabled(false);
    (*this)("SaverMsg").SetVisible(false);
  }

 private:
  // One row down; from the last row it starts again at the top.
  void Step() {
    Fit();
    forms::Runtime& rt = forms::Runtime::Get();
    const std::string shown = DisplayMessage(message_, rt.ScreenWidth());
    row_ = row_ + 1 > WalkRows(rt.ScreenHeight()) ? 1 : row_ + 1;
    const int length = static_cast<int>(shown.size());
    forms::Control& label = (*this)("SaverMsg");
    label.SetCaption(Literal(shown));
    label.Move(MessageColumn(length, rt.ScreenWidth()) - 1, row_ - 1, length, 1);
    label.SetVisible(true);
  }

  std::string message_;
  int row_ = 1;
};

struct SaverState {
  explicit SaverState(common::Session& session) : window(session) {}
  BlnkscreenForm window;
  SaverDisplayForm display;
};

SaverState& S(common::Session& session) { return session.Get<SaverState>(); }

BlnkscreenForm& Window(common::Session& session) { return S(session).window; }

SaverDisplayForm& Display(common::Session& session) { return S(session).display; }

forms::Control& IdleTimer(common::Session& session) { return Window(session)("Timer1"); }

// The message of the window, the program name when it is blank.
std::string SaverMessage(common::Session& session) {
  forms::Control& box = Window(session)("Text1");
  if (TrimLeft(box.Text()).empty()) box.SetText(kProgramName);
  return box.Text();
}

void BlnkscreenForm::IdleTick(common::Session& session) {
  ++session.idle_count;
  if (session.idle_count >= IdleDelayMinutes(session.settings.screen_saver)) {
    common::ResetIdle();
    ScreenSaver(session, 1);
  }
}

// While the display walks, every key press and click is seen through the
// run time's activity hook (after the hook the program had).
class ActivityWatch {
 public:
  explicit ActivityWatch(std::function<void()> seen)
      : previous_(forms::Runtime::Get().activity_hook), seen_(std::move(seen)) {
    forms::Runtime::Get().activity_hook = [this] {
      if (previous_) previous_();
      seen_();
    };
  }
  ~ActivityWatch() { forms::Runtime::Get().activity_hook = previous_; }
  ActivityWatch(const ActivityWatch&) = delete;
  ActivityWatch& operator=(const ActivityWatch&) = delete;

 private:
  std::function<void()> previous_;
  std::function<void()> seen_;
};

// The saver display: a modal window of the event loop, so that the clock,
// the call timer, the modem's answers and the alarm go on while it shows,
// and no other window can be brought over it.
void RunDisplay(common::Session& session) {
  forms::Runtime& rt = forms::Runtime::Get();
  BlnkscreenForm& window = Window(session);
  window.Load();
  IdleTimer(session).SetEnabled(false);
  rt.CloseMenus();
  SaverDisplayForm& display = Display(session);
  display.Load();
  display.Fit();
  struct Done {
    SaverDisplayForm& display;
    ~Done() {
      display.Blank();
      display.End();
    }
  } done{display};
  for (;;) {
    display.Walk(SaverMessage(session));
    {
      ActivityWatch watch([&display] { display.EndSoon(); });
      display.Show(true);
    }
    // The screen stays black under the password question.
    display.End();
    display.Blank();
    display.Show(false);
    if (PasswordAtSaverEnd(session)) break;
  }
  common::ResetIdle();
  if (window("Active").Value() == 1) IdleTimer(session).SetEnabled(true);
}

// The settings window, modal.
void ShowSettings(common::Session& session) {
  BlnkscreenForm& window = Window(session);
  window.Load();
  SaverMessage(session);
  window.Colour();
  IdleTimer(session).SetEnabled(false);
  window.opened_message = window("Text1").Text();
  window.opened_active = window("Active").Value();
  window("Text2").SetText(std::to_string(IdleDelayMinutes(session.settings.screen_saver)));
  window.SetTag("");
  window.SelectAll("Text1");
  window.Show(true);
  SaverMessage(session);
  if (window("Active").Value() == 1) IdleTimer(session).SetEnabled(true);
  if (window.Tag() == "NOW") RunDisplay(session);
}

}  // namespace

std::optional<int> ParseMinutes(const std::string& text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(' ');
  const std::string digits = text.substr(start, end - start + 1);
  if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int minutes = std::stoi(digits);
  if (minutes < 1 || minutes > kMaxMinutes) return std::nullopt;
  return minutes;
}

bool SaverActive(const std::string& setting) { return platform::Val(setting) < 0; }

int IdleDelayMinutes(const std::string& setting) {
  const double magnitude = std::fabs(platform::Val(setting));
  if (!(magnitude >= 1)) return 1;
  if (magnitude >= kMaxMinutes) return kMaxMinutes;
  return static_cast<int>(std::ceil(magnitude));
}

std::string SettingText(int minutes, bool active) { return (active ? "-" : "") + std::to_string(minutes); }

std::string DisplayMessage(const std::string& message, int screen_width) {
  const std::string shown = TrimLeft(message).empty() ? kProgramName : message;
  const std::size_t room = static_cast<std::size_t>(std::max(1, screen_width - 2));
  return shown.substr(0, room);
}

int MessageColumn(int length, int screen_width) {
  return std::max(1, platform::RoundHalves(screen_width - length));
}

int WalkRows(int screen_height) { return std::max(1, screen_height - 3); }

void ScreenSaver(common::Session& session, int mode) {
  if (mode == 0)
    ShowSettings(session);
  else
    RunDisplay(session);
}

void StartUpScreenSaver(common::Session& session, bool active) {
  BlnkscreenForm& window = Window(session);
  window.Load();
  window("Active").SetValue(active ? 1 : 0);
  IdleTimer(session).SetEnabled(active);
}

bool SuspendIdleTimer(common::Session& session) {
  if (!Window(session).Loaded()) return false;
  forms::Control& timer = IdleTimer(session);
  if (!timer.Enabled()) return false;
  timer.SetEnabled(false);
  return true;
}

void ResumeIdleTimer(common::Session& session) {
  if (Window(session).Loaded()) IdleTimer(session).SetEnabled(true);
}

}  // namespace sys
