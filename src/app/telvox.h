#pragma once
// The program's entry: start-up, the event loop and shutdown.
#include <functional>
#include <memory>
#include <string>

#include "forms/terminal.h"

namespace app {

// Runs Telvox on the real terminal; returns the process exit status.
int RunTelvox();

// Runs Telvox on the given terminal (tests pass the headless one).
int RunTelvoxOn(forms::Terminal& terminal);

// Windows of other modules that start-up prepares. Each hook, when set,
// does what loading (and at once unloading) its window does; a module
// sets its hook in its RegisterCommands. Unset: the control panel's part
// applies Sample 1 of the colour scheme, the others do nothing.
struct StartUpHooks {
  std::function<void()> control_panel;            // frmControlPanel: stored colours and scheme
  std::function<void()> editor;                   // frmSDINotePad: recent files, page format
  std::function<void(bool active)> screen_saver;  // Blnkscreenfrm: Active and its idle timer
};
StartUpHooks& StartUp();

// Leaving by the Exit menu item: refused while a call is timed.
void LeaveByExit();
// Unloads the editor, control panel and notes windows when they are loaded.
// Unloads the editor, control panel and notes windows; false when one of
// them refused to close (it keeps unsaved work), so leaving must stop.
bool UnloadAccessoryWindows();
// Restores the desktop and writes the screen-saver setting back into
// settings record 1.
void ShutdownRoutine();

// The fatal-error message for the text that describes an error.
std::string FatalErrorMessage(const std::string& what);

// The colour scheme and screen settings of Sample 1.
void ApplySample1();

}  // namespace app
