#pragma once
// Where the program is installed: the running executable, and the
// directories its shipped data files are looked for in after the current
// directory.
#include <string>
#include <vector>

namespace platform {

// The running executable's path (from /proc/self/exe); empty when unknown.
std::string ExecutablePath();

// The data directories, in the order to look: "../share/telvox" beside the
// running executable (so an installed program finds its files wherever its
// prefix has moved), then, for a program run from its build tree, the
// source tree's data directory.
std::vector<std::string> DataDirectories();

// For tests: the data directories to report instead (an installation of
// the test's own); nullptr restores the real ones.
void SetDataDirectories(const std::vector<std::string>* dirs);

}  // namespace platform
