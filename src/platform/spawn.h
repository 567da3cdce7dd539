#pragma once
// Starting outside programs with fork and exec (never through a shell),
// shared by the printer and process services.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (searched on PATH) with the given descriptors as its
// standard input, output and error (-1 keeps the program's own). Signals
// the program ignores or handles are back at their defaults in the child.
// Returns the child's id, or -1 with a sentence in *error when the program
// could not be started.
pid_t SpawnProgram(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd,
                   std::string* error);

// The path of an executable found on PATH (a name with a slash is taken
// as it is); empty when there is none.
std::string FindExecutable(const std::string& name);

// Waits for the child; its exit status, or 128 + the signal that ended it.
int WaitForChild(pid_t pid);

}  // namespace platform
