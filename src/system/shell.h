#pragma once
// The command-shell escape: the menu item `DosShell` (Ctrl+S) hands the
// terminal to the user's shell until it exits, then brings Telvox back.
#include <string>

namespace common {
class Session;
}

namespace sys {

// The line shown above the shell.
inline const std::string kShellBanner = "***** Enter exit to return to Telvox *****";

void DosShell(common::Session& session);

}  // namespace sys
