// Calls without the modem line: dialing by hand, Start and Stop, the
// refusals while a call runs, the call-active beep and the logged call.
#include "common/callstate.h"
#include "scenario/test_dialer_fixture.h"

namespace dialertest {
namespace {

Config NoModem() {
  Config s;
  s.port = "";
  s.no_modem = -1;
  s.redial_volume = 0;
  return s;
}

const std::string kTimerRunning = "Timer running - Stop it first";

TEST_F(DialerScenario, ManualDialShowsTheSpecialNumberAndIsLogged) {
  Start(NoModem(), {Entry{"Alice Smith", "555-1234", "4321", "", "Acme"}});
  EXPECT_EQ(Phone("ModemStatus").Caption(), "No Modem");
  Pick('A');
  Dial();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "   Dial Number");
  EXPECT_EQ(ConnectText("SpecNum"), "4321");
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Dialing Manually");
  EXPECT_EQ(Phone("ModemStatus").BackColor(), 4);
  EXPECT_EQ(Phone("ElapsedWindow").Caption(), "00:00:00");
  Connected();
  EXPECT_EQ(Phone("CallStatus").Caption(), "Call in Progress");
  EXPECT_EQ(Phone("ModemStatus").Caption(), "No Modem");
  EXPECT_EQ(h.Form("Phone").ActiveControl(), &Phone("DialKey", 16));
  h.AdvanceSeconds(65);
  Stop();
  EXPECT_EQ(Phone("CallStatus").Caption(), "No Call in Progress");
  EXPECT_EQ(Phone("ElapsedWindow").Caption(), "00:01:05");
  const std::string log = h.Dir().Read("Telvox1.txt");
  ASSERT_NE(log.find("Alice Smith"), std::string::npos) << log;
  // 09:00 plus the splash: the start time, one minute and a bit gives 2.
  EXPECT_NE(log.find("555-1234              2"), std::string::npos) << log;
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DialerScenario, ManualCancelLeavesNothingRunning) {
  Start(NoModem(), {Entry{"Alice Smith", "555"}});
  Pick('A');
  Dial();
  h.Esc();  // the Connect window's cancel button
  EXPECT_FALSE(ConnectShown());
  EXPECT_FALSE(h.Session().call.DialActive);
  EXPECT_EQ(Phone("ModemStatus").Caption(), "No Modem");
  Stop();
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
}

TEST_F(DialerScenario, DialWithAModemButNoPort) {
  Config s;
  s.port = "";
  Start(s, {Entry{"Alice Smith", "555"}});
  Pick('A');
  Dial();
  EXPECT_TRUE(MessageShows("No COM Port selected."));
  EXPECT_TRUE(MessageShows("No COM Port selected.\r\rSelect <File> and then <ComPort Setup> from menu."));
  EXPECT_EQ(MessageTitle(), "Dial Problem");
  h.Enter();
  EXPECT_FALSE(h.Session().call.DialActive);
}

TEST_F(DialerScenario, StartAndStopOnlyTime) {
  Start(NoModem(), {Entry{"Alice Smith", "555"}});
  Pick('A');
  Key(15);
  EXPECT_EQ(Phone("CallStatus").Caption(), "Timer running");
  EXPECT_EQ(Phone("CallStatus").BackColor(), 4);
  EXPECT_EQ(Phone("ElapsedWindow").ForeColor(), 10);
  EXPECT_EQ(h.Form("Phone").ActiveControl(), &Phone("DialKey", 16));
  h.AdvanceSeconds(3);
  EXPECT_DOUBLE_EQ(dialer::ElapsedSeconds(h.Session()), 3.0);
  Stop();
  EXPECT_EQ(Phone("CallStatus").Caption(), "No Call in Progress");
  EXPECT_EQ(Phone("ElapsedWindow").Caption(), "00:00:03");
  EXPECT_EQ(Phone("ElapsedWindow").BackColor(), 4);
  // An entry with logging on, but a call timed with Start is not logged.
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
  // Stop with nothing running only moves the focus.
  Stop();
  EXPECT_EQ(h.Form("Phone").ActiveControl(), &Phone("NumberDisplay"));
}

TEST_F(DialerScenario, RefusalsWhileTheTimerRuns) {
  Start(NoModem(), {Entry{"Alice Smith", "555"}});
  Key(15);
  // Digits may be typed while a Start timer runs.
  Key(5);
  EXPECT_EQ(Phone("NumberDisplay").Text(), "5");
  for (int key : {14, 15}) {
    Key(key);
    EXPECT_TRUE(MessageShows(kTimerRunning)) << key;
    h.Enter();
    EXPECT_EQ(h.Form("Phone").ActiveControl(), &Phone("DialKey", 16)) << key;
  }
  Book1();
  EXPECT_TRUE(MessageShows(kTimerRunning));
  h.Enter();
  EXPECT_EQ(Phone("CallStatus").Caption(), "Timer running");
  Stop();
}

TEST_F(DialerScenario, RefusalsWhileADialedCallRuns) {
  Start(NoModem(), {Entry{"Alice Smith", "555"}});
  Pick('A');
  Dial();
  Connected();
  for (int key : {3, 11, 12, 14, 15}) {
    Key(key);
    EXPECT_TRUE(MessageShows(kTimerRunning)) << key;
    h.Enter();
  }
  EXPECT_EQ(Phone("NumberDisplay").Text(), "555");
  EXPECT_EQ(Phone("NameDisplay").Text(), "Alice Smith");
  // Leaving the program is refused too.
  h.Alt('F');
  h.Type("x");
  EXPECT_TRUE(MessageShows(kTimerRunning));
  h.Enter();
  ASSERT_TRUE(h.Running());
  EXPECT_EQ(Phone("CallStatus").Caption(), "Call in Progress");
  Stop();
  EXPECT_EQ(Phone("CallStatus").Caption(), "No Call in Progress");
}

TEST_F(DialerScenario, WhatIsLoggedIsTheCallAsDialed) {
  Start(NoModem(), {Entry{"Alice Smith", "555-1234"}, Entry{"Bob Jones", "555-9999", "", "", "", 0}});
  Pick('A');
  Dial();
  Connected();
  // Browsing during the call shows another entry; the log keeps Alice.
  h.ClickControl("Phone", "NextNameBut");
  EXPECT_EQ(Phone("NameDisplay").Text(), "Bob Jones");
  Stop();
  const std::string log = h.Dir().Read("Telvox1.txt");
  EXPECT_NE(log.find("Alice Smith"), std::string::npos) << log;
  EXPECT_NE(log.find("555-1234"), std::string::npos) << log;
  EXPECT_EQ(log.find("Bob Jones"), std::string::npos) << log;
}

TEST_F(DialerScenario, BeepEveryIntervalWhileConnected) {
  Config s = NoModem();
  s.beep_interval = 30;
  Start(s, {Entry{"Alice Smith", "555", "", "", "", 0}});
  Pick('A');
  Dial();
  Connected();
  const int beeps = h.Beeps();
  // The first beep on the tick 31 seconds after Connected, then every 30.
  h.AdvanceSeconds(30);
  EXPECT_EQ(h.Beeps(), beeps);
  h.AdvanceSeconds(1);
  EXPECT_EQ(h.Beeps(), beeps + 1);
  h.AdvanceSeconds(29);
  EXPECT_EQ(h.Beeps(), beeps + 1);
  h.AdvanceSeconds(1);
  EXPECT_EQ(h.Beeps(), beeps + 2);
  h.AdvanceSeconds(30);
  EXPECT_EQ(h.Beeps(), beeps + 3);
  Stop();
  EXPECT_EQ(dialer::BeepTickCount(h.Session()), 0);
  h.AdvanceSeconds(60);
  EXPECT_EQ(h.Beeps(), beeps + 3);
}

TEST_F(DialerScenario, LongCallWithTheBeepOffDoesNotOverflow) {
  Config s = NoModem();
  s.beep_on = 0;
  s.screen_saver = "10";  // the screen saver off: the hours go by without a key
  Start(s, {Entry{"Alice Smith", "555", "", "", "", 0}});
  Pick('A');
  Dial();
  Connected();
  const int beeps = h.Beeps();
  h.AdvanceSeconds(3600);
  EXPECT_EQ(h.Beeps(), beeps);
  // Nine hours on, the count has passed what 16 bits hold.
  dialer::BeepTickCount(h.Session()) = 32760;
  h.AdvanceSeconds(20);
  ASSERT_TRUE(h.Running());
  EXPECT_GT(dialer::BeepTickCount(h.Session()), 32767);
  EXPECT_EQ(h.Beeps(), beeps);
  Stop();
  EXPECT_EQ(Phone("CallStatus").Caption(), "No Call in Progress");
}

TEST_F(DialerScenario, ClockAndDateLabelsTick) {
  Start(NoModem());
  h.AdvanceSeconds(2);
  EXPECT_EQ(Phone("DateWindow").Caption(), "Mon 15 Jan 2024");
  EXPECT_NE(Phone("TimeWindow").Caption().find("9:00:0"), std::string::npos) << Phone("TimeWindow").Caption();
}

}  // namespace
}  // namespace dialertest
