// The Connect window: shown while a number is dialed, until the user says
// the call was answered (Connected) or gives it up (Cancel).
#include <array>

#include "bookdata/bookfile.h"
#include "common/callstate.h"
#include "common/mainwindow.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "dialer/dialer.h"
#include "dialer/dialsequence.h"
#include "platform/files.h"

namespace dialer {

ConnectForm::ConnectForm(common::Session& session) : forms::Form("Connect"), session_(session) {}

// Lays out the controls with their fixed texts; what depends on the settings, the colour scheme or
// the dial is set in OnLoad.
void ConnectForm::Build() {
  SetCaption("Connect");
  Move(0, 0, 46, 9);
  SetControlBox(false);

  using forms::Kind;
  spec_num_ = &Add(Kind::Label, "SpecNum", 2, 0, 42, 1);
  connect_label_ = &Add(Kind::Label, "ConnectLabel", 2, 1, 42, 1, "    Lift Receiver");
  instruction_ = &Add(Kind::Label, "Label1", 2, 3, 42, 1, "Press Button when connected");

  forms::Control& connected = Add(Kind::CommandButton, "ConnectKey", 6, 5, 14, 1, "&Connected");
  connected_ = &connected;
  // ConnectedClick marks the dial as decided before it unloads the window, so OnUnload does not
  // give the dial up.
  connected.OnClick = [this] { ConnectedClick(session_); };
  forms::Control& cancel = Add(Kind::CommandButton, "CancelKey", 24, 5, 14, 1, "Cance&l");
  cancel_ = &cancel;
  cancel.SetCancel(true);
  cancel.OnClick = [this] { CancelClick(session_); };

  // The button pointers are captured by value because the local references end with Build, while
  // the handler runs later.
  OnLoad = [this, buttons = std::array<forms::Control*, 2>{&connected, &cancel}] {
    common::ResetIdle();
    forms::Form& phone = session_.Main().Window();
    Move(phone.Left() + 5, phone.Top() + 7);
    common::ApplyScheme(*this);
    for (forms::Control* c : {spec_num_, connect_label_, instruction_}) {
      c->SetBackColor(common::SchemeBack());
      c->SetForeColor(common::SchemeText());
    }
    for (forms::Control* button : buttons) button->SetBackColor(common::SchemeBack());
    // Emptied first, since only the by-hand branch with an active special number fills it.
    spec_num_->SetCaption("");
    const bookdata::Settings& s = session_.settings;
    // DialOnSipLine, asked next, relies on DialActive and the line, which BeginDial sets before
    // the window is shown.
    if (s.no_modem != 0) {
      connect_label_->SetCaption("   Dial Number");
      if (session_.call.SpecialNumberActive) spec_num_->SetCaption(session_.call.SpecialNumberText);
    } else if (DialOnSipLine(session_)) {
      // The engine tells when the far end answers: no button for it.
      connect_label_->SetCaption("   Calling " + platform::RTrim(session_.Main().NumberDisplay().Text()));
      instruction_->SetCaption("The timer starts when the call is answered");
      // ReportAnswered starts the timing and unloads the window instead; Cancel can still give the
      // dial up.
      connected_->SetVisible(false);
    } else {
      std::string text = "Lift Receiver";
      // The match is exact: "ATDP" gives "Lift Receiver after dialing is completed", another
      // command just "Lift Receiver".
      if (s.dial_command == "ATDP") text += " after dialing is completed";
      connect_label_->SetCaption(text);
    }
  };
  // Closed other than by its buttons: the dial is given up as by Cancel.
  OnUnload = [this](int&) { ConnectUnloading(session_); };
}

// Load comes before the dereference because the pointer is null until Build has set it.
forms::Control& ConnectForm::ConnectLabel() {
  Load();
  return *connect_label_;
}

forms::Control& ConnectForm::Instruction() {
  Load();
  return *instruction_;
}

// ReportBusy leaves its Tag on this form and DialNumber reads it to redial, so both must reach the
// same one through the session.
ConnectForm& Connect(common::Session& session) { return session.Get<ConnectForm>(); }

}  // namespace dialer
