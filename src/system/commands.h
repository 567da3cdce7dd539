#pragma once
// The protection and system utilities: their menu commands and hooks.

namespace sys {

// Registers the module's commands and hooks and sets its state up for a
// new run of the program.
void RegisterCommands();

}  // namespace sys
