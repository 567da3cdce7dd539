#pragma once
// The dial sequence inside the dialing module: the key pad, the number
// display, the dial cycle, the timers and the Connect and SetUp windows.
#include "forms/forms.h"

namespace common {
class Session;
}

namespace dialer {

// A signal is ending the program: a dial in progress hangs up and closes
// the port, a call being timed to a logged entry is written to its log.
void RescueCallOnSignal(common::Session& session);

// Main window hooks.
void DialKeyClick(common::Session& session, int index);
void NumberKeyPress(common::Session& session, int& key_ascii);
// Edits that no key press announces (Delete, cutting, pasting).
void NumberChanged(common::Session& session);
void Timer1Tick(common::Session& session);
void Timer2Poll(common::Session& session);

// The Dial action (also Enter in the number display).
void DialNumber(common::Session& session);
void DialManually(common::Session& session);
// One complete modem dial: open, lines, Connect window, hang up, close.
void ModemDialCycle(common::Session& session);
// The Stop action.
void EndCall(common::Session& session);
void StartTimer(common::Session& session);

// The Connect window's buttons.
void ConnectedClick(common::Session& session);
void CancelClick(common::Session& session);
// The dial given up: labels back to idle, no dial running.
void ConnectClosed(common::Session& session);
// The Connect window's Unload: when neither button decided the dial (it
// was closed some other way, or a redial could not open the port), the
// dial is given up as by Cancel.
void ConnectUnloading(common::Session& session);

class ConnectForm : public forms::Form {
 public:
  explicit ConnectForm(common::Session& session);
  void Build() override;
  // `ConnectLabel`: the instruction, later the modem's result text.
  forms::Control& ConnectLabel();
  // `Label1`: "Press Button when connected", cleared by a result code.
  forms::Control& Instruction();

 private:
  common::Session& session_;
  forms::Control* spec_num_ = nullptr;
  forms::Control* connect_label_ = nullptr;
  forms::Control* instruction_ = nullptr;
};
ConnectForm& Connect(common::Session& session);

class SetUpForm : public forms::Form {
 public:
  explicit SetUpForm(common::Session& session);
  void Build() override;

 private:
  common::Session& session_;
};
SetUpForm& SetUp(common::Session& session);

// Whole-number volume text from 0 to 99 (blanks around it allowed; an
// empty text is 0). False for anything else.
bool ParseVolume(const std::string& text, int* volume);

}  // namespace dialer
