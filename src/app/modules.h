#pragma once
// The program's modules, each registering its commands and hooks.

namespace app {

// Forgets every command, then lets each module register its own, in the
// order of the list in modules.cpp.
void RegisterAllCommands();

}  // namespace app
