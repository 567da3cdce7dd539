#pragma once
// The dial sequence inside the dialing module: the key pad, the number
// display, the dial cycle, the timers and the Connect and SetUp windows.
#include "forms/forms.h"

namespace dialer {

// Back to the state of a fresh start (no call, no port open).
void ResetDialer();
// A signal is ending the program: a dial in progress hangs up and closes
// the port, a call being timed to a logged entry is written to its log.
void RescueCallOnSignal();

// Main window hooks.
void DialKeyClick(int index);
void NumberKeyPress(int& key_ascii);
// Edits that no key press announces (Delete, cutting, pasting).
void NumberChanged();
void Timer1Tick();
void Timer2Poll();

// The Dial action (also Enter in the number display).
void DialNumber();
void DialManually();
// One complete modem dial: open, lines, Connect window, hang up, close.
void ModemDialCycle();
// The Stop action.
void EndCall();
void StartTimer();

// The Connect window's buttons.
void ConnectedClick();
void CancelClick();
// The dial given up: labels back to idle, no dial running.
void ConnectClosed();
// The Connect window's Unload: when neither button decided the dial (it
// was closed some other way, or a redial could not open the port), the
// dial is given up as by Cancel.
void ConnectUnloading();

class ConnectForm : public forms::Form {
 public:
  ConnectForm();
  void Build() override;
};
ConnectForm& Connect();

class SetUpForm : public forms::Form {
 public:
  SetUpForm();
  void Build() override;
};
SetUpForm& SetUp();

// Whole-number volume text from 0 to 99 (blanks around it allowed; an
// empty text is 0). False for anything else.
bool ParseVolume(const std::string& text, int* volume);

}  // namespace dialer
