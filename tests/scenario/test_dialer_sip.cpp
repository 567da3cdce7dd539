// A SIP line against a scripted engine speaking baresip's ctrl_tcp
// protocol: dialing, ringing, the answer timing the call by itself, the
// far end's hang-up and Stop, busy redial, failures with their reason,
// the engine gone or not there, a special number as tones, incoming calls
// answered, rejected and missed, callers matched by their digits, and the
// set-up window saying what the port is.
#include <signal.h>

#include <string>
#include <vector>

#include "scenario/test_dialer_sip_fixture.h"
#include "support/scripted_engine.h"

namespace siptest {
namespace {

using testsupport::EngineEvent;
using testsupport::ScriptedEngine;

const BookEntry kAlice{.name = "Alice Smith", .number = "555-1234", .company = "Acme Tools"};
const std::string kAliceUri = "sip:5551234@127.0.0.1:5060";
const std::string kCallId = "3c538da3f7609283";

class SipLine : public ::testing::Test {
 protected:
  SipLine() : program(engine.Setting()), h(program.h) {}

  void Start(const std::vector<BookEntry>& book1, const std::vector<BookEntry>& book2 = {},
             const testsupport::BookSettings& settings = SipSettings()) {
    program.Start(book1, book2, settings);
    // Telvox connects to the engine at once, to hear calls coming in.
    ASSERT_TRUE(program.Until([&] { return Phone("ModemStatus").Caption() == "SIP Line Ready (COM1:)"; }))
        << Phone("ModemStatus").Caption();
    ASSERT_TRUE(engine.WaitForClient());
    ASSERT_EQ(engine.Connections(), 1);
  }

  // The commands of that name the engine got, in order.
  std::vector<ScriptedEngine::Command> Got(const std::string& name) {
    std::vector<ScriptedEngine::Command> got;
    for (const auto& c : engine.Commands())
      if (c.command == name) got.push_back(c);
    return got;
  }
  // Waits until the engine has got n commands of that name.
  bool Wait(const std::string& name, std::size_t n = 1) {
    return program.Until([&] { return Got(name).size() >= n; });
  }
  // The engine tells something; the program has read it when done holds.
  bool Tell(const std::string& event, const std::function<bool()>& done) {
    if (!engine.Send(event)) return false;
    return program.Until(done);
  }
  std::string Outgoing(const std::string& type, const std::string& param = "") {
    return EngineEvent(type, kCallId, kAliceUri, param.empty() ? kAliceUri : param);
  }

  // Alice picked and dialed; the engine was asked to dial her.
  void DialAlice() {
    program.Pick('A');
    ASSERT_EQ(Phone("NameDisplay").Text(), "Alice Smith");
    program.Dial();
    ASSERT_TRUE(program.Shown("Connect"));
    ASSERT_TRUE(Wait("dial"));
  }
  // ... and answered.
  void AnswerAlice() {
    DialAlice();
    ASSERT_TRUE(Tell(Outgoing("CALL_ESTABLISHED"), [&] { return program.Timed(); }));
  }

  forms::Control& Phone(const std::string& name, int index = -1) { return program.Phone(name, index); }

