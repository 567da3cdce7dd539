/*
 * Tests the client that talks to baresip over TCP, mostly against a scripted engine on the
 * loopback interface. Commands go out as netstring frames with a token; answers carrying that
 * token and events come back through Poll in the order they arrived. Nothing moves unless the
 * client is polled, so the tests first wait until bytes are readable or poll until a condition
 * holds. Once a connection is closed, its error text stays readable and further commands return an
 * empty token. The last test covers how a port name's variable chooses between a SIP line and a
 * serial device.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/lineport.h"
#include "platform/sipengine.h"
#include "support/fake_clock.h"
#include "support/scripted_engine.h"
#include "unit/platform_fixture.h"

namespace {

using platform::EngineMessage;
using platform::SipEngine;
using platform::SipEvent;
using testsupport::EngineEvent;
using testsupport::ScriptedEngine;
using Messages = std::vector<EngineMessage>;

// A port of 127.0.0.1 on which nothing listens.
int ClosedPort() {
  // The port number stays 0 in the zeroed address, so the system picks a free one, which
  // getsockname reads back. The socket never listens, and closing it leaves a port that refuses
  // connections.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Waits until the engine's bytes are there to read.
bool Readable(const SipEngine& engine) {
  pollfd p{engine.PollDescriptor(), POLLIN, 0};
  // Waits at most ten seconds. poll also reports a hang-up or an error without being asked, so
  // true does not promise data. It ignores a negative descriptor, so a closed engine makes this
  // time out and return false.
  return poll(&p, 1, 10000) == 1;
}

// Drops the answers to commands and keeps the events in the order they came.
std::vector<SipEvent::Kind> EventKinds(const Messages& messages) {
  std::vector<SipEvent::Kind> kinds;
  for (const auto& m : messages)
    if (m.kind == EngineMessage::Kind::kEvent) kinds.push_back(m.event.kind);
  return kinds;
}

class SipEngineClient : public ::testing::Test {
 protected:
  // Connected to the scripted engine, every message so far polled.
  std::unique_ptr<SipEngine> Connected() {
    auto engine = platform::GetSipEngines().Connect(server_.Host(), server_.Port());
    // The server having accepted the client does not mean that the client has noticed, so the next
    // line polls until it has. These are EXPECT checks because ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(server_.WaitForClient());
    EXPECT_EQ(testsupport::WaitUntilConnected(*engine, &got_), SipEngine::State::kConnected) << engine->Error();
    return engine;
  }

  ScriptedEngine server_;
  Messages got_;
};

TEST_F(SipEngineClient, NothingListeningIsAClearMessageNamingTheAddress) {
  const int port = ClosedPort();
  auto engine = platform::GetSipEngines().Connect("127.0.0.1", port);
  // The condition never holds, so no message can end the wait early; the state check below tells
  // whether the refusal was noticed.
  testsupport::PollEngineUntil(*engine, &got_, [](const Messages&) { return false; });
  EXPECT_EQ(engine->GetState(), SipEngine::State::kClosed);
  EXPECT_EQ(engine->Error(), "Cannot reach baresip at 127.0.0.1:" + std::to_string(port) +
                                 ": Connection refused. Is it running, with its ctrl_tcp module listening there?");
  // poll skips a descriptor of -1, so a caller may leave a closed engine in its poll set.
  EXPECT_EQ(engine->PollDescriptor(), -1);
  EXPECT_EQ(engine->Dial("5551234"), "");  // dropped, nothing to send it to
}

TEST_F(SipEngineClient, AnEngineThatDoesNotAnswerIsGivenUpOnTheProgramsClock) {
  // A listener whose queue is full drops further connection requests, as a
  // host that does not answer does.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::vector<int> fillers;
  // These connections are never accepted and only take up the queue. They are non-blocking, since
  // a blocking connect could hang here just as the engine's own attempt is meant to.
  for (int i = 0; i < 3; ++i) {
    fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // The limit is measured on this clock, so the test covers five seconds without waiting for them.
  testsupport::FakeClock clock;
  platform::SetClock(&clock);
  auto engine = platform::GetSipEngines().Connect("127.0.0.1", ntohs(address.sin_port));
  engine->Poll();
  EXPECT_EQ(engine->GetState(), SipEngine::State::kConnecting);
  // Stops at 4999 ms, where the attempt must still be running; the single millisecond added next
  // reaches the 5000 ms limit and must end it.
  clock.Advance(std::chrono::seconds(platform::kEngineConnectSeconds) - std::chrono::milliseconds(1));
  engine->Poll();
  EXPECT_EQ(engine->GetState(), SipEngine::State::kConnecting);
  clock.Advance(std::chrono::milliseconds(1));
  engine->Poll();
  // The fake clock is a local variable, so the program must let go of it before the test returns.
  platform::SetClock(nullptr);
  EXPECT_EQ(engine->GetState(), SipEngine::State::kClosed);
  EXPECT_EQ(engine->Error(), "Cannot reach baresip at 127.0.0.1:" + std::to_string(ntohs(address.sin_port)) +
                                 ": it does not answer within 5 seconds.");
  for (const int fd : fillers) close(fd);
  close(listener);
}

TEST_F(SipEngineClient, CommandsWaitForTheConnectionAndAnswersComeByToken) {
  ScriptedEngine::Reply dial;
  // The scripted engine sends this event ahead of its answer to the dial and the ringing after it,
  // which gives the order checked further down: event, answer, event.
  dial.events_before = {EngineEvent("CALL_LOCAL_SDP", "", "sip:5551234@127.0.0.1:5062", "offer")};
  dial.events_after = {EngineEvent("CALL_RINGING", "c1", "sip:5551234@127.0.0.1:5062", "sip:5551234@127.0.0.1:5062")};
  server_.OnCommand("dial", dial);
  auto engine = platform::GetSipEngines().Connect(server_.Host(), server_.Port());
  // Given before the connection is made: kept until it is.
  const std::string token = engine->Dial("5551234");
  // Tokens are numbers in text form, counted from 1. The caller has this one at once, although
  // nothing has been sent yet.
  EXPECT_EQ(token, "1");
  const auto ringing = testsupport::WaitForEvent(*engine, &got_, SipEvent::Kind::kCallRinging);
  ASSERT_TRUE(ringing);
  const auto command = server_.WaitForCommand(1);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->command, "dial");
  EXPECT_EQ(command->params, "5551234");
  EXPECT_EQ(command->token, "1");
  EXPECT_EQ(ringing->call_id, "c1");
  // The event that came first is first.
  ASSERT_EQ(got_.size(), 3u);
  EXPECT_EQ(got_[0].event.type, "CALL_LOCAL_SDP");
  EXPECT_EQ(got_[1].kind, EngineMessage::Kind::kResponse);
  EXPECT_EQ(got_[1].response.token, token);
  EXPECT_TRUE(got_[1].response.ok);

  // The other commands, by the engine's names.
  EXPECT_EQ(engine->Dial(""), "");  // the engine would redial the last number
  EXPECT_EQ(engine->Dial("555\n1234"), "");
  // Nothing is left to send once the characters that are not tones are taken out.
  EXPECT_EQ(engine->SendTones(",,~"), "");
  // The comma and the x are dropped, so "12#*A9" goes out.
  engine->SendTones("12#*A,9x");
  engine->Answer();
  engine->HangUp();
  // The connection is made: they went at once.
  const auto hangup = server_.WaitForCommand(4);
  ASSERT_TRUE(hangup);
  const auto commands = server_.Commands();
  EXPECT_EQ(commands[1].command, "sndcode");
  EXPECT_EQ(commands[1].params, "12#*A9");
  EXPECT_EQ(commands[2].command, "accept");
  EXPECT_EQ(commands[3].command, "hangup");
  EXPECT_EQ(commands[3].token, "4");
}

TEST_F(SipEngineClient, FramesInPiecesAndSeveralInOneRead) {
  auto engine = Connected();
  const std::string frame =
      platform::NetstringEncode(EngineEvent("CALL_ESTABLISHED", "c1", "sip:far@host", "sip:far@host"));
  // One event in three pieces: nothing until the last piece is there.
  for (const std::string& piece : {frame.substr(0, 2), frame.substr(2, 40)}) {
    ASSERT_TRUE(server_.SendRaw(piece));
    // Without this wait an empty result would prove nothing, as the piece might not have arrived
    // yet.
    ASSERT_TRUE(Readable(*engine));
    EXPECT_TRUE(engine->Poll().empty());
  }
  ASSERT_TRUE(server_.SendRaw(frame.substr(42)));
  ASSERT_TRUE(Readable(*engine));
  Messages messages = engine->Poll();
  EXPECT_EQ(EventKinds(messages), std::vector<SipEvent::Kind>{SipEvent::Kind::kCallEstablished});

  // Three in one write, the last cut short: two now, the third with its end.
  const std::string closed =
      platform::NetstringEncode(EngineEvent("CALL_CLOSED", "c1", "sip:far@host", "Connection reset by peer"));
  // The piece left off is the comma that ends a netstring. The message itself is complete, but it
  // must not be delivered before that comma comes.
  ASSERT_TRUE(server_.SendRaw(platform::NetstringEncode(EngineEvent("CALL_RINGING", "c2", "sip:a@h", "x")) +
                              platform::NetstringEncode("{\"response\":true,\"ok\":true,\"data\":\"\"}") +
                              closed.substr(0, closed.size() - 1)));
  ASSERT_TRUE(Readable(*engine));
  messages = engine->Poll();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].event.kind, SipEvent::Kind::kCallRinging);
  // An answer without a token is handed on too.
  EXPECT_EQ(messages[1].kind, EngineMessage::Kind::kResponse);
  ASSERT_TRUE(server_.SendRaw(","));
  ASSERT_TRUE(Readable(*engine));
  messages = engine->Poll();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].event.kind, SipEvent::Kind::kCallClosed);
  EXPECT_EQ(messages[0].event.reason, "Connection reset by peer");
  // A frame that holds no message we know is passed over.
  ASSERT_TRUE(server_.Send("not json"));
  ASSERT_TRUE(server_.Send(EngineEvent("CALL_RINGING", "c3", "sip:a@h", "x")));
  messages.clear();
  EXPECT_TRUE(testsupport::WaitForEvent(*engine, &messages, SipEvent::Kind::kCallRinging));
  // An unknown message costs only its own frame: the connection stays up and the event after it is
  // delivered.
  EXPECT_EQ(engine->GetState(), SipEngine::State::kConnected);
}

TEST_F(SipEngineClient, TheEngineGoneMidCallEndsTheConnectionWithAReason) {
  auto engine = Connected();
  ASSERT_TRUE(server_.Send(EngineEvent("CALL_ESTABLISHED", "c1", "sip:far@host", "sip:far@host")));
  ASSERT_TRUE(testsupport::WaitForEvent(*engine, &got_, SipEvent::Kind::kCallEstablished));
  // Its last words still count.
  ASSERT_TRUE(server_.Send(EngineEvent("CALL_DTMF_END", "c1", "sip:far@host", "")));
  // The event sent just before may still be unread when the connection ends. It must be delivered
  // before the client counts as closed, so it is the last message in got_.
  server_.DropClient();
  testsupport::PollEngineUntil(*engine, &got_, [](const Messages&) { return false; });
  EXPECT_EQ(engine->GetState(), SipEngine::State::kClosed);
  EXPECT_EQ(engine->Error(),
            "The connection to baresip at 127.0.0.1:" + std::to_string(server_.Port()) + " was closed by baresip.");
  EXPECT_EQ(got_.back().event.type, "CALL_DTMF_END");
  // Hanging up on a closed connection is harmless to call: it returns no token, and polling yields
  // nothing more.
  EXPECT_EQ(engine->HangUp(), "");
  EXPECT_TRUE(engine->Poll().empty());
}

TEST_F(SipEngineClient, AFrameLongerThanTheBoundGivesTheConnectionUp) {
  auto engine = Connected();
  // Only the length and one byte of the message are sent. The client must give up on the announced
  // length alone instead of waiting for, or making room for, 99999999 bytes.
  ASSERT_TRUE(server_.SendRaw("99999999:{"));
  testsupport::PollEngineUntil(*engine, &got_, [](const Messages&) { return false; });
  EXPECT_EQ(engine->GetState(), SipEngine::State::kClosed);
  EXPECT_EQ(engine->Error(), "The connection to baresip at 127.0.0.1:" + std::to_string(server_.Port()) +
                                 " was given up: The engine sent a frame of 99999999 bytes; at most 65536 are taken.");
}

TEST_F(SipEngineClient, AnIncomingCallIsAnsweredByName) {
  auto engine = Connected();
  // The last two arguments mark the call as incoming and give the caller's display name; both must
  // come out in the event's own fields.
  ASSERT_TRUE(server_.Send(EngineEvent("CALL_INCOMING", "in1", "sip:+4930123456@127.0.0.1:5062",
                                       "sip:+4930123456@127.0.0.1:5062", true, "Anna Beispiel")));
  const auto incoming = testsupport::WaitForEvent(*engine, &got_, SipEvent::Kind::kCallIncoming);
  ASSERT_TRUE(incoming);
  EXPECT_TRUE(incoming->incoming);
  EXPECT_EQ(incoming->call_id, "in1");
  EXPECT_EQ(incoming->peer_uri, "sip:+4930123456@127.0.0.1:5062");
  EXPECT_EQ(incoming->peer_name, "Anna Beispiel");
  engine->Answer();
  const auto command = server_.WaitForCommand(1);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->command, "accept");
  // The accept command carries no call id, so the choice of the call is left to the engine.
  EXPECT_EQ(command->params, "");
}

TEST_F(SipEngineClient, AHostNameIsLookedUpWithoutHoldingTheProgram) {
  // "localhost" may stand for ::1 first, where nothing listens: the next
  // address is tried. (A name the machine does not know would ask a name
  // server beyond the loopback interface, so none is tried here.)
  auto engine = platform::GetSipEngines().Connect("localhost", server_.Port());
  // The address keeps the name as it was given, not the numeric address it was resolved to, so
  // messages show what the user entered.
  EXPECT_EQ(engine->Address(), "localhost:" + std::to_string(server_.Port()));
  // Given while the name may still be being looked up, so it has to wait through the lookup as
  // well as the connecting.
  engine->Dial("100");
  testsupport::PollEngineUntil(*engine, &got_, [](const Messages& got) { return !got.empty(); });
  EXPECT_EQ(engine->GetState(), SipEngine::State::kConnected) << engine->Error();
  const auto command = server_.WaitForCommand(1);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->params, "100");
  // An IPv6 address has colons of its own; the brackets keep the port apart from it.
  EXPECT_EQ(platform::EngineAddressText("::1", 4444), "[::1]:4444");
}

class PortLineEnvironment : public platformtest::ScratchDirTest {};

TEST_F(PortLineEnvironment, APortNameReadsItsVariable) {
  Env("TELVOX_COM2", "baresip:127.0.0.1:4444");
  Env("TELVOX_COM3", nullptr);
  // The prefix in the value makes this a SIP line, and the number after the last colon becomes its
  // port.
  auto line = platform::PortLineOf("COM2:");
  EXPECT_EQ(line.kind, platform::PortLine::Kind::kSipEngine);
  EXPECT_EQ(line.port, 4444);
  // Blanks after the name are ignored. Without a value COM3: falls back to the third serial
  // device, which is ttyS2 because the devices count from 0.
  line = platform::PortLineOf("COM3:     ");
  EXPECT_EQ(line.kind, platform::PortLine::Kind::kSerial);
  EXPECT_EQ(line.device, "/dev/ttyS2");
  // A wrong name does not throw here: the result carries the invalid kind and the message to show.
  line = platform::PortLineOf("LPT1:");
  EXPECT_EQ(line.kind, platform::PortLine::Kind::kInvalid);
  EXPECT_EQ(line.error, "LPT1: is not a port name (COM1: to COM4:).");
}

}  // namespace
