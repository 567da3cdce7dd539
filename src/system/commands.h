#pragma once
// The protection and system utilities: their menu commands and hooks.

namespace common {
class Session;
}

namespace sys {

// Registers the module's commands and hooks on the session.
void RegisterCommands(common::Session& session);

}  // namespace sys
