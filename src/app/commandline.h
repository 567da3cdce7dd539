#pragma once
// The command line: the data directory (--dir DIR), --help and --version.
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// What the command line asks for: to run the program, or to end at once
// with the status given after printing to out (help, version) or err (a
// usage error).
struct CommandLineResult {
  bool run = false;
  int status = 0;
  std::string dir;  // --dir, empty when not given
};
CommandLineResult ReadCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// main(): reads the command line, enters the data directory and runs
// Telvox when it asks for that.
int Main(int argc, char** argv);

}  // namespace app
