// Outside programs on the terminal, with real programs: what the program
// inherits of Telvox's signal handling, and a shell that is not there.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "common/outside.h"
#include "support/harness.h"

namespace {

// The mask of a "SigXxx:" line of /proc/PID/status.
std::uint64_t Mask(const std::string& status, const std::string& name) {
  std::istringstream in(status);
  for (std::string line; std::getline(in, line);) {
    // The name must stand at the very start of the line and be followed by its colon, so "SigIgn"
    // matches no other line. What follows the colon is a tab and hexadecimal digits; stoull skips
    // the tab and reads in base 16.
    if (line.rfind(name + ":", 0) == 0) return std::stoull(line.substr(name.size() + 1), nullptr, 16);
  }
  ADD_FAILURE() << "No " << name << " line in " << status;
  return 0;
}

// Signals count from 1 and the lowest mask bit is signal 1: SIGINT, number 2, gives 0x2.
std::uint64_t Bit(int signal) { return std::uint64_t{1} << (signal - 1); }

// Ignored and blocked signals survive exec: the shell's job control would
// not work with Telvox's.
TEST(OutsideProgram, StartsWithoutTelvoxsIgnoredOrBlockedSignals) {
  testsupport::TempDir dir;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  const int ignored[] = {SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE};
  struct sigaction saved[std::size(ignored)];
  // The old actions are kept, as an ignored signal would otherwise stay ignored for the tests that
  // run later in this process.
  for (std::size_t i = 0; i < std::size(ignored); ++i) sigaction(ignored[i], &ignore, &saved[i]);
  sigset_t blocked, old_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &blocked, &old_mask);

  // cat reads its own status, one exec further than the shell, and has inherited what the shell
  // was started with. The exit status 3 shows that the program's own status comes back.
  const common::OutsideRun run =
      common::RunOnTerminal({"/bin/sh", "-c", "cat /proc/self/status > status.txt; exit 3"});

  // Put back before the first ASSERT, which leaves the function when it fails.
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  for (std::size_t i = 0; i < std::size(ignored); ++i) sigaction(ignored[i], &saved[i], nullptr);

  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.status, 3);
  const std::string status = dir.Read("status.txt");
  const std::uint64_t ignored_mask = Mask(status, "SigIgn");
  const std::uint64_t blocked_mask = Mask(status, "SigBlk");
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGTERM, SIGCHLD}) {
    EXPECT_EQ(ignored_mask & Bit(sig), 0u) << "signal " << sig << " ignored";
    EXPECT_EQ(blocked_mask & Bit(sig), 0u) << "signal " << sig << " blocked";
  }
}

TEST(OutsideProgram, AShellThatIsNotThereSaysWhyAndNothingRuns) {
  testsupport::TempDir dir;
  const char* old = getenv("SHELL");
  // Copied, because setenv may invalidate the string getenv returned; later the pointer only tells
  // whether SHELL was set.
  const std::string saved = old ? old : "";
  setenv("SHELL", (dir.Path() + "/no-such-shell").c_str(), 1);
  const common::OutsideRun missing = common::RunShellOnTerminal("banner");
  // Not executable.
  dir.Write("not-a-program", "echo hello\n");
  setenv("SHELL", (dir.Path() + "/not-a-program").c_str(), 1);
  const common::OutsideRun plain_file = common::RunShellOnTerminal();
  if (old)
    setenv("SHELL", saved.c_str(), 1);
  else
    unsetenv("SHELL");

  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.error.find("no-such-shell"), std::string::npos) << missing.error;
  EXPECT_NE(missing.error.find("was not found"), std::string::npos) << missing.error;
  EXPECT_FALSE(plain_file.started);
  EXPECT_NE(plain_file.error.find("not-a-program"), std::string::npos) << plain_file.error;
}

TEST(OutsideProgram, AProgramEndedByASignalReportsIt) {
  // The shell sends the signal to itself, so it did start; the status follows the shell
  // convention, 128 + 15 = 143.
  const common::OutsideRun run = common::RunOnTerminal({"/bin/sh", "-c", "kill -TERM $$"});
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.status, 128 + SIGTERM);
}

}  // namespace
