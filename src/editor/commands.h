#pragma once
// The editor module's commands and hooks.

namespace common {
class Session;
}

namespace editor {

// The main window's Editor command; at start-up the page format of
// "FonEdit.ini"; the editor asked before the program ends, and its text
// kept when a signal ends it.
void RegisterCommands(common::Session& session);

}  // namespace editor
