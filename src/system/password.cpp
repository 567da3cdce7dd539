// The password form `PasswordForm`, setting and clearing the password,
// and the locks of the main window and of the end of the screen saver.
#include "system/password.h"

#include <string.h>

#include <memory>
#include <stdexcept>

#include "common/callstate.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "forms/forms.h"
#include "help/help.h"
#include "platform/text.h"
#include "system/blnkscr.h"
#include "system/passhash.h"

namespace sys {

namespace {

const std::string kUncheckable =
    "The password kept in DialLst1.Dat is in a form Telvox cannot check: the file is damaged or was "
    "written by another program. No password can unlock Telvox.";

enum class AnswerKind {
  Typed,      // OK, with what was typed
  Cancelled,  // the Cancel button
  Closed      // the window closed another way (at the start-up lock, Esc too)
};

struct Answer {
  AnswerKind kind = AnswerKind::Closed;
  PasswordText text;
};

class PasswordForm : public forms::Form {
 public:
  explicit PasswordForm(common::Session& session) : forms::Form("PasswordForm"), session_(session) {}

  void Build() override {
    using forms::Kind;
    SetCaption("Password");
    SetBorderStyle(forms::kBorderDialog);
    Move(0, 0, 40, 7);
    Add(Kind::Label, "Label1", 2, 0, 34, 1, "Enter Password");
    forms::Control& text = Add(Kind::TextBox, "Text1", 2, 1, kMaxTypedPassword + 2, 1);
    forms::Control& ok = AddAt(Kind::CommandButton, "Command", 0, 2, 3, 10, 1, "&OK");
    ok.SetDefault(true);
    forms::Control& cancel = AddAt(Kind::CommandButton, "Command", 1, 14, 3, 10, 1, "&Cancel");
    cancel.SetCancel(true);
    forms::Control& help = AddAt(Kind::CommandButton, "Command", 2, 26, 3, 10, 1, "&Help");

    OnLoad = [this] {
      common::ResetIdle();
      // The screen saver may not start on top of the password question.
      saver_timer_ = SuspendIdleTimer(session_);
      forms::Form& main = session_.Main().Window();
      SetLeft(main.Left() + 3);
      SetTop(main.Top() + 4);
      common::ApplyScheme(*this);
      (*this)("Label1").SetBackColor(common::SchemeBack());
      (*this)("Label1").SetForeColor(common::LabelColour());
      for (forms::Control* button : Array("Command")) button->SetBackColor(common::SchemeBack());
      Wipe();
      (*this)("Text1").SetText("");
    };
    OnUnload = [this](int&) {
      Wipe();
      if (saver_timer_) ResumeIdleTimer(session_);
      saver_timer_ = false;
    };

    // The box shows one "*" for each typed character and nothing else
    // can change it: no caret moves, no deleting in the middle, no paste.
    text.OnKeyDown = [](int& key, int) {
      switch (key) {
        case forms::kKeyLeft:
        case forms::kKeyRight:
        case forms::kKeyUp:
        case forms::kKeyDown:
        case forms::kKeyHome:
        case forms::kKeyEnd:
        case forms::kKeyPageUp:
        case forms::kKeyPageDown:
        case forms::kKeyDelete:
        case forms::kKeyInsert:
          key = 0;
          break;
        default:
          break;
      }
    };
    text.OnKeyPress = [this](int& key) { TypedKey(key); };
    text.OnChange = [this] { Sync(); };
    text.OnMouseUp = [this](int, int, int, int) { Sync(); };

    ok.OnClick = [this] {
      common::ResetIdle();
      answer.kind = AnswerKind::Typed;
      answer.text = PasswordText(typed_);
      Wipe();
      (*this)("Text1").SetText("");
      Unload();
    };
    cancel.OnClick = [this] {
      common::ResetIdle();
      answer.kind = AnswerKind::Cancelled;
      Unload();
    };
    help.OnClick = [this] {
      common::ResetIdle();
      help::ShowHelp(session_, "Password", 1);
      if (Loaded()) (*this)("Text1").SetFocus();
    };
  }

  Answer answer;
  bool leave_on_escape = false;

 private:
  void TypedKey(int& key) {
    const int ch = key;
    if (ch == forms::kKeyTab) return;  // Tab moves on
    key = 0;
    if (ch == forms::kKeyReturn) {
      if (forms::Control* ok = Find("Command", 0)) ok->OnClick();
      return;
    }
    if (ch == forms::kKeyEscape) {
      if ((*this)("Command", 1).Enabled()) {
        (*this)("Command", 1).OnClick();
      } else if (leave_on_escape) {
        answer.kind = AnswerKind::Closed;
        Unload();
      }
      return;
    }
    if (ch == forms::kKeyBack) {
      if (!typed_.empty()) {
        typed_.back() = '\0';
        typed_.pop_back();
      }
      Sync();
      return;
    }
    if (!PasswordCharacter(ch) || static_cast<int>(typed_.size()) >= kMaxTypedPassword) {
      forms::Runtime::Get().Beep();
      return;
    }
    typed_ += static_cast<char>(ch);
    Sync();
  }

