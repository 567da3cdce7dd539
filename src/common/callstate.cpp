#include "common/callstate.h"

#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "forms/forms.h"

namespace common {

CallState& Call() {
  static CallState state;
  return state;
}

bool CallRunning() { return Call().DialActive || Call().TimerActive; }

void TimerRunningMessage() {
  ShowMessage("Timer running - Stop it first", 0, "");
  forms::Control& stop = Main().PadKey(kPadStop);
  if (stop.CanFocus()) stop.SetFocus();
}

void FocusNumberDisplay() {
  forms::Control& number = Main().NumberDisplay();
  number.SetSelStart(static_cast<int>(number.Text().size()));
  number.SetSelLength(0);
  if (number.CanFocus()) number.SetFocus();
}

}  // namespace common
