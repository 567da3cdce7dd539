#pragma once
// The state of the call: whether a call is dialed or timed, and the special
// number of the entry shown. The number to dial is the main window's
// NumberDisplay alone.
#include <string>

namespace common {

class Session;

struct CallState {
  bool DialActive = false;   // a dial cycle or manual dial is running
  bool TimerActive = false;  // the call timer runs (Start or connected)
  bool TimingOn = false;
  bool SpecialNumberActive = false;
  std::string SpecialNumberText;
  int TildePause = 0;
  bool PortOpen = false;

  // True while a call is dialed or timed.
  bool Running() const { return DialActive || TimerActive; }
};

// True while a call is dialed or timed.
bool CallRunning(const Session& session);
// "Timer running - Stop it first", then the focus to the Stop key.
void TimerRunningMessage(Session& session);
// Focus to NumberDisplay with the caret after the last character.
void FocusNumberDisplay(Session& session);

}  // namespace common