  // The box: as many "*" as characters typed, the caret behind them.
  void Sync() {
    forms::Control* box = Find("Text1");
    if (!box) return;
    const std::string stars(typed_.size(), '*');
    if (box->Text() != stars) box->SetText(stars);
    if (box->SelStart() != static_cast<int>(stars.size()) || box->SelLength() != 0)
      box->SetSelStart(static_cast<int>(stars.size()));
  }

  void Wipe() {
    if (!typed_.empty()) explicit_bzero(typed_.data(), typed_.size());
    typed_.clear();
  }

  common::Session& session_;
  std::string typed_;
  bool saver_timer_ = false;
};

struct PasswordState {
  explicit PasswordState(common::Session& session) : form(session) {}
  PasswordForm form;
  StoredPassword stored;
  int last_window_state = forms::kNormal;
  bool started = false;  // the start-up lock has run
};

PasswordState& S(common::Session& session) { return session.Get<PasswordState>(); }

PasswordForm& Form(common::Session& session) { return S(session).form; }

// Shows the password form modally and returns its answer.
Answer Ask(common::Session& session, const std::string& caption, const std::string& label,
           bool cancel_enabled, bool leave_on_escape) {
  PasswordForm& form = Form(session);
  if (form.Loaded()) form.Unload();
  form.Load();
  form.SetCaption(caption);
  form("Label1").SetCaption(label);
  form("Command", 1).SetEnabled(cancel_enabled);
  form.leave_on_escape = leave_on_escape;
  form.answer = Answer{};
  form.Show(true);
  Answer answer = form.answer;
  form.answer = Answer{};
  if (form.Loaded()) form.Unload();
  return answer;
}

PasswordVerdict Check(common::Session& session, const PasswordText& typed) {
  const StoredPassword& stored = S(session).stored;
  if (stored.state != SlotState::Checkable) return PasswordVerdict{};
  forms::Runtime& rt = forms::Runtime::Get();
  rt.SetMousePointer(forms::MousePointer::Busy);
  rt.Redraw();
  const PasswordVerdict verdict = CheckPassword(stored.hash, typed);
  rt.SetMousePointer(forms::MousePointer::Default);
  return verdict;
}

// "Invalid Password" for a wrong one; for one that could not be checked,
// why not (a right password must never read as wrong).
void TellWrong(const PasswordVerdict& verdict) {
  if (verdict.result == PasswordVerdict::Result::kNotChecked)
    common::ShowMessage("The password could not be checked: " + verdict.why + platform::CR +
                            "Close other programs, then type it again.",
                        common::kMsgOk, "");
  else
    common::ShowMessage("Invalid Password", common::kMsgOk, "");
}

bool Matches(common::Session& session, const PasswordText& typed) {
  const PasswordVerdict verdict = Check(session, typed);
  if (verdict.result == PasswordVerdict::Result::kRight) return true;
  TellWrong(verdict);
  return false;
}

// Leaving is no way in: the program ends.
void OfferToLeave(const std::string& why, int mode) {
  if (common::ShowMessage(why + platform::CR + platform::CR + "Leave Telvox now?", mode, "") ==
      common::kAnswerYes)
    forms::Runtime::Get().End(0);
}

// Writes the password (or, without one, no password) into settings
// record 1; memory follows only when the record was written.
bool Store(common::Session& session, const PasswordText* password) {
  forms::Runtime& rt = forms::Runtime::Get();
  bookdata::Record record;
  try {
    rt.SetMousePointer(forms::MousePointer::Busy);
    rt.Redraw();
    const std::string hash = password ? HashPassword(*password) : std::string();
    record = session.book.ReadSettingsRecord(1);
    if (password)
      WriteStoredPassword(record, hash);
    else
      ClearStoredPassword(record);
    session.book.WriteSettingsRecord(1, record);
    session.book.Close();
    rt.SetMousePointer(forms::MousePointer::Default);
  } catch (const std::runtime_error& e) {
    session.book.Close();
    rt.SetMousePointer(forms::MousePointer::Default);
    common::ShowMessage(std::string(e.what()) + platform::CR + "The password was not changed.",
                        common::kMsgOk, "");
    return false;
  }
  S(session).stored = ReadStoredPassword(record);
  session.settings.password = record.Raw(bookdata::kPasswordSlot).substr(0, kPasswordLength);
  ShowPasswordStatus(session);
  return true;
}

// The lock of the main window: no way on but the right password (or, at
// start-up, leaving the program).
void Lock(common::Session& session, bool may_leave) {
  PasswordState& s = S(session);
  if (s.stored.state == SlotState::None) return;
  // The screen saver may not start on top of the lock: not over the
  // password question, nor over the messages between two tries.
  struct SaverHeld {
    common::Session& session;
    bool held = SuspendIdleTimer(session);
    ~SaverHeld() {
      if (held) ResumeIdleTimer(session);
    }
  } saver{session};
  for (;;) {
    if (s.stored.state == SlotState::Uncheckable) OfferToLeave(kUncheckable, common::kMsgNoYes);
    const Answer answer = Ask(session, "Password Protected", "Enter Password", false, may_leave);
    if (answer.kind == AnswerKind::Closed && may_leave) {
      OfferToLeave("Telvox stays locked until the right password is typed.", common::kMsgNoYesDefaultNo);
      continue;
    }
    if (s.stored.state == SlotState::Uncheckable) continue;
    // Closing the form counts as a wrong answer.
    const PasswordVerdict verdict = answer.kind == AnswerKind::Typed ? Check(session, answer.text) : PasswordVerdict{};
    if (verdict.result == PasswordVerdict::Result::kRight) break;
    TellWrong(verdict);
  }
  common::FocusNumberDisplay(session);
}

}  // namespace

void LoadStoredPassword(common::Session& session, const bookdata::Record& settings1) {
  S(session).stored = ReadStoredPassword(settings1);
}

std::string PasswordStatusText(common::Session& session) {
  return S(session).stored.state == SlotState::None ? "No Password Protection" : "Password active";
}

void ShowPasswordStatus(common::Session& session) {
  session.Main().PasswordStatus().SetCaption(PasswordStatusText(session));
}

bool AskPresentPassword(common::Session& session) {
  const StoredPassword& stored = S(session).stored;
  if (stored.state == SlotState::None) return true;
  if (stored.state == SlotState::Uncheckable) {
    common::ShowMessage(kUncheckable, common::kMsgOk, "");
    return false;
  }
  const Answer answer = Ask(session, "Password Protected", "Enter present Password", true, false);
  if (answer.kind != AnswerKind::Typed) return false;
  return Matches(session, answer.text);
}

void SetPassword(common::Session& session) {
  common::ShowMessage("Do not proceed unless you have read the Help info for the next display.",
                      common::kMsgOk, "");
  if (AskPresentPassword(session)) {
    for (;;) {
      const Answer first = Ask(session, "Password", "Enter Password", true, false);
      if (first.kind != AnswerKind::Typed) break;
      if (first.text.Empty()) {
        common::ShowMessage("No Password entered", common::kMsgOk, "");
        break;
      }
      const Answer again = Ask(session, "Password", "Re-enter for Verification", true, false);
      if (again.kind != AnswerKind::Typed) break;
      if (again.text.SameAs(first.text)) {
        Store(session, &first.text);
        break;
      }
      common::ShowMessage("Invalid, start over.", common::kMsgOk, "");
    }
  }
  common::FocusNumberDisplay(session);
}

void ClearPassword(common::Session& session) {
  if (AskPresentPassword(session)) Store(session, nullptr);
  common::FocusNumberDisplay(session);
}

void PasswordCheck(common::Session& session) {
  PasswordState& s = S(session);
  const bool start_up = !s.started;
  s.started = true;
  const int state = session.Main().Window().GetWindowState();
  const int before = s.last_window_state;
  s.last_window_state = state;
  // Minimized, nobody uses the window; from normal to maximized it was
  // in use already.
  if (state == forms::kMinimized) return;
  if (state == forms::kMaximized && before != forms::kMinimized) return;
  Lock(session, start_up);
}

bool PasswordAtSaverEnd(common::Session& session) {
  PasswordState& s = S(session);
  if (s.stored.state == SlotState::None) return true;
  if (session.Main().Window().GetWindowState() == forms::kMinimized) return true;
  if (s.stored.state == SlotState::Uncheckable) {
    OfferToLeave(kUncheckable, common::kMsgNoYes);
    return false;
  }
  const Answer answer = Ask(session, "Password Protected", "Enter Password", false, false);
  if (answer.kind != AnswerKind::Typed) return false;
  const PasswordVerdict verdict = Check(session, answer.text);
  // A wrong password brings the saver back without a word; one that could
  // not be checked is said.
  if (verdict.result == PasswordVerdict::Result::kNotChecked) TellWrong(verdict);
  return verdict.result == PasswordVerdict::Result::kRight;
}

}  // namespace sys
