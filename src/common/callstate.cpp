/*
 * Reads whether a call is running from the session's call state, and moves the main window's focus
 * to the Stop key or to the number display.
 */
#include "common/callstate.h"

#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "forms/forms.h"

namespace common {

bool CallRunning(const Session& session) { return session.call.Running(); }

void TimerRunningMessage(Session& session) {
  ShowMessage("Timer running - Stop it first", kMsgOk, "");
  forms::Control& stop = session.Main().PadKey(kPadStop);
  // Only a key able to take the focus gets it.
  if (stop.CanFocus()) stop.SetFocus();
}

void FocusNumberDisplay(Session& session) {
  forms::Control& number = session.Main().NumberDisplay();
  number.SetSelStart(static_cast<int>(number.Text().size()));
  number.SetSelLength(0);
  if (number.CanFocus()) number.SetFocus();
}

}  // namespace common
