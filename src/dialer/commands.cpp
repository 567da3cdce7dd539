// The dialing module's menu command and its hooks into the main window.
#include "dialer/commands.h"

#include "common/commands.h"
#include "common/lifecycle.h"
#include "common/mainwindow.h"
#include "common/routines.h"
#include "dialer/dialsequence.h"

namespace dialer {

void RegisterCommands() {
  ResetDialer();
  common::RegisterCommand("ComPortMenu", [] {
    common::ResetIdle();
    SetUp().Show(true);
  });
  common::OnSignalEnd([] { RescueCallOnSignal(); });
  common::MainWindowHooks& hooks = common::MainHooks();
  hooks.dial_key_click = [](int index) { DialKeyClick(index); };
  hooks.number_key_press = [](int& key) { NumberKeyPress(key); };
  hooks.number_change = [] { NumberChanged(); };
  hooks.timer1 = [] { Timer1Tick(); };
  hooks.timer2 = [] { Timer2Poll(); };
}

}  // namespace dialer
