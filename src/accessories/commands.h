#pragma once
// The desk accessories' menu commands and hooks: the calculator, the
// alarm clock and the control panel.

namespace accessories {

// Registers the module's commands and hooks and sets its state up for a
// new run of the program.
void RegisterCommands();

}  // namespace accessories
