// The command line: --help and --version print and end, anything else is
// a usage error; only no arguments at all runs the program.
#include <gtest/gtest.h>

#include <sstream>

#include "app/commandline.h"

namespace {

TEST(CommandLine, OnlyNoArgumentsRunsTheProgram) {
  struct Case {
    std::vector<std::string> args;
    bool run;
    int status;
    const char* out;  // start of standard output
    const char* err;  // start of standard error
  } cases[] = {
      {{}, true, 0, "", ""},
      {{"--help"}, false, 0, "Usage: telvox [--help | --version]\n\nTelvox is a phone dialer", ""},
      {{"-h"}, false, 0, "Usage: telvox", ""},
      {{"--version"}, false, 0, "Telvox Version 2.12\n", ""},
      {{"--verbose"}, false, 2, "", "telvox: unknown option '--verbose'\nUsage: telvox [--help | --version]\n"},
      {{"books"}, false, 2, "", "telvox: unexpected argument 'books'\nUsage:"},
      {{"--help", "--version"}, false, 2, "", "telvox: unknown option '--help'\n"},
      {{"\x1b]0;owned\x07"}, false, 2, "", "telvox: unexpected argument '?]0;owned?'\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    const app::CommandLineResult r = app::ReadCommandLine(c.args, out, err);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.run, c.run) << what;
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << what << ": " << out.str();
    EXPECT_EQ(err.str().rfind(c.err, 0), 0u) << what << ": " << err.str();
    if (std::string(c.out).empty()) {
      EXPECT_EQ(out.str(), "") << what;
    }
  }
}

}  // namespace
