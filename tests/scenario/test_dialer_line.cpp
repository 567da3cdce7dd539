// Dial cycles with the modem in memory: the command lines, their order and
// pauses, result codes, busy redial and port problems.
#include <stdlib.h>

#include "common/callstate.h"
#include "scenario/test_dialer_fixture.h"

namespace dialertest {
namespace {

using Texts = std::vector<std::string>;

// This entry has no special number, so its dial line ends without the semicolon that Bob's gets
// below, and a plain cycle is four lines.
const Entry kAlice{"Alice Smith", "555"};

TEST_F(DialerScenario, PlainCycleIsFourLinesHalfASecondApart) {
  Start(Config{}, {kAlice});
  Pick('A');
  ASSERT_EQ(Phone("NumberDisplay").Text(), "555");
  Dial();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "Lift Receiver");
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Modem Dialing");
  EXPECT_EQ(Phone("ModemStatus").BackColor(), 4);
  EXPECT_EQ(Phone("ModemStatus").ForeColor(), 15);
  // The default volumes are Hi 3 and Lo 1: the set-up line ends in L3 for the dialing, and the
  // cycle's last line puts the speaker back with ATL1.
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATDT555"}));

  h.AdvanceSeconds(2);  // the user takes a moment to answer
  Connected();
  ASSERT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATDT555", "ATV1H0", "ATL1"}));
  // The gaps are compared inside each pair of lines. The one between t[1] and t[2] is left out,
  // because it depends on how long the user takes to answer.
  const std::vector<double> t = Times();
  EXPECT_DOUBLE_EQ(t[1] - t[0], 0.5);
  EXPECT_DOUBLE_EQ(t[3] - t[2], 0.5);
  EXPECT_FALSE(ConnectShown());
  EXPECT_EQ(Phone("CallStatus").Caption(), "Call in Progress");
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Modem Off Line (COM1:)");
  EXPECT_EQ(Phone("ElapsedWindow").ForeColor(), 10);
  // The modem is done once the receiver is lifted: the port is closed while the call itself goes
  // on and is timed.
  EXPECT_FALSE(h.Session().call.PortOpen);
}

TEST_F(DialerScenario, PulsePrefixAndSetUpStrings) {
  Config setup;
  setup.mode = "DP";
  setup.prefix = "9";
  setup.pre = "ATS7=45";
  setup.post = "ATZ";
  setup.redial_volume = 205;  // Hi 2, Lo 5
  Start(setup, {kAlice});
  Pick('A');
  Dial();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "Lift Receiver after dialing is completed");
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L2", "ATS7=45", "ATDP9,555"}));
  CancelDial();
  // The hang-up comes first, then the string from the settings, then the Lo volume. The order
  // matters, since a reset such as ATZ could undo a volume set before it.
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L2", "ATS7=45", "ATDP9,555", "ATV1H0", "ATZ", "ATL5"}));
  const std::vector<double> t = Times();
  // This covers i = 1 and 2, the three lines sent before the Connect window waits. The fourth line
  // follows the user's cancel, so its distance says nothing about the pauses.
  for (std::size_t i = 1; i < 3; ++i) EXPECT_DOUBLE_EQ(t[i] - t[i - 1], 0.5) << i;
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Modem Off Line (COM1:)");
  EXPECT_EQ(Phone("ElapsedWindow").Caption(), "00:00:00");
  EXPECT_FALSE(h.Session().call.DialActive);
}

TEST_F(DialerScenario, SpecialNumberInThreeSegmentsAfterConnected) {
  Start(Config{}, {Entry{"Bob Jones", "555", "1234~5678~9", "desk Tilde=2"}});
  Pick('B');
  Dial();
  ASSERT_TRUE(ConnectShown());
  // The semicolon makes the modem return to command state after dialing. Without it the modem
  // would wait for a carrier and could not take the ATDT lines of the special number.
  EXPECT_EQ(Lines().back(), "ATDT555;");
  Connected();
  // The special number is split at its tildes into 1234, 5678 and 9. The segments with another one
  // to follow end in a semicolon; the last does not.
  EXPECT_EQ(Lines(),
            (Texts{"ATQ0X4V0E1M1L3", "ATDT555;", "ATDT1234;", "ATDT5678;", "ATDT9", "ATV1H0", "ATL1"}));
  // The loop below compares 1234 to 5678, 5678 to 9, and 9 to the hang-up, so the tilde pause also
  // follows the last segment and gives it time to go out.
  const std::vector<double> t = Times();
  ASSERT_EQ(t.size(), 7u);
  // Half a second after the line, then the tilde pause of 2 + 6 seconds.
  for (std::size_t i = 3; i <= 5; ++i) EXPECT_DOUBLE_EQ(t[i] - t[i - 1], 8.5) << i;
  EXPECT_EQ(Phone("CallStatus").Caption(), "Call in Progress");
}

