// The dialing module's menu command and its hooks into the main window.
#include "dialer/commands.h"

#include "common/commands.h"
#include "common/routines.h"
#include "common/session.h"
#include "dialer/dialsequence.h"

namespace dialer {

void RegisterCommands(common::Session& session) {
  // The handlers capture this pointer and go into the session's own members, so the session they
  // use is the one that holds them.
  common::Session* s = &session;
  session.commands.Register(common::Command::ComPortSetup, [s] {
    common::ResetIdle();
    // SetUp makes the window on first use and gives the same one afterwards.
    SetUp(*s).Show(true);
  });
  session.lifecycle.OnSignalEnd([s] { RescueCallOnSignal(*s); });
  common::MainWindowHooks& hooks = session.main_hooks;
  hooks.dial_key_click = [s](int index) { DialKeyClick(*s, index); };
  // The key is passed by reference, so NumberKeyPress can change it for the caller.
  hooks.number_key_press = [s](int& key) { NumberKeyPress(*s, key); };
  hooks.number_change = [s] { NumberChanged(*s); };
  hooks.timer1 = [s] { Timer1Tick(*s); };
  hooks.timer2 = [s] { Timer2Poll(*s); };
}

}  // namespace dialer
