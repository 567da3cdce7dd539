#pragma once
// The Other menu's Calculator, Alarm Clock and Control Panel, and the
// stored colours put into effect at start-up.

namespace common {
class Session;
}

namespace accessories {

// Registers the module's commands and hooks on the session.
void RegisterCommands(common::Session& session);

}  // namespace accessories
