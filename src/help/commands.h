#pragma once
// The Help menu of the main window and its Notes command.

namespace common {
class Session;
}

namespace help {

// Registers the module's commands and hooks on the session.
void RegisterCommands(common::Session& session);

}  // namespace help