  ScriptedEngine engine;
  SipProgram program;
  testsupport::Harness& h;
};

TEST_F(SipLine, ADialRingsIsAnsweredAndEndsWithTheFarEndsHangUp) {
  Start({kAlice});
  DialAlice();
  // The number as a telephone dials it; the engine adds the domain.
  EXPECT_EQ(Got("dial")[0].params, "5551234");
  EXPECT_EQ(program.Caption("Connect", "ConnectLabel"), "   Calling 555-1234");
  EXPECT_EQ(program.Caption("Connect", "Label1"), "The timer starts when the call is answered");
  EXPECT_FALSE(h.Ctl("Connect", "ConnectKey").Visible());
  EXPECT_EQ(Phone("ModemStatus").Caption(), "SIP Dialing");

  ASSERT_TRUE(Tell(Outgoing("CALL_RINGING"), [&] {
    return program.Caption("Connect", "ConnectLabel") == "   Ringing";
  }));
  EXPECT_FALSE(h.Session().call.TimingOn);
  // The clock goes on while the far end rings.
  const std::string before = Phone("TimeWindow").Caption();
  h.AdvanceSeconds(3);
  EXPECT_NE(Phone("TimeWindow").Caption(), before);

  // The answer starts the timer without a key, and the window goes.
  ASSERT_TRUE(Tell(Outgoing("CALL_ESTABLISHED"), [&] { return program.Timed(); }));
  EXPECT_FALSE(program.Shown("Connect"));
  EXPECT_EQ(Phone("ModemStatus").Caption(), "SIP Line Ready (COM1:)");
  EXPECT_EQ(Phone("ElapsedWindow").ForeColor(), 10);
  h.AdvanceSeconds(125);
  EXPECT_EQ(Phone("ElapsedWindow").Caption().substr(0, 5), "00:02");

  // The far end hangs up: the call ends as Stop ends it.
  ASSERT_TRUE(Tell(Outgoing("CALL_CLOSED", "Connection reset by peer"), [&] { return program.Idle(); }));
  const std::vector<std::string> lines = program.LogLines();
  ASSERT_EQ(lines.size(), 1u) << program.Log();
  EXPECT_EQ(lines[0].substr(20, 43), "Alice Smith         555-1234              3");
  EXPECT_TRUE(Got("hangup").empty());
  EXPECT_EQ(Phone("ModemStatus").Caption(), "SIP Line Ready (COM1:)");
}

TEST_F(SipLine, StopHangsUpThroughTheEngine) {
  Start({kAlice});
  AnswerAlice();
  h.AdvanceSeconds(30);
  program.Stop();
  EXPECT_TRUE(program.Idle());
  ASSERT_TRUE(Wait("hangup"));
  // The call Telvox holds is made the current one before the hang-up.
  const auto commands = engine.Commands();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[commands.size() - 2].command, "callfind");
  EXPECT_EQ(commands[commands.size() - 2].params, kCallId);
  // The engine's word that the call is closed changes nothing more.
  engine.Send(Outgoing("CALL_CLOSED", "Connection reset by user"));
  program.Until([] { return false; }, 4);
  EXPECT_EQ(program.LogLines().size(), 1u);
  EXPECT_EQ(program.Message(), "");
}

TEST_F(SipLine, ASignalEndingTheProgramHangsUpAndLogsTheCall) {
  Start({kAlice});
  AnswerAlice();
  h.AdvanceSeconds(90);
  const std::size_t before = engine.Commands().size();
  h.Signal(SIGTERM);
  EXPECT_FALSE(h.Running());
  // The engine hears the hang-up though the program has ended.
  ASSERT_TRUE(engine.WaitForCommand(before + 2));
  const auto commands = engine.Commands();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands.back().command, "hangup");
  EXPECT_EQ(commands[commands.size() - 2].params, kCallId);
  ASSERT_EQ(program.LogLines().size(), 1u);
  EXPECT_EQ(program.LogLines()[0].substr(20, 43), "Alice Smith         555-1234              2");
}

TEST_F(SipLine, BusyRedialsAfterAPauseUntilTheCallIsAnswered) {
  Start({kAlice});
  DialAlice();
  for (const char* busy : {"486 Busy Here", "600 Busy Everywhere"}) {
    SCOPED_TRACE(busy);
    const std::size_t dials = Got("dial").size();
    ASSERT_TRUE(Tell(EngineEvent("CALL_CLOSED", "busy-" + std::string(busy).substr(0, 3), kAliceUri, busy),
                     [&] { return program.Caption("Connect", "ConnectLabel") == "  Busy - redialing"; }));
    EXPECT_TRUE(program.Shown("Connect"));
    EXPECT_EQ(Phone("ModemStatus").Caption(), "SIP Dialing");
    // Not at once: a busy line is not called again and again.
    h.AdvanceSeconds(3);
    EXPECT_EQ(Got("dial").size(), dials);
    ASSERT_TRUE(Wait("dial", dials + 1));
    EXPECT_EQ(Got("dial").back().params, "5551234");
  }
  ASSERT_TRUE(Tell(Outgoing("CALL_ESTABLISHED"), [&] { return program.Timed(); }));
  program.Stop();
  EXPECT_EQ(program.LogLines().size(), 1u);
}

