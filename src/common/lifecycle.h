#pragma once
// What the modules add to the program's start-up.
#include <functional>

namespace common {

// Windows of the modules that start-up prepares. Each hook, when set,
// does what loading (and at once unloading) its window does; a module
// sets its hook in its RegisterCommands. Unset: the control panel's part
// applies Sample 1 of the colour scheme, the others do nothing.
struct StartUpHooks {
  std::function<void()> control_panel;            // frmControlPanel: stored colours and scheme
  std::function<void()> editor;                   // frmSDINotePad: recent files, page format
  std::function<void(bool active)> screen_saver;  // Blnkscreenfrm: Active and its idle timer
};
StartUpHooks& StartUp();

}  // namespace common
