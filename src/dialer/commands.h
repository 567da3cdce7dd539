#pragma once
// The dialing module's menu commands and hooks.

namespace dialer {

// Registers the module's commands and hooks and sets its state up for a
// new run of the program.
void RegisterCommands();

}  // namespace dialer
