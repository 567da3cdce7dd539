#pragma once
// The call log module's menu commands.

namespace common {
class Session;
}

namespace calllog {

// Registers the module's commands and hooks on the session.
void RegisterCommands(common::Session& session);

}  // namespace calllog
