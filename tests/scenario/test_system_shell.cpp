// The command-shell escape with the fake processes: the question, the
// banner, the terminal handed over and back, the working directory, a
// shell that cannot start and a signal while the shell is open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/lifecycle.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/scoped_env.h"
#include "system/shell.h"
#include "test_system_fixture.h"

namespace {

using namespace systemtest;

class Shell : public SystemScenario {
 protected:
  void Question() {
    h.Ctrl('S');
    ASSERT_EQ(Message(), "To return to Telvox once you are in the shell\r\rType 'exit'");
  }
};

TEST_F(Shell, CancelStaysInTelvox) {
  StartWith(Book1());
  Question();
  h.Esc();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(h.Processes().Calls().empty());
  EXPECT_EQ(h.Terminal().Suspends(), 0);
}

TEST_F(Shell, TheTerminalGoesToTheShellAndComesBackInTheSameDirectory) {
  StartWith(Book1());
  std::string screen_during, banner_row;
  const std::string home = platform::CurrentDirectory();
  int suspends_during = -1;
  h.Processes().on_run = [&](const std::vector<std::string>&) {
    // The program's own thread, while the shell runs: the windows are
    // hidden and the banner shows at row 3, column 5.
    forms::Runtime& rt = forms::Runtime::Get();
    screen_during = rt.ScreenText();
    for (int col = 5; col < 5 + static_cast<int>(sys::kShellBanner.size()); ++col)
      banner_row += static_cast<char>(rt.TextCharAt(3, col));
    suspends_during = h.Terminal().Suspends();
    // The user walks off somewhere else.
    if (chdir("/") != 0) ADD_FAILURE() << "chdir";
  };
  int panel_loads = 0;
  h.Session().lifecycle.start_up.control_panel = [&] { ++panel_loads; };
  Question();
  h.Enter();

  ASSERT_EQ(h.Processes().Calls().size(), 1u);
  EXPECT_TRUE(h.Processes().Calls()[0].shell);
  EXPECT_EQ(banner_row, "***** Enter exit to return to Telvox *****");
  EXPECT_EQ(screen_during.find("No Call in Progress"), std::string::npos);
  EXPECT_EQ(suspends_during, 1);
  EXPECT_EQ(platform::CurrentDirectory(), home);
  EXPECT_EQ(panel_loads, 1);
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(h.ScreenHas("No Call in Progress"));
  // Back in the same directory, the program still finds its files.
  Exit();
  EXPECT_EQ(h.ExitStatus(), 0);
  EXPECT_TRUE(h.Dir().Exists("DialLst1.Dat"));
}

TEST_F(Shell, AShellThatCannotStartIsSaidAndTelvoxCarriesOn) {
  h.Processes().start_error = "The program /no/such/shell was not found.";
  StartWith(Book1());
  Question();
  h.Enter();
  EXPECT_EQ(Message(), "The command shell could not be started.\rThe program /no/such/shell was not found.");
  h.Enter();
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_TRUE(h.Running());
  EXPECT_TRUE(h.ScreenHas("No Call in Progress"));
}

// The system's own way of starting the shell named by SHELL: a SHELL that
// cannot be run is said with its true reason (nothing is started).
TEST_F(Shell, AShellThatCannotBeRunIsSaidWithItsReason) {
  testsupport::ScopedEnv shell("SHELL", "");
  const std::string dir = h.Dir().Path();
  ASSERT_EQ(mkdir((dir + "/shells").c_str(), 0755), 0);
  h.Dir().Write("plain.txt", "not a program\n");
  ASSERT_EQ(chmod((dir + "/plain.txt").c_str(), 0644), 0);
  struct Case {
    std::string shell, reason;
  } cases[] = {
      {dir + "/shells", "The program " + dir + "/shells cannot be run: it is a directory."},
      {dir + "/plain.txt", "The program " + dir + "/plain.txt cannot be run: it is not executable."},
      {dir + "/no-such-shell", "The program " + dir + "/no-such-shell was not found."},
  };
  platform::SetProcesses(nullptr);
  StartWith(Book1());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell);
    shell.Set(c.shell);
    Question();
    h.Enter();
    EXPECT_EQ(Message(), "The command shell could not be started.\r" + c.reason);
    h.Enter();
    EXPECT_EQ(ActiveName(), "Phone");
  }
}

TEST_F(Shell, ASignalWhileTheShellIsOpenEndsTelvoxOnceItIsBack) {
  StartWith(Book1());
  h.Processes().on_run = [this](const std::vector<std::string>&) {
    forms::InputEvent e;
    e.type = forms::InputType::Interrupt;
    e.signal = SIGTERM;
    h.Terminal().Push(e);
  };
  Question();
  h.Enter();
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 128 + SIGTERM);
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat").substr(169, 20), platform::FixedField("-10", 20));
}

}  // namespace
