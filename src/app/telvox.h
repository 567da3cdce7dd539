#pragma once
// The program's entry: start-up, the event loop and shutdown.
#include <string>

#include "forms/terminal.h"

namespace app {

// Runs Telvox on the real terminal; returns the process exit status.
int RunTelvox();

// Runs Telvox on the given terminal (tests pass the headless one).
int RunTelvoxOn(forms::Terminal& terminal);

// Closing flag: set while the main window is being unloaded.
bool& ClosingFlag();

// Leaving by the Exit menu item: refused while a call is timed.
void LeaveByExit();
// Restores the desktop and writes the screen-saver setting back into
// settings record 1.
void ShutdownRoutine();

// The fatal-error message for the text that describes an error.
std::string FatalErrorMessage(const std::string& what);

}  // namespace app
