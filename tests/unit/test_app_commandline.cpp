// The command line: --help and --version print and end, --dir names the
// data directory, anything else is a usage error.
#include <gtest/gtest.h>

#include <sstream>

#include "app/commandline.h"
#include "support/scoped_env.h"

namespace {

// Each case gets fresh streams, and its arguments start after the program name. A run with nothing
// to refuse has status 0 and a usage error has status 2, so --help and --version end with status 0
// although run is false.
TEST(CommandLine, RunsOnlyWithNoArgumentsOrADirectory) {
  struct Case {
    std::vector<std::string> args;
    bool run;
    int status;
    const char* out;  // start of standard output
    const char* err;  // start of standard error
    const char* dir;  // the directory --dir gave
  } cases[] = {
      {{}, true, 0, "", "", ""},
      {{"--dir", "/srv/phone"}, true, 0, "", "", "/srv/phone"},
      {{"--dir=phone"}, true, 0, "", "", "phone"},
      {{"--help"},
       false,
       0,
       "Usage: telvox [--dir DIR] [--help | --version]\n\nTelvox is a phone dialer",
       "",
       ""},
      {{"-h"}, false, 0, "Usage: telvox", "", ""},
      {{"--version"}, false, 0, "telvox 2.12\n", "", ""},
      {{"--verbose"}, false, 2, "", "telvox: unknown option '--verbose'\nUsage: telvox [--dir DIR]", ""},
      {{"books"}, false, 2, "", "telvox: unexpected argument 'books'\nUsage:", ""},
      {{"--help", "--version"}, false, 2, "", "telvox: choose --help or --version, not both.\n", ""},
      {{"--dir"}, false, 2, "", "telvox: --dir needs a directory.\n", ""},
      {{"--dir", ""}, false, 2, "", "telvox: --dir needs a directory.\n", ""},
      {{"--dir", "a", "--dir=b"}, false, 2, "", "telvox: --dir is given more than once.\n", ""},
      {{"\x1b]0;owned\x07"}, false, 2, "", "telvox: unexpected argument '?]0;owned?'\n", ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    const app::CommandLineResult r = app::ReadCommandLine(c.args, out, err);
    // Element 0 does not exist when there are no arguments, so that case needs a label of its own.
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.run, c.run) << what;
    EXPECT_EQ(r.status, c.status) << what;
    // rfind from position 0 can match only at the start, which makes this a prefix test: long help
    // texts need only their first words in the table.
    EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << what << ": " << out.str();
    EXPECT_EQ(err.str().rfind(c.err, 0), 0u) << what << ": " << err.str();
    // An empty prefix matches any text, so silence on standard output needs this exact comparison.
    if (std::string(c.out).empty()) {
      EXPECT_EQ(out.str(), "") << what;
    }
    if (c.run) {
      EXPECT_EQ(r.dir, c.dir) << what;
    }
  }
}

// --help ends with the data directory Telvox would take now, and why.
TEST(CommandLine, HelpSaysWhichDataDirectoryIsInUse) {
  testsupport::ScopedEnv named("TELVOX_DIR", "/srv/telvox");
  // The first case counts on /srv/telvox not existing on the test machine. The root directory does
  // exist, so its text ends after one line; it also shows that --dir wins over TELVOX_DIR.
  struct Case {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"--help"},
       "Data directory: /srv/telvox (named by TELVOX_DIR)\n"
       "It is not there yet: Telvox makes it when it first starts.\n"},
      {{"--dir", "/", "--help"}, "Data directory: / (named by --dir)\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    app::ReadCommandLine(c.args, out, err);
    const std::string text = out.str();
    const std::string line = c.line;
    // Without this stop, a shorter text would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(text.size(), line.size());
    EXPECT_EQ(text.substr(text.size() - line.size()), line) << text;
  }
}

}  // namespace
