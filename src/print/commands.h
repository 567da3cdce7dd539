#pragma once
// The printing module's hooks.

namespace common {
class Session;
}

namespace print {

// Lets the help window of the session print its topics.
void RegisterCommands(common::Session& session);

}  // namespace print
