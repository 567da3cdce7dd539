#pragma once
// The program's entry: start-up, the event loop and shutdown.
#include <string>

#include "forms/terminal.h"

namespace common {
class Session;
}

namespace app {

// Runs Telvox on the real terminal; returns the process exit status.
int RunTelvox();

// Runs Telvox on the given terminal (tests pass the headless one), in a
// session of its own for the run.
int RunTelvoxOn(forms::Terminal& terminal);
// The same in a new session the caller keeps (a test looks into it while
// the program runs and after it ended); it is the running session for the
// run. A session serves one run.
int RunTelvoxOn(forms::Terminal& terminal, common::Session& session);

// Closing flag: set while the main window is being unloaded.
bool& ClosingFlag(common::Session& session);

// Leaving by the Exit menu item: refused while a call is timed.
void LeaveByExit(common::Session& session);
// Restores the desktop and writes the screen-saver setting back into
// settings record 1.
void ShutdownRoutine(common::Session& session);

// The fatal-error message for the text that describes an error.
std::string FatalErrorMessage(const std::string& what);

}  // namespace app
