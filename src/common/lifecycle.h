#pragma once
// What the modules add to the program's start and end: the windows
// start-up prepares, the windows asked before the program ends, and what
// is kept when a signal ends the program. Each run's are its session's.
#include <functional>
#include <string>
#include <vector>

namespace forms {
class Form;
}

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

class Lifecycle {
 public:
  StartUpHooks start_up;

  // A window that may hold the user's work: before the program ends by
  // Exit or by closing the main window it is unloaded (when loaded), and
  // its Unload handler may refuse. Windows are asked in the order named
  // here. The window must live as long as the session (a module's state).
  void CloseAtExit(forms::Form& form);
  // Unloads those windows; false as soon as one refuses, so leaving stops.
  bool CloseWindowsAtExit();

  // When a signal (SIGTERM, SIGHUP) ends the program nobody may be there
  // to answer a question: each rescue keeps what would otherwise be lost
  // (the call being timed, unsaved text in a recovery file) without
  // asking. Rescues run in the order added; one that fails does not stop
  // the others.
  void OnSignalEnd(std::function<void()> rescue);
  void RunSignalRescues();
  // What a rescue could not keep, a sentence each (lines apart by CR): the
  // program tells it on its standard error once it has given the terminal
  // back, as no message box can be answered then.
  void NoteLost(std::string what);
  const std::vector<std::string>& Lost() const { return lost_; }

 private:
  std::vector<forms::Form*> close_at_exit_;
  std::vector<std::function<void()>> rescues_;
  std::vector<std::string> lost_;
};

}  // namespace common
