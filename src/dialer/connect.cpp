// The Connect window: shown while a number is dialed, until the user says
// the call was answered (Connected) or gives it up (Cancel).
#include "books/bookfile.h"
#include "common/callstate.h"
#include "common/mainwindow.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "dialer/dialer.h"
#include "dialer/dialsequence.h"

namespace dialer {

ConnectForm::ConnectForm() : forms::Form("Connect") {}

void ConnectForm::Build() {
  SetCaption("Connect");
  Move(0, 0, 46, 9);
  SetControlBox(false);

  using forms::Kind;
  Add(Kind::Label, "SpecNum", 2, 0, 42, 1);
  Add(Kind::Label, "ConnectLabel", 2, 1, 42, 1, "    Lift Receiver");
  Add(Kind::Label, "Label1", 2, 3, 42, 1, "Press Button when connected");

  forms::Control& connected = Add(Kind::CommandButton, "ConnectKey", 6, 5, 14, 1, "&Connected");
  connected.OnClick = [] { ConnectedClick(); };
  forms::Control& cancel = Add(Kind::CommandButton, "CancelKey", 24, 5, 14, 1, "Cance&l");
  cancel.SetCancel(true);
  cancel.OnClick = [] { CancelClick(); };

  OnLoad = [this] {
    common::ResetIdle();
    forms::Form& phone = common::Main().Window();
    Move(phone.Left() + 5, phone.Top() + 7);
    common::ApplyScheme(*this);
    for (const char* name : {"SpecNum", "ConnectLabel", "Label1"}) {
      forms::Control& c = (*this)(name);
      c.SetBackColor(common::SchemeBack());
      c.SetForeColor(common::SchemeText());
    }
    for (const char* name : {"ConnectKey", "CancelKey"}) (*this)(name).SetBackColor(common::SchemeBack());
    (*this)("SpecNum").SetCaption("");
    const books::Settings& s = books::GetSettings();
    if (s.no_modem != 0) {
      (*this)("ConnectLabel").SetCaption("   Dial Number");
      if (common::Call().SpecialNumberActive) (*this)("SpecNum").SetCaption(common::Call().SpecialNumberText);
    } else {
      std::string text = "Lift Receiver";
      if (s.dial_command == "ATDP") text += " after dialing is completed";
      (*this)("ConnectLabel").SetCaption(text);
    }
  };
  // Closed other than by its buttons: the dial is given up as by Cancel.
  OnUnload = [](int&) { ConnectUnloading(); };
}

ConnectForm& Connect() {
  static ConnectForm form;
  return form;
}

}  // namespace dialer
