// The call state and the small dialing routines the main window relies
// on, for as long as the dialing module does not provide its own (its
// definitions replace these).
#include "app/msgbox.h"
#include "app/phone.h"
#include "books/bookfile.h"
#include "dialer/dialer.h"

namespace dialer {

__attribute__((weak)) CallState& State() {
  static CallState state;
  return state;
}

__attribute__((weak)) bool CallRunning() { return State().DialActive || State().TimerActive; }

__attribute__((weak)) void TimerRunningMessage() {
  app::ShowMessage("Timer running - Stop it first", 0, "");
  forms::Control& stop = app::Phone()("DialKey", 16);
  if (stop.CanFocus()) stop.SetFocus();
}

__attribute__((weak)) void FocusNumberDisplay() {
  forms::Control& number = app::Phone()("NumberDisplay");
  number.SetSelStart(static_cast<int>(number.Text().size()));
  number.SetSelLength(0);
  if (number.CanFocus()) number.SetFocus();
}

__attribute__((weak)) std::string ModemStatusText() {
  const books::Settings& settings = books::GetSettings();
  if (settings.no_modem != 0) return "No Modem";
  return "Modem Off Line (" + settings.port_name + ")";
}

}  // namespace dialer