TEST_F(DialerScenario, CancelDialsNoSegmentButStillHangsUp) {
  Start(Config{}, {Entry{"Bob Jones", "555", "1234~5678", "Tilde=1"}});
  Pick('B');
  Dial();
  CancelDial();
  // The dial line was already sent with its semicolon when the user cancelled, so what drops out
  // is the segment lines between it and the hang-up.
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATDT555;", "ATV1H0", "ATL1"}));
  EXPECT_EQ(Phone("CallStatus").Caption(), "No Call in Progress");
  EXPECT_FALSE(h.Session().call.DialActive);
  EXPECT_FALSE(h.Session().call.PortOpen);
}

// The modem's answers are sent by hand while the Connect window waits: a
// scripted busy on every dial line would redial for ever.
TEST_F(DialerScenario, BusyTwiceThenAnsweredRunsThreeCompleteCycles) {
  Start(Config{}, {kAlice});
  Pick('A');
  Dial();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "Lift Receiver");
  // V0 in the set-up line asks for numeric results, and 7 is busy. ATV1H0 switches back to words,
  // so the next cycle has to send the set-up line again.
  modem.Send("7\r");
  Polls();  // busy: hang up, then the second cycle
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "  Redialing - hang up receiver");
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Modem Dialing");
  modem.Send("7\r");
  Polls();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "  Redialing - hang up receiver");
  const Texts cycle{"ATQ0X4V0E1M1L3", "ATDT555", "ATV1H0", "ATL1"};
  Texts three;
  for (int i = 0; i < 3; ++i) three.insert(three.end(), cycle.begin(), cycle.end());
  // Three cycles make twelve lines. The third is still waiting for its answer, so its two hang-up
  // lines are taken off, leaving ten; they are added again after Connected.
  three.resize(three.size() - 2);
  EXPECT_EQ(Lines(), three);
  Polls(3);  // the third attempt rings
  EXPECT_TRUE(ConnectShown());
  Connected();
  three.insert(three.end(), {"ATV1H0", "ATL1"});
  EXPECT_EQ(Lines(), three);
  EXPECT_EQ(Phone("CallStatus").Caption(), "Call in Progress");
  EXPECT_FALSE(h.FindForm("Connect")->Loaded());
  // Timed once, from Connected (the two hang-up lines took a second).
  EXPECT_DOUBLE_EQ(dialer::ElapsedSeconds(h.Session()), 1.0);
  h.AdvanceSeconds(5);
  EXPECT_DOUBLE_EQ(dialer::ElapsedSeconds(h.Session()), 6.0);
}

TEST_F(DialerScenario, BusyWithHiVolumeZeroOnlyShowsBusy) {
  Config setup;
  setup.redial_volume = 0;
  Start(setup, {kAlice});
  Pick('A');
  Dial();
  // Dialing may have beeped already, so the beep for the busy is counted from here.
  const int beeps = h.Beeps();
  modem.Send("7\r");
  Polls();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "Busy");
  EXPECT_EQ(ConnectText("Label1"), "");
  EXPECT_EQ(h.Beeps(), beeps + 1);
  // A busy that is not redialed leaves the cycle open: no hang-up has been sent yet. Cancel then
  // adds the two missing lines, which makes four.
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L0", "ATDT555"}));
  CancelDial();
  EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(DialerScenario, ResultCodeInTheSameReadAsTheEcho) {
  // The modem echoes every line (E1); the busy answer comes in the same
  // read as the echo of the dial line and still counts.
  modem.ScriptReply("ATQ", "ATQ0X4V0E1M1L3\r0\r");
  // This reply is the bare echo without a result, so the Connect window keeps waiting until the
  // test sends one by hand.
  modem.ScriptReply("ATDT", "ATDT555\r");
  Start(Config{}, {kAlice});
  Pick('A');
  Dial();
  Polls();  // the echoes alone change nothing
  EXPECT_EQ(ConnectText("ConnectLabel"), "Lift Receiver");
  // The reader has to split this at the carriage returns and pass over the echo. Its digits must
  // not be taken for a result, and the 7 behind it must not be lost with it.
  modem.Send("ATDT555\r7\r");
  Polls();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "  Redialing - hang up receiver");
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATDT555", "ATV1H0", "ATL1", "ATQ0X4V0E1M1L3", "ATDT555"}));
  // Other results are shown as they come, each with a beep.
  Polls();
  const int beeps = h.Beeps();
  // Here the lines end in CR LF, so the line feed left in front of the 8 must not hide the code.
  modem.Send("ATDT555\r\n8\r\n");
  Polls();
  EXPECT_EQ(ConnectText("ConnectLabel"), "No Answer");
  EXPECT_EQ(ConnectText("Label1"), "");
  EXPECT_EQ(h.Beeps(), beeps + 1);
  CancelDial();
}

