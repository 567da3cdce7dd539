#pragma once
// The call log module's menu commands and hooks.

namespace calllog {

// Registers the module's commands and hooks and sets its state up for a
// new run of the program.
void RegisterCommands();

}  // namespace calllog
