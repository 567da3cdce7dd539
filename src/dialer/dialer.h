#pragma once
// Call state of the dial sequence, shared with the main window, the name
// picker and the call log.
#include <string>

namespace dialer {

struct CallState {
  bool DialActive = false;     // a dial cycle or manual dial is running
  bool TimerActive = false;    // the call timer runs (Start or connected)
  bool TimingOn = false;
  std::string TypedNumber;     // the number in NumberDisplay
  bool SpecialNumberActive = false;
  std::string SpecialNumberText;
  int TildePause = 0;
  bool PortOpen = false;
};
CallState& State();

// True while a call is dialed or timed.
bool CallRunning();
// "Timer running - Stop it first", then the focus to the Stop key.
void TimerRunningMessage();
// Focus to NumberDisplay with the caret after the last character.
void FocusNumberDisplay();
// "No Modem", or "Modem Off Line (COM1:)".
std::string ModemStatusText();

// Seconds counted towards the next call-active beep (0 when a call is
// connected; it stops growing at a large bound, so no call is too long).
long long& BeepTickCount();
// Seconds of the call being timed, or of the call last timed, taken from
// the monotonic clock.
double ElapsedSeconds();

}  // namespace dialer