TEST_F(DialerScenario, ABusyOnANoisyLineStillRedials) {
  Start(Config{}, {kAlice});
  Pick('A');
  Dial();
  // One busy carries a stray high byte, the other a zero byte. The second string needs its length
  // of 3 spelled out, because the constructor without it would stop at the zero and drop the
  // carriage return.
  for (const std::string& busy : {std::string("7\xFE\r"), std::string("7\0\r", 3)}) {
    modem.Send(busy);
    Polls();
    ASSERT_TRUE(ConnectShown());
    EXPECT_EQ(ConnectText("ConnectLabel"), "  Redialing - hang up receiver");
  }
  // The port is opened afresh for each cycle: once for the first dial and once for each of the two
  // redials.
  EXPECT_EQ(modem.Opens(), 3);
  // The leading number is read as a whole, so this is code 10 and not code 1, and the text after
  // it is ignored.
  modem.Send("10junk\r");
  Polls();
  EXPECT_EQ(ConnectText("ConnectLabel"), "Connect 2400");
  CancelDial();
}

TEST_F(DialerScenario, APortThatFailsToWriteIsReportedAndStillClosed) {
  Start(Config{}, {kAlice});
  Pick('A');
  modem.FailWrites("Cannot write to the serial device /dev/ttyTelvoxModem: Input/output error.");
  Dial();
  EXPECT_TRUE(MessageShows("Problem communicating over COM1:\r"));
  EXPECT_TRUE(MessageShows("Input/output error."));
  // Each line that fails says so; the cycle goes on to its end.
  for (int i = 0; i < 8 && h.ActiveForm()->Name() == "MymsgboxForm"; ++i) h.Enter();
  // The cancel writes the hang-up lines, which fail as well and bring up more messages; hence the
  // second loop. Both loops stop after eight rounds, so a message that kept coming back would fail
  // the test instead of hanging it.
  if (ConnectShown()) CancelDial();
  for (int i = 0; i < 8 && h.ActiveForm()->Name() == "MymsgboxForm"; ++i) h.Enter();
  EXPECT_FALSE(ConnectShown());
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(modem.PortOpen());
  EXPECT_FALSE(h.Session().call.PortOpen);
}

TEST_F(DialerScenario, MissingPortSaysSoAndChangesNothing) {
  // The variable names the device behind COM1. The last argument lets it replace a value that is
  // already set.
  setenv("TELVOX_COM1", (h.Dir().Path() + "/no-such-tty").c_str(), 1);
  Start(Config{}, {kAlice});
  Pick('A');
  Dial();
  EXPECT_TRUE(MessageShows("Problem communicating over COM1:\r"));
  EXPECT_TRUE(MessageShows("does not exist"));
  h.Enter();
  EXPECT_FALSE(ConnectShown());
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Modem Off Line (COM1:)");
  EXPECT_EQ(Phone("CallStatus").Caption(), "No Call in Progress");
  EXPECT_FALSE(h.Session().call.DialActive);
  EXPECT_FALSE(h.Session().call.PortOpen);
}

TEST_F(DialerScenario, PortHeldByAnotherProgram) {
  Start(Config{}, {kAlice});
  Pick('A');
  // The port is taken after the program has started, which works because the modem's port is not
  // opened before the dial.
  modem.Hold();
  Dial();
  EXPECT_TRUE(MessageShows("Problem communicating over COM1:"));
  EXPECT_TRUE(MessageShows("in use by another program"));
  h.Enter();
  EXPECT_FALSE(ConnectShown());
  EXPECT_TRUE(Lines().empty());
  // Once the other program lets go, the port works.
  modem.Release();
  Dial();
  EXPECT_TRUE(ConnectShown());
  EXPECT_EQ(Lines().size(), 2u);
  CancelDial();
}

TEST_F(DialerScenario, RedialThatCannotOpenThePortLeavesNoDialRunning) {
  Start(Config{}, {kAlice});
  Pick('A');
  Dial();
  // The device goes away between the busy and the redial.
  setenv("TELVOX_COM1", (h.Dir().Path() + "/no-such-tty").c_str(), 1);
  // The busy first ends the running cycle on the port that is still open. The redial then looks up
  // the variable again and fails to open the new path, so the lines stop after ATL1.
  modem.Send("7\r");
  Polls();
  EXPECT_TRUE(MessageShows("Problem communicating over COM1:"));
  h.Enter();
  EXPECT_FALSE(ConnectShown());
  EXPECT_FALSE(h.Session().call.DialActive);
  EXPECT_EQ(Phone("ModemStatus").Caption(), "Modem Off Line (COM1:)");
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATDT555", "ATV1H0", "ATL1"}));
  // The way out through a failed open must also give back the normal mouse pointer.
  EXPECT_EQ(forms::Runtime::Get().GetMousePointer(), forms::MousePointer::Default);
}