TEST_F(SipLine, BusyWithoutRedialIsShownUntilCancel) {
  testsupport::BookSettings settings = SipSettings();
  settings.redial_volume = 0;
  Start({kAlice}, {}, settings);
  DialAlice();
  const int beeps = h.Beeps();
  ASSERT_TRUE(Tell(Outgoing("CALL_CLOSED", "486 Busy Here"),
                   [&] { return program.Caption("Connect", "ConnectLabel") == "Busy"; }));
  EXPECT_EQ(program.Caption("Connect", "Label1"), "");
  EXPECT_EQ(h.Beeps(), beeps + 1);
  h.AdvanceSeconds(10);
  EXPECT_EQ(Got("dial").size(), 1u);
  h.ClickControl("Connect", "CancelKey");
  EXPECT_TRUE(program.Idle());
  // Nothing to hang up: the engine closed the call.
  program.Until([] { return false; }, 2);
  EXPECT_TRUE(Got("hangup").empty());
}

TEST_F(SipLine, OtherFailuresEndTheDialWithTheirReason) {
  struct Case {
    std::string closed;  // the CALL_CLOSED param, or empty: the dial's response says no
    std::string message;
  } cases[] = {
      {"404 Not Found", "The call to 5551234 failed: the number does not exist (404 Not Found)."},
      {"480 Temporarily Unavailable",
       "The call to 5551234 failed: the far end is not available now (480 Temporarily Unavailable)."},
      {"503 Service Unavailable",
       "The call to 5551234 failed: the service is not available (503 Service Unavailable)."},
      {"Connection refused", "The call to 5551234 failed: Connection refused."},
      {"", "The call to 5551234 failed: invalid URI."},
  };
  Start({kAlice});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.closed.empty()) {
      ScriptedEngine::Reply refused;
      refused.ok = false;
      refused.data = "invalid URI\n";
      engine.OnCommand("dial", refused);
    }
    const std::string id = "call" + std::to_string(++n);
    program.Pick('A');
    program.Dial();
    ASSERT_TRUE(Wait("dial", static_cast<std::size_t>(n)));
    if (!c.closed.empty()) engine.Send(EngineEvent("CALL_CLOSED", id, kAliceUri, c.closed));
    ASSERT_TRUE(program.Until([&] { return !program.Message().empty(); }));
    EXPECT_EQ(program.Message(), c.message);
    EXPECT_FALSE(program.Shown("Connect"));
    h.Enter();
    EXPECT_TRUE(program.Idle());
    EXPECT_EQ(Phone("ModemStatus").Caption(), "SIP Line Ready (COM1:)");
    EXPECT_EQ(Phone("ElapsedWindow").Caption(), "00:00:00");
  }
  EXPECT_EQ(program.Log(), "");
}

TEST_F(SipLine, TheEngineGoneMidCallEndsTheCallAndIsToldNamingTheAddress) {
  Start({kAlice});
  AnswerAlice();
  h.AdvanceSeconds(70);
  engine.DropClient();
  ASSERT_TRUE(program.Until([&] { return !program.Message().empty(); }));
  const std::string address = "127.0.0.1:" + std::to_string(engine.Port());
  EXPECT_EQ(program.Message(), "Problem communicating over COM1:\rThe connection to baresip at " + address +
                                   " was closed by baresip.\rThe call is no longer timed.");
  EXPECT_EQ(Phone("ModemStatus").Caption(), "SIP Line Off Line (COM1:)");
  // The call ended when the engine went, not when the message was read.
  h.AdvanceSeconds(300);
  h.Enter();
  EXPECT_TRUE(program.Idle());
  ASSERT_EQ(program.LogLines().size(), 1u);
  EXPECT_EQ(program.LogLines()[0].substr(60, 3), "  2");
  // Telvox tries again by itself and is back.
  ASSERT_TRUE(program.Until([&] { return Phone("ModemStatus").Caption() == "SIP Line Ready (COM1:)"; }));
  ASSERT_TRUE(engine.WaitForClient());
  EXPECT_EQ(engine.Connections(), 2);
}

