#pragma once
// The dialing module's menu command and its hooks into the main window.

namespace common {
class Session;
}

namespace dialer {

// Registers the module's command and hooks on the session.
void RegisterCommands(common::Session& session);

}  // namespace dialer