TEST_F(DialerScenario, ControlBytesInBookFieldsNeverReachTheModem) {
  Config setup;
  // A carriage return ends a modem command, so one left inside a field would cut the line in two
  // and send the rest as a command of its own.
  setup.pre = "AT\rZ";
  Start(setup, {Entry{"Carol", "555\r+++\n1", "12\r3", ""}});
  Pick('C');
  Dial();
  Connected();
  // The control bytes are dropped without a blank in their place: 555, +++ and 1 run together, and
  // 12 and 3 become 123. Printable characters stay.
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATZ", "ATDT555+++1;", "ATDT123", "ATV1H0", "ATL1"}));
}

TEST_F(DialerScenario, LettersAreDialedAsDigitsAndATypedNumberIsNotLogged) {
  Start(Config{});
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("1-800-FOX");
  Dial();
  // F, O and X become 3, 6 and 9 as on the key pad, while the dashes stay. The display is
  // rewritten too, so it shows what is sent.
  EXPECT_EQ(Phone("NumberDisplay").Text(), "1-800-369");
  EXPECT_EQ(Lines().back(), "ATDT1-800-369");
  Connected();
  h.AdvanceSeconds(3);
  Stop();
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
  EXPECT_EQ(Phone("CallStatus").Caption(), "No Call in Progress");
}

TEST_F(DialerScenario, EmptyNumberIsNotDialed) {
  Start(Config{});
  h.ClickControl("Phone", "NumberDisplay");
  // A number of nothing but blanks counts as empty and is refused with a message.
  h.Type(" ");
  Dial();
  EXPECT_TRUE(MessageShows("No Number to dial"));
  h.Enter();
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(h.Session().call.DialActive);
  // Enter in an empty display dials nothing and clears the window.
  Key(12);
  h.Enter();
  EXPECT_FALSE(ConnectShown());
  EXPECT_FALSE(Phone("DialKey", 14).Visible());
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DialerScenario, SpecialNumberBelongsToTheShownEntry) {
  Start(Config{}, {Entry{"Bob Jones", "555", "1234", ""}});
  // Cleared with Backspace, then a number typed by hand.
  Pick('B');
  // Three Backspaces empty the 555. That drops the entry with its name, and its special number
  // must go too, or 1234 would be sent after the number typed next.
  for (int i = 0; i < 3; ++i) h.Key(forms::kKeyBack, 0, 8);
  EXPECT_EQ(Phone("NameDisplay").Text(), "");
  h.Type("777");
  Dial();
  EXPECT_EQ(Lines().back(), "ATDT777");
  Connected();
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATDT777", "ATV1H0", "ATL1"}));
  Stop();
  // Cleared with the Clear key, then the key pad.
  Pick('B');
  Key(12);
  Key(4);
  Key(2);
  Dial();
  EXPECT_EQ(Lines().back(), "ATDT42");
  Connected();
  EXPECT_EQ(Lines().size(), 8u);
  EXPECT_EQ(Lines()[6], "ATV1H0");
}

TEST_F(DialerScenario, ElapsedTimeIgnoresAClockChange) {
  Start(Config{}, {kAlice});
  Pick('A');
  Dial();
  Connected();  // timing starts; the hang-up lines take a second
  h.AdvanceSeconds(4);
  EXPECT_DOUBLE_EQ(dialer::ElapsedSeconds(h.Session()), 5.0);
  // Someone sets the clock back an hour during the call.
  platform::DateTime wall = h.Clock().Now();
  wall.hour -= 1;
  h.Clock().SetWallClock(wall);
  h.AdvanceSeconds(5);
  EXPECT_DOUBLE_EQ(dialer::ElapsedSeconds(h.Session()), 10.0);
  const std::string shown = Phone("ElapsedWindow").Caption();
  // The window may lag the timer by a second while the call runs, so both values pass. After Stop
  // it must show the exact time.
  EXPECT_TRUE(shown == "00:00:09" || shown == "00:00:10") << shown;
  Stop();
  EXPECT_EQ(Phone("ElapsedWindow").Caption(), "00:00:10");
  EXPECT_EQ(Phone("ElapsedWindow").BackColor(), 4);
  EXPECT_EQ(Phone("ElapsedWindow").ForeColor(), 15);
}

}  // namespace
}  // namespace dialertest