TEST_F(SipLine, TheEngineGoneWhileDialingEndsTheDial) {
  Start({kAlice});
  DialAlice();
  engine.DropClient();
  ASSERT_TRUE(program.Until([&] { return !program.Message().empty(); }));
  EXPECT_EQ(program.Message().rfind("Problem communicating over COM1:\rThe connection to baresip at ", 0), 0u)
      << program.Message();
  h.Enter();
  EXPECT_TRUE(program.Idle());
}

TEST_F(SipLine, AnEngineThatCannotBeReachedIsToldNamingTheAddress) {
  engine.StopListening();
  program.Start({kAlice});
  program.Until([] { return false; }, 3);
  EXPECT_EQ(Phone("ModemStatus").Caption(), "SIP Line Off Line (COM1:)");
  program.Pick('A');
  program.Dial();
  const std::string address = "127.0.0.1:" + std::to_string(engine.Port());
  EXPECT_EQ(program.Message(), "Problem communicating over COM1:\rCannot reach baresip at " + address +
                                   ": Connection refused. Is it running, with its ctrl_tcp module listening "
                                   "there?");
  h.Enter();
  // Nothing changed: no dial runs.
  EXPECT_TRUE(program.Idle());
  EXPECT_EQ(Phone("ModemStatus").Caption(), "SIP Line Off Line (COM1:)");
}

TEST_F(SipLine, TheSpecialNumberIsSentAsTonesAfterTheAnswer) {
  Start({BookEntry{.name = "Bank", .number = "555-1234", .special = "1234#~9,8", .remarks = "Tilde=2"}});
  program.Pick('B');
  program.Dial();
  ASSERT_TRUE(Wait("dial"));
  h.AdvanceSeconds(20);
  EXPECT_TRUE(Got("sndcode").empty());  // nothing before the answer
  ASSERT_TRUE(Tell(Outgoing("CALL_ESTABLISHED"), [&] { return program.Timed(); }));
  ASSERT_TRUE(Wait("sndcode"));
  EXPECT_EQ(Got("sndcode")[0].params, "1234#");
  // The next segment after 6 + 2 seconds, then the comma's 2.
  h.AdvanceSeconds(7);
  EXPECT_EQ(Got("sndcode").size(), 1u);
  ASSERT_TRUE(Wait("sndcode", 3));
  std::vector<std::string> tones;
  for (const auto& c : Got("sndcode")) tones.push_back(c.params);
  EXPECT_EQ(tones, (std::vector<std::string>{"1234#", "9", "8"}));
}

TEST_F(SipLine, AnAddressIsDialedAsWrittenAndABadNumberIsRefused) {
  Start({});
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("sip:alice@example.org");
  program.Dial();
  ASSERT_TRUE(Wait("dial"));
  EXPECT_EQ(Got("dial")[0].params, "sip:alice@example.org");
  EXPECT_EQ(Phone("NumberDisplay").Text(), "sip:alice@example.org");
  h.ClickControl("Connect", "CancelKey");
  ASSERT_TRUE(Wait("hangup"));

  h.ClickControl("Phone", "DialKey", 12);  // Clear
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("555;1");
  program.Dial();
  EXPECT_EQ(program.Message(),
            "The number 555;1 cannot be dialed on a SIP line: \";\" is not a digit, a letter of the key pad, "
            "\"*\", \"#\" or \"+\".");
  h.Enter();
  EXPECT_TRUE(program.Idle());
  EXPECT_EQ(Got("dial").size(), 1u);
}

// ---- incoming calls ----

