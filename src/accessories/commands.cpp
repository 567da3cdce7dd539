// The Other menu's Calculator, Alarm Clock and Control Panel, and the
// stored colours put into effect at start-up.
#include "accessories/commands.h"

#include "accessories/calc.h"
#include "accessories/clock.h"
#include "accessories/contdraw.h"
#include "accessories/controlp.h"
#include "common/commands.h"
#include "common/session.h"

namespace accessories {

void RegisterCommands(common::Session& session) {
  using common::Command;
  common::Session* s = &session;
  session.commands.Register(Command::Calculator, [s] { ShowCalc(*s); });
  session.commands.Register(Command::AlarmClock, [s] { ShowClock(*s); });
  session.commands.Register(Command::ControlPanel, [s] { ShowControlPanel(*s); });
  // The stored colours, as loading and at once unloading the control
  // panel puts them into effect (and again after the shell).
  session.lifecycle.start_up.control_panel = [s] { PutStoredLookIntoEffect(*s); };
  // Both may refuse to close: the panel with unsaved colours, the clock
  // with an alarm set.
  session.lifecycle.CloseAtExit(ControlPanel(session));
  session.lifecycle.CloseAtExit(Clock(session));
}

}  // namespace accessories
