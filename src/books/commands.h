#pragma once
// The address books module's menu commands and hooks.

namespace books {

// Registers the module's commands and hooks and sets its state up for a
// new run of the program.
void RegisterCommands();

}  // namespace books
