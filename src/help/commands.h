#pragma once
// The help and notes module's menu commands and hooks.

namespace help {

// Registers the module's commands and hooks and sets its state up for a
// new run of the program.
void RegisterCommands();

}  // namespace help
