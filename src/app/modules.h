#pragma once
// The program's modules, each registering its commands and hooks.

namespace common {
class Session;
}

namespace app {

// Lets each module register its commands and hooks on the session, in the
// order of the list in modules.cpp, and registers the application's own
// (Exit, About).
void RegisterAllCommands(common::Session& session);

}  // namespace app
