#pragma once
// The address books module's menu commands and hooks.

namespace common {
class Session;
}

namespace books {

// Registers the module's commands and hooks on the session.
void RegisterCommands(common::Session& session);

}  // namespace books
