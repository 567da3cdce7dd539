// Caller identification on a modem line: with "AT+VCID=1" in the pre-modem
// set-up string the port is watched between dial cycles, a ring with the
// caller's data shows the "Incoming call" window (without Answer: a data
// modem cannot take a voice call), and rings that stop while it is up are
// a missed call.
#include "logdata/logline.h"
#include "scenario/test_dialer_fixture.h"

namespace dialertest {
namespace {

using Texts = std::vector<std::string>;

const Entry kAlice{"Alice Smith", "555-1234"};
const std::string kAliceCalls =
    "RING\r\n\r\nDATE = 0115\r\nTIME = 0900\r\nNMBR = 5551234\r\nNAME = ALICE S\r\n\r\n";

class ModemCallers : public DialerScenario {
 protected:
  static Config WithCallerId() {
    Config c;
    c.pre = "AT+VCID=1";
    return c;
  }
  bool IncomingShown() {
    forms::Form* f = h.FindForm("Incoming");
    return f && f->Loaded() && f->Visible();
  }
  std::string Incoming(const std::string& control) { return h.Ctl("Incoming", control).Caption(); }
  // Rings every six seconds, n times.
  void Rings(int n) {
    for (int i = 0; i < n; ++i) {
      h.AdvanceSeconds(6);
      modem.Send("RING\r\n");
    }
    Polls(0.5);
  }
};

TEST_F(ModemCallers, ThePortIsWatchedOnlyWhenTheModemIsAskedForItsCallers) {
  Start(Config{}, {kAlice});
  Polls(5);
  EXPECT_EQ(modem.Opens(), 0);
  EXPECT_FALSE(modem.PortOpen());
}

TEST_F(ModemCallers, APortHeldByAnotherProgramIsTriedAgainQuietly) {
  modem.Hold();
  Start(WithCallerId(), {kAlice});
  Polls(5);
  EXPECT_FALSE(modem.PortOpen());
  EXPECT_EQ(h.ActiveForm()->Name(), "Phone");  // nothing said: no dial asked for it
  modem.Release();
  h.AdvanceSeconds(31);
  EXPECT_TRUE(modem.PortOpen());
  EXPECT_EQ(Lines(), (Texts{"AT+VCID=1"}));
}

TEST_F(ModemCallers, ARingShowsTheCallersEntryAndStoppedRingsAreAMissedCall) {
  Start(WithCallerId(), {kAlice});
  Polls(1);
  // The user's set-up line switches caller identification on.
  EXPECT_TRUE(modem.PortOpen());
  EXPECT_EQ(Lines(), (Texts{"AT+VCID=1"}));
  modem.Send(kAliceCalls);
  Polls(0.5);
  ASSERT_TRUE(IncomingShown()) << h.Screen();
  EXPECT_EQ(Incoming("CallerName"), "Alice Smith");
  EXPECT_EQ(Incoming("CallerNumber"), "5551234");
  EXPECT_FALSE(h.Ctl("Incoming", "AnswerBut").Visible());
  EXPECT_EQ(Incoming("RejectBut"), "&Close");
  Rings(2);
  EXPECT_TRUE(IncomingShown());
  // No ring for longer than the gap between rings: the caller gave up.
  h.AdvanceSeconds(9);
  EXPECT_FALSE(IncomingShown());
  const std::string when = logdata::LogTime(h.Clock().Now());
  EXPECT_EQ(Phone("LineStatus").Caption(), "Missed call at " + when + " from Alice Smith");
  EXPECT_FALSE(h.Session().call.DialActive);
}

TEST_F(ModemCallers, ClosedIsNotMissedAndAWithheldNumberIsSaid) {
  Start(WithCallerId(), {kAlice});
  Polls(1);
  modem.Send("RING\r\nDATE = 0115\r\nTIME = 0900\r\nNMBR = P\r\nNAME = P\r\n");
  Polls(0.5);
  ASSERT_TRUE(IncomingShown());
  EXPECT_EQ(Incoming("CallerName"), "Number withheld");
  h.Esc();
  EXPECT_FALSE(IncomingShown());
  Rings(2);
  // The same call rings on: the window stays closed.
  EXPECT_FALSE(IncomingShown());
  h.AdvanceSeconds(10);
  EXPECT_EQ(Phone("LineStatus").Caption(), "");
  // A caller without data: known only by its rings.
  modem.Send("RING\r\n");
  Polls(0.5);
  ASSERT_TRUE(IncomingShown());
  EXPECT_EQ(Incoming("CallerName"), "Unknown caller");
  modem.Send("NMBR = 5559999\r\n");
  Polls(0.5);
  EXPECT_EQ(Incoming("CallerName"), "5559999");
}

TEST_F(ModemCallers, ADialTakesThePortFromTheWatchAndGivesItBack) {
  Start(WithCallerId(), {kAlice});
  Polls(1);
  ASSERT_EQ(modem.Opens(), 1);
  Pick('A');
  Dial();
  ASSERT_TRUE(ConnectShown());
  // The dial cycle as always, on a port of its own.
  EXPECT_EQ(modem.Opens(), 2);
  EXPECT_EQ(Lines(), (Texts{"AT+VCID=1", "ATQ0X4V0E1M1L3", "AT+VCID=1", "ATDT555-1234"}));
  Connected();
  // While the call is timed the port is left alone.
  Polls(3);
  EXPECT_FALSE(modem.PortOpen());
  EXPECT_EQ(modem.Opens(), 2);
  Stop();
  Polls(1);
  EXPECT_EQ(modem.Opens(), 3);
  EXPECT_EQ(Lines().back(), "AT+VCID=1");
}

TEST_F(ModemCallers, NoDialWhileACallRings) {
  Start(WithCallerId(), {kAlice});
  Polls(1);
  Pick('A');
  modem.Send(kAliceCalls);
  Polls(0.5);
  ASSERT_TRUE(IncomingShown());
  Dial();
  EXPECT_TRUE(MessageShows("A call is coming in. Take it on the telephone, or wait until it stops ringing."));
  h.Enter();
  EXPECT_FALSE(h.Session().call.DialActive);
  EXPECT_EQ(modem.Opens(), 1);
}

}  // namespace
}  // namespace dialertest
