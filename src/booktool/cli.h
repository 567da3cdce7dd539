#pragma once
// The command line of telvox-books.
#include <ostream>
#include <string>
#include <vector>

namespace booktool {

// Runs the tool on its arguments (without the program name) and returns
// the exit status: 0 done, 1 an error, 2 a command line it cannot take.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of --help.
std::string HelpText();

}  // namespace booktool
