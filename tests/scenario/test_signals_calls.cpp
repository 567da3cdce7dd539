// A signal that ends the program during a call: the call being timed is
// logged as Stop would log it, and a dial in progress hangs the modem up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <vector>

#include "calllog_fixture.h"
#include "test_dialer_fixture.h"

namespace {

using namespace calllogtest;

class SignalDuringCall : public CallLogScenario {};

TEST_F(SignalDuringCall, TheTimedCallIsLoggedWithoutAskingAnything) {
  struct Case {
    const char* what;
    int signal;
    int log_modes;  // 2: book 1 Extended
    bool job_code;
  } cases[] = {
      {"SIGTERM, Normal log", SIGTERM, 0, false},
      {"SIGHUP, Normal log, the entry wants a job code", SIGHUP, 0, true},
      {"SIGHUP, Extended log", SIGHUP, 2, false},
  };
  for (const Case& c : cases) {
    testsupport::Harness run;
    Entry entry{"John Smith", "555-1234", "Smith & Co", "Boston", "MA"};
    entry.job_code = c.job_code;
    run.Dir().Write("DialLst1.Dat", Book1({entry}, c.log_modes));
    run.Dir().Write("DialJbCd.Dat", JobCodeFile({"ACME"}));
    run.StartTelvox();
    TimeACall(run, "J", 125);
    run.Signal(c.signal);
    EXPECT_FALSE(run.Running()) << c.what;
    EXPECT_EQ(run.ExitStatus(), 128 + c.signal) << c.what;
    const std::string log = run.Dir().Read("Telvox1.txt");
    const std::size_t at = log.find("John Smith");
    ASSERT_NE(at, std::string::npos) << c.what;
    // Three minutes, a blank job code (and purpose), once.
    EXPECT_EQ(log.substr(at, 57), "John Smith          555-1234              3" + Blanks(14)) << c.what;
    EXPECT_EQ(log.find("John Smith", at + 1), std::string::npos) << c.what;
  }
}

// Nobody can answer a message box while a signal ends the program: a call
// that cannot be written is told on the standard error once the terminal
// is given back, with what to note by hand.
TEST_F(SignalDuringCall, ACallThatCannotBeLoggedIsToldOnTheStandardError) {
  testsupport::Harness run;
  run.Dir().Write("DialLst1.Dat", Book1({{"John Smith", "555-1234", "Smith & Co", "Boston", "MA"}}));
  ASSERT_EQ(mkdir((run.Dir().Path() + "/Telvox1.txt").c_str(), 0755), 0);  // no file can be appended to
  run.StartTelvox();
  TimeACall(run, "J", 125);
  testing::internal::CaptureStderr();
  run.Signal(SIGTERM);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(run.Running());
  EXPECT_NE(told.find("Telvox: The call could not be written to Telvox1.txt"), std::string::npos) << told;
  EXPECT_NE(told.find("\nName: John Smith\n"), std::string::npos) << told;
  EXPECT_NE(told.find("Minutes: 3"), std::string::npos) << told;
}

TEST_F(SignalDuringCall, ACallEndingWithItsPurposeAskedIsLoggedOnce) {
  StartWith(Book1({{"John Smith", "555-1234", "Smith & Co", "Boston", "MA"}}, 2));
  Choose(1, "J");
  DialAndConnect();
  h.AdvanceSeconds(61);
  Stop();
  ASSERT_EQ(ActiveName(), "MyInBoxForm");  // "Enter purpose of call"
  h.Type("half a purp");
  h.Signal(SIGTERM);
  EXPECT_FALSE(h.Running());
  const auto lines = LogLines("Telvox1.txt");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6].substr(20, 25), "John Smith          555-1");
  // The purpose half typed is not taken: the line ends with the state.
  EXPECT_EQ(platform::RTrim(lines[6]).substr(lines[6].find("Boston")), "Boston           MA");
}

TEST_F(SignalDuringCall, AStartedTimerOrAnUnloggedEntryWritesNoLog) {
  StartWith(Book1({{"John Smith", "555-1234", "", "", "", false}}));
  Choose(1, "J");
  DialAndConnect();
  h.AdvanceSeconds(30);
  h.Signal(SIGTERM);
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
}

// Closing the terminal window sends SIGHUP twice, before the program has
// taken the first: the second is the same request, and the rescue keeps
// everything (the timed call, the notes, the editor's text). A request of
// another kind right after the first ends the program at once, without it.
TEST_F(SignalDuringCall, TwoHangUpsInARowStillRunTheRescue) {
  struct Case {
    const char* what;
    std::vector<int> signals;
    int status;
    bool rescued;
  } cases[] = {
      {"SIGHUP twice", {SIGHUP, SIGHUP}, 129, true},
      {"SIGHUP three times", {SIGHUP, SIGHUP, SIGHUP}, 129, true},
      {"SIGHUP, then SIGTERM", {SIGHUP, SIGTERM}, 143, false},
  };
  for (const Case& c : cases) {
    testsupport::Harness run;
    run.Dir().Write("DialLst1.Dat", Book1({{"John Smith", "555-1234", "Smith & Co", "Boston", "MA"}}));
    run.StartTelvox();
    TimeACall(run, "J", 125);
    run.Alt('N');
    if (forms::Runtime::Get().MenuOpen()) run.Enter();
    ASSERT_EQ(run.ActiveForm()->Name(), "Notes") << c.what;
    run.Type("a note");
    run.Alt('E');
    if (forms::Runtime::Get().MenuOpen()) run.Enter();
    ASSERT_EQ(run.ActiveForm()->Name(), "frmSDINotePad") << c.what;
    run.Type("a text");
    run.Signals(c.signals);
    EXPECT_FALSE(run.Running()) << c.what;
    EXPECT_EQ(run.ExitStatus(), c.status) << c.what;
    EXPECT_EQ(run.Dir().Read("DialNote.txt.save").find("a note") != std::string::npos, c.rescued) << c.what;
    EXPECT_EQ(run.Dir().Read("Untitled.save"), c.rescued ? "a text" : "") << c.what;
    const std::string log = run.Dir().Read("Telvox1.txt");
    EXPECT_EQ(log.find("John Smith          555-1234              3") != std::string::npos, c.rescued)
        << c.what << ": " << log;
  }
}

class SignalWhileDialing : public dialertest::DialerScenario {};

TEST_F(SignalWhileDialing, TheModemIsHungUpAndThePortClosed) {
  Start(dialertest::Config{}, {{"Alice", "555"}});
  Pick('A');
  Dial();
  ASSERT_TRUE(ConnectShown());
  h.Signal(SIGTERM);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ATQ0X4V0E1M1L3", "ATDT555", "ATV1H0", "ATL1"}));
}

}  // namespace
