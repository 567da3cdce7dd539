// The dialing module's menu command and its hooks into the main window.
#include "app/commands.h"
#include "app/phone.h"
#include "app/shell.h"
#include "dialer/dialsequence.h"

namespace dialer {

void RegisterCommands() {
  ResetDialer();
  app::RegisterCommand("ComPortMenu", [] {
    app::ResetIdle();
    SetUp().Show(true);
  });
  app::PhoneHooks& hooks = app::Hooks();
  hooks.dial_key_click = [](int index) { DialKeyClick(index); };
  hooks.number_key_press = [](int& key) { NumberKeyPress(key); };
  hooks.number_change = [] { NumberChanged(); };
  hooks.timer1 = [] { Timer1Tick(); };
  hooks.timer2 = [] { Timer2Poll(); };
}

}  // namespace dialer