class SipIncoming : public SipLine {
 protected:
  std::string Incoming(const std::string& id, const std::string& uri, const std::string& name = "") {
    return EngineEvent("CALL_INCOMING", id, uri, uri, true, name);
  }
  bool Ring(const std::string& id, const std::string& uri, const std::string& name = "") {
    return Tell(Incoming(id, uri, name), [&] { return program.Shown("Incoming"); });
  }
};

TEST_F(SipIncoming, AnAnsweredCallIsTimedShowsTheEntryAndIsLoggedAsIncoming) {
  // Bob is in book 2, whose log is Extended.
  testsupport::BookSettings settings = SipSettings();
  settings.log_modes = 1;
  std::string codes = "ACME        ";
  codes += std::string("\x01\x00", 2);
  h.Dir().Write("DialJbCd.Dat", codes);
  Start({kAlice}, {BookEntry{.name = "Bob Jones", .number = "(030) 98 76 54", .company = "Jones Ltd",
                             .city = "Berlin", .job_code = 1}},
        settings);
  ASSERT_TRUE(Ring("in1", "sip:+4930987654@127.0.0.1:5060", "Robert"));
  EXPECT_EQ(h.Form("Incoming").Caption(), "Incoming call");
  EXPECT_EQ(program.Caption("Incoming", "CallerName"), "Bob Jones");
  EXPECT_EQ(program.Caption("Incoming", "CallerNumber"), "sip:+4930987654@127.0.0.1:5060");
  EXPECT_TRUE(h.Ctl("Incoming", "AnswerBut").Visible());
  EXPECT_EQ(program.ActiveName(), "Incoming");
  // The program goes on meanwhile: the clock, and the window waits.
  const std::string before = Phone("TimeWindow").Caption();
  h.AdvanceSeconds(2);
  EXPECT_NE(Phone("TimeWindow").Caption(), before);

  h.ClickControl("Incoming", "AnswerBut");
  ASSERT_TRUE(Wait("accept"));
  EXPECT_EQ(Got("callfind").back().params, "in1");
  EXPECT_EQ(program.Caption("Incoming", "Label1"), "Answering ...");
  EXPECT_FALSE(h.Session().call.TimingOn);
  ASSERT_TRUE(Tell(EngineEvent("CALL_ESTABLISHED", "in1", "sip:+4930987654@127.0.0.1:5060", "", true),
                   [&] { return program.Timed(); }));
  EXPECT_FALSE(program.Shown("Incoming"));
  EXPECT_EQ(Phone("NameDisplay").Text(), "Bob Jones");
  EXPECT_EQ(Phone("NumberDisplay").Text(), "(030) 98 76 54");
  EXPECT_TRUE(h.Session().call.DialActive);
  h.AdvanceSeconds(100);

  ASSERT_TRUE(Tell(EngineEvent("CALL_CLOSED", "in1", "sip:+4930987654@127.0.0.1:5060", "Connection reset by peer",
                               true),
                   [&] { return program.ActiveName() != "Phone"; }));
  // The far end's hang-up asks what Stop asks: Bob's job code, then book
  // 2's purpose (an incoming call's begins with "Incoming").
  ASSERT_EQ(program.ActiveName(), "JobCodeList") << h.Screen();
  h.Type("A");
  h.Enter();
  ASSERT_EQ(program.ActiveName(), "MyInBoxForm") << h.Screen();
  h.Type("Order");
  h.Enter();
  EXPECT_TRUE(program.Idle());
  const std::vector<std::string> lines = program.LogLines(2);
  ASSERT_EQ(lines.size(), 1u) << program.Log(2);
  EXPECT_EQ(lines[0].substr(20, 57), "Bob Jones           (030) 98 76 54        2  ACME        ");
  EXPECT_EQ(lines[0].substr(79, 9), "Jones Ltd");
  EXPECT_EQ(lines[0].substr(127), "Incoming: Order");
  EXPECT_EQ(program.Log(1), "");
}

