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

class Line;

// The Dial action (also Enter in the number display).
void DialNumber(common::Session& session);
void DialManually(common::Session& session);
// One complete dial on the line: open, dial, the Connect window, and what
// follows it (a modem hangs up and closes its port).
void DialCycle(common::Session& session, Line& line, bool redial);
// The Stop action.
void EndCall(common::Session& session);
void StartTimer(common::Session& session);
// An incoming call was answered: timed as a dialed call, from now, its
// entry (or number) already in the main window.
void BeginAnsweredCall(common::Session& session);
// The port chosen in the set-up window changed: its line is made (a SIP
// line connects) and the modem status label says what it is.
void LineChanged(common::Session& session);

// The Connect window is up (loaded and shown).
bool ConnectShown(common::Session& session);
// The dial in progress is on a SIP line (the Connect window says what
// the engine reports, and the answer starts the timer).
bool DialOnSipLine(common::Session& session);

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
  forms::Control* connected_ = nullptr;
  forms::Control* cancel_ = nullptr;
};
ConnectForm& Connect(common::Session& session);

// The "Incoming call" window: the caller, Answer (where the line can take
// the call) and Reject (Esc). Shown without waiting: the program goes on.
class IncomingForm : public forms::Form {
 public:
  explicit IncomingForm(common::Session& session);
  void Build() override;
  // Shows what is known of the caller; answerable: Answer is offered.
  void ShowCaller(const std::string& who, const std::string& detail, bool answerable);

 private:
  common::Session& session_;
  forms::Control* who_ = nullptr;
  forms::Control* detail_ = nullptr;
  forms::Control* state_ = nullptr;
  forms::Control* answer_ = nullptr;
  forms::Control* reject_ = nullptr;
};
IncomingForm& Incoming(common::Session& session);

// The missed calls shown in the main window's status line are forgotten
// (a call is dialed or answered).
void ClearMissedCalls(common::Session& session);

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
