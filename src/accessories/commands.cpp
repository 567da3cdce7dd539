// The Other menu's Calculator, Alarm Clock and Control Panel, and the
// stored colours put into effect at start-up.
#include "accessories/commands.h"

#include "accessories/calc.h"
#include "accessories/clock.h"
#include "accessories/contdraw.h"
#include "accessories/controlp.h"
#include "common/commands.h"
#include "common/lifecycle.h"

namespace accessories {

void RegisterCommands() {
  // Start-up: the windows of this module start afresh.
  ResetCalc();
  ResetClock();
  ResetControlPanel();
  ResetWallpaper();
  common::RegisterCommand("MenuCalc", [] { ShowCalc(); });
  common::RegisterCommand("ClockMenu", [] { ShowClock(); });
  common::RegisterCommand("MenuControlPanel", [] { ShowControlPanel(); });
  // The stored colours, as loading and at once unloading the control
  // panel puts them into effect (and again after the shell).
  common::StartUp().control_panel = [] { PutStoredLookIntoEffect(); };
  // Both may refuse to close: the panel with unsaved colours, the clock
  // with an alarm set.
  common::CloseAtExit("frmControlPanel");
  common::CloseAtExit("frmClock");
}

}  // namespace accessories