TEST_F(SipIncoming, RejectedWithEscIsNotMissed) {
  Start({kAlice});
  ASSERT_TRUE(Ring("in2", kAliceUri));
  EXPECT_EQ(program.Caption("Incoming", "CallerName"), "Alice Smith");
  h.Esc();
  EXPECT_FALSE(program.Shown("Incoming"));
  ASSERT_TRUE(Wait("hangup"));
  EXPECT_EQ(Got("callfind").back().params, "in2");
  engine.Send(EngineEvent("CALL_CLOSED", "in2", kAliceUri, "Connection reset by user", true));
  program.Until([] { return false; }, 3);
  EXPECT_EQ(Phone("LineStatus").Caption(), "");
  EXPECT_TRUE(program.Idle());
}

TEST_F(SipIncoming, ACallThatEndsBeforeItIsAnsweredIsMissedWithItsTime) {
  Start({kAlice});
  ASSERT_TRUE(Ring("in3", kAliceUri));
  ASSERT_TRUE(Tell(EngineEvent("CALL_CLOSED", "in3", kAliceUri, "Connection reset by peer", true),
                   [&] { return !program.Shown("Incoming"); }));
  EXPECT_EQ(Phone("LineStatus").Caption(), program.MissedAt("Alice Smith"));
  EXPECT_EQ(Phone("LineStatus").BackColor(), 4);
  // A caller no book knows is named by the address as it came.
  ASSERT_TRUE(Ring("in4", "sip:5559999@127.0.0.1:5060", "Someone"));
  EXPECT_EQ(program.Caption("Incoming", "CallerName"), "sip:5559999@127.0.0.1:5060");
  EXPECT_EQ(program.Caption("Incoming", "CallerNumber"), "Someone");
  ASSERT_TRUE(Tell(EngineEvent("CALL_CLOSED", "in4", "sip:5559999@127.0.0.1:5060", "Connection reset by peer", true),
                   [&] { return !program.Shown("Incoming"); }));
  EXPECT_EQ(Phone("LineStatus").Caption(), "2 missed calls, the last at " + logdata::LogTime(h.Clock().Now()) +
                                              " from sip:5559999@127.0.0.1:5060");
  // Seen once the user calls.
  program.Pick('A');
  program.Dial();
  EXPECT_EQ(Phone("LineStatus").Caption(), "");
}

TEST_F(SipIncoming, ACallWhileTheLineIsInUseHearsBusyAndIsMissed) {
  Start({kAlice, BookEntry{.name = "Carol White", .number = "555 7777"}});
  AnswerAlice();
  ASSERT_TRUE(Tell(Incoming("in5", "sip:5557777@127.0.0.1:5060"), [&] { return Got("hangup").size() == 1; }));
  EXPECT_FALSE(program.Shown("Incoming"));
  EXPECT_EQ(Got("callfind")[0].params, "in5");
  EXPECT_TRUE(program.Timed());
  EXPECT_EQ(Phone("LineStatus").Caption(), program.MissedAt("Carol White"));
  // Alice's call is still the one Stop hangs up.
  program.Stop();
  ASSERT_TRUE(Wait("hangup", 2));
  EXPECT_EQ(Got("callfind").back().params, kCallId);
  EXPECT_EQ(program.LogLines().size(), 1u);
}

TEST_F(SipIncoming, CallersAreMatchedByTheirDigits) {
  struct Case {
    const char* caller;
    const char* name;  // the entry's name, or the caller as it came
  } cases[] = {
      {"sip:5551234@pbx", "Alice Smith"},          // 555-1234
      {"sip:+15551234@pbx;user=phone", "Alice Smith"},  // a country code ahead
      {"sip:0301234567@pbx", "Dave Brown"},        // +49 30 1234567 with the trunk 0
      {"sip:004930123456@pbx", "Erin Green"},      // 030 123456, international form
      {"sip:5554321@pbx", "sip:5554321@pbx"},      // nobody's
      {"sip:alice@pbx", "sip:alice@pbx"},          // no number at all
  };
  Start({kAlice, BookEntry{.name = "Dave Brown", .number = "+49 30 1234567"}},
        {BookEntry{.name = "Erin Green", .number = "030/123456"}});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    const std::string id = "m" + std::to_string(++n);
    ASSERT_TRUE(Ring(id, c.caller));
    EXPECT_EQ(program.Caption("Incoming", "CallerName"), c.name);
    h.Esc();
    ASSERT_TRUE(Wait("hangup", static_cast<std::size_t>(n)));
  }
}

