#pragma once
// Outside programs on the program's terminal: the user's command shell,
// a spell checker. The terminal is handed over whole (the windows put
// away, the terminal's own modes back) while the program runs, and taken
// back afterwards: the terminal's foreground again Telvox's, the working
// directory as it was, the windows drawn again.
#include <string>
#include <vector>

namespace common {

struct OutsideRun {
  bool started = false;  // false: the program could not be started, error says why
  int status = -1;       // its exit status; 128 + the signal that ended it
  std::string error;
};

// Runs a program with its arguments (a name without "/" is looked up on
// PATH; never through a shell) on the terminal and waits for it. A banner
// that is not empty is written on the terminal before the program starts.
// With wait_after_failure, a program that ended with a status other than 0
// leaves its screen until a key is pressed ("Press any key to continue"),
// so that what it said can be read before the windows come back.
OutsideRun RunOnTerminal(const std::vector<std::string>& argv, const std::string& banner = "",
                         bool wait_after_failure = false);
// The same for the user's command shell: $SHELL, else /bin/sh.
OutsideRun RunShellOnTerminal(const std::string& banner = "");

}  // namespace common