TEST_F(SipIncoming, AnAnsweredCallFromANumberNoBookHasIsShownAndNotLogged) {
  Start({kAlice});
  ASSERT_TRUE(Ring("in6", "sip:5558888@127.0.0.1:5060"));
  h.Enter();  // Answer is the window's default button
  ASSERT_TRUE(Wait("accept"));
  ASSERT_TRUE(Tell(EngineEvent("CALL_ESTABLISHED", "in6", "sip:5558888@127.0.0.1:5060", "", true),
                   [&] { return program.Timed(); }));
  EXPECT_EQ(Phone("NameDisplay").Text(), "");
  EXPECT_EQ(Phone("NumberDisplay").Text(), "sip:5558888@127.0.0.1:5060");
  // Stop hangs it up; nothing is logged for a number no entry has.
  program.Stop();
  ASSERT_TRUE(Wait("hangup"));
  EXPECT_EQ(Got("callfind").back().params, "in6");
  EXPECT_TRUE(program.Idle());
  EXPECT_EQ(program.Log(), "");
  // While a call rings, a dial is refused.
  ASSERT_TRUE(Ring("in7", kAliceUri));
  program.Dial();
  EXPECT_EQ(program.Message(), "A call is coming in. Answer or reject it first.");
  h.Enter();
  EXPECT_EQ(Got("dial").size(), 0u);
  EXPECT_TRUE(program.Shown("Incoming"));
}

// ---- the set-up window ----

TEST_F(SipLine, TheSetUpWindowSaysWhatEachPortIs) {
  testsupport::ScopedEnv com2("TELVOX_COM2", "/dev/ttyACM7");
  testsupport::ScopedEnv com3("TELVOX_COM3", "baresip");
  Start({});
  h.Alt('F');
  h.Type("c");
  ASSERT_EQ(program.ActiveName(), "SetUp");
  const std::string address = "127.0.0.1:" + std::to_string(engine.Port());
  EXPECT_EQ(program.Caption("SetUp", "PortInfo"), "COM1: is a SIP line through baresip at " + address + ".");
  h.ClickControl("SetUp", "PortOpt", 1);
  EXPECT_EQ(program.Caption("SetUp", "PortInfo"), "COM2: is the serial device /dev/ttyACM7.");
  h.ClickControl("SetUp", "PortOpt", 2);
  EXPECT_EQ(program.Caption("SetUp", "PortInfo").rfind("COM3: TELVOX_COM3=baresip names no SIP line: the address "
                                                     "is missing (Telvox does not start baresip; start it first).",
                                                     0),
            0u)
      << program.Caption("SetUp", "PortInfo");
  h.ClickControl("SetUp", "PortOpt", 4);
  EXPECT_EQ(program.Caption("SetUp", "PortInfo"), "No Modem: numbers are dialed by hand, then timed.");
  // Done with COM3: a dial says what is wrong with its variable.
  h.ClickControl("SetUp", "PortOpt", 2);
  h.ClickControl("SetUp", "OkBut");
  EXPECT_FALSE(program.Shown("SetUp"));
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("555");
  program.Dial();
  EXPECT_EQ(program.Message().rfind("Problem communicating over COM3:\rTELVOX_COM3=baresip names no SIP line", 0), 0u)
      << program.Message();
  h.Enter();
  EXPECT_TRUE(program.Idle());
  // Back to COM1: the SIP line connects again at once.
  h.Alt('F');
  h.Type("c");
  h.ClickControl("SetUp", "PortOpt", 0);
  h.ClickControl("SetUp", "OkBut");
  ASSERT_TRUE(program.Until([&] { return Phone("ModemStatus").Caption() == "SIP Line Ready (COM1:)"; }));
}

}  // namespace
}  // namespace siptest
