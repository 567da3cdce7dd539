// Telvox on a SIP line served by a real baresip, with a second baresip as
// the far end (support/baresip.h), both on the loopback interface: a book
// entry dialed and answered by the far end, the timer starting by itself,
// the special number heard as tones, the far end's hang-up ending the call
// and writing the log line; a busy answer redialed; an incoming call from a
// number in a book shown by the entry's name, answered and logged.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sipengine.h"
#include "scenario/test_dialer_sip_fixture.h"
#include "support/baresip.h"
#include "support/scripted_engine.h"

namespace siptest {
namespace {

using platform::SipEngine;
using platform::SipEvent;
using Messages = std::vector<platform::EngineMessage>;

// The far end's accounts (support/baresip.h): 5551234 answers by itself,
// 5550000 rings until the test rejects or answers it.
const BookEntry kAlice{.name = "Alice Smith", .number = "555-1234", .company = "Acme Tools", .special = "12#"};
const BookEntry kBusy{.name = "Busy Line", .number = "555-0000"};

class RealSipLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pair_.Ready()) << pair_.Failure();
    program_ = std::make_unique<SipProgram>("baresip:127.0.0.1:" + std::to_string(pair_.Near().CtrlPort()));
    // The test plays the far end's user through its control socket.
    far_ = platform::GetSipEngines().Connect("127.0.0.1", pair_.Far().CtrlPort());
    Messages ignored;
    ASSERT_EQ(testsupport::WaitUntilConnected(*far_, &ignored), SipEngine::State::kConnected) << far_->Error();
  }

  void TearDown() override {
    if (HasFailure()) {
      ADD_FAILURE() << "Telvox's baresip said:\n" << pair_.Near().Log() << "\nThe far end said:\n"
                    << pair_.Far().Log() << "\nThe screen:\n" << h().Screen();
    }
  }

  void Start(const std::vector<BookEntry>& book1, const testsupport::BookSettings& s = SipSettings()) {
    program_->Start(book1, {}, s);
    ASSERT_TRUE(Until([&] { return Phone("ModemStatus").Caption() == "SIP Line Ready (COM1:)"; }));
  }
  bool Until(const std::function<bool()>& done) { return program_->Until(done, 400); }
  std::optional<SipEvent> FarEvent(SipEvent::Kind kind) {
    auto event = testsupport::WaitForEvent(*far_, &far_got_, kind);
    // The next wait looks for a later event.
    far_got_.clear();
    return event;
  }

  testsupport::Harness& h() { return program_->h; }
  forms::Control& Phone(const std::string& name) { return program_->Phone(name); }

  testsupport::BaresipPair pair_;
  std::unique_ptr<SipProgram> program_;
  std::unique_ptr<SipEngine> far_;
  Messages far_got_;
};

TEST_F(RealSipLine, ADialedEntryIsAnsweredTimedByItselfAndEndedByTheFarEnd) {
  Start({kAlice});
  program_->Pick('A');
  program_->Dial();
  ASSERT_TRUE(program_->Shown("Connect"));
  EXPECT_EQ(program_->Caption("Connect", "ConnectLabel"), "   Calling 555-1234");
  // The far end answers by itself: the timer starts without a key.
  ASSERT_TRUE(Until([&] { return program_->Timed(); }));
  EXPECT_FALSE(program_->Shown("Connect"));
  // The special number reaches the far end as tones.
  ASSERT_TRUE(FarEvent(SipEvent::Kind::kCallEstablished));
  std::string heard;
  testsupport::PollEngineUntil(*far_, &far_got_, [&](const Messages& got) {
    heard.clear();
    for (const auto& m : got)
      if (m.event.type == "CALL_DTMF_START") heard += m.event.param;
    return heard.size() >= 3;
  });
  EXPECT_EQ(heard, "12#");
  far_got_.clear();

  h().AdvanceSeconds(65);
  far_->HangUp();
  ASSERT_TRUE(Until([&] { return program_->Idle(); }));
  const std::vector<std::string> lines = program_->LogLines();
  ASSERT_EQ(lines.size(), 1u) << program_->Log();
  EXPECT_EQ(lines[0].substr(20, 43), "Alice Smith         555-1234              2");
}

TEST_F(RealSipLine, ABusyAnswerIsRedialed) {
  Start({kBusy});
  program_->Pick('B');
  program_->Dial();
  // The far end's user turns the first call away: the caller hears busy.
  ASSERT_TRUE(FarEvent(SipEvent::Kind::kCallIncoming));
  far_->HangUp();
  ASSERT_TRUE(Until([&] { return program_->Caption("Connect", "ConnectLabel") == "  Busy - redialing"; }));
  EXPECT_FALSE(h().Session().call.TimingOn);
  // Dialed again a few seconds later; this time it is answered.
  ASSERT_TRUE(Until([&] {
    for (const auto& m : far_->Poll()) far_got_.push_back(m);
    for (const auto& m : far_got_)
      if (m.event.kind == SipEvent::Kind::kCallIncoming) return true;
    return false;
  }));
  far_got_.clear();
  far_->Answer();
  ASSERT_TRUE(Until([&] { return program_->Timed(); }));
  h().AdvanceSeconds(20);
  program_->Stop();
  EXPECT_TRUE(program_->Idle());
  // Stop hung up through Telvox's engine: the far end hears it.
  const auto closed = FarEvent(SipEvent::Kind::kCallClosed);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->reason, "Connection reset by peer");
  const std::vector<std::string> lines = program_->LogLines();
  ASSERT_EQ(lines.size(), 1u) << program_->Log();
  EXPECT_EQ(lines[0].substr(20, 43), "Busy Line           555-0000              1");
}

TEST_F(RealSipLine, AnUnknownNumberEndsTheDialWithTheReason) {
  Start({BookEntry{.name = "Nobody", .number = "555 9999"}});
  program_->Pick('N');
  program_->Dial();
  ASSERT_TRUE(Until([&] { return !program_->Message().empty(); }));
  EXPECT_EQ(program_->Message(), "The call to 5559999 failed: the number does not exist (404 Not Found).");
  h().Enter();
  EXPECT_TRUE(program_->Idle());
  EXPECT_EQ(program_->Log(), "");
}

TEST_F(RealSipLine, AnIncomingCallFromANumberInABookShowsTheEntrysName) {
  testsupport::BookSettings s = SipSettings();
  s.log_modes = 2;  // book 1 Extended: the purpose is asked
  Start({kAlice}, s);
  // The far end calls from its answering account, 5551234.
  far_->SendCommand("uafind", pair_.FarUri("5551234"));
  far_->Dial(pair_.NearUri());
  ASSERT_TRUE(Until([&] { return program_->Shown("Incoming"); }));
  EXPECT_EQ(program_->Caption("Incoming", "CallerName"), "Alice Smith");
  EXPECT_EQ(program_->Caption("Incoming", "CallerNumber"), pair_.FarUri("5551234"));
  h().ClickControl("Incoming", "AnswerBut");
  ASSERT_TRUE(Until([&] { return program_->Timed(); }));
  EXPECT_EQ(Phone("NameDisplay").Text(), "Alice Smith");
  h().AdvanceSeconds(30);
  far_->HangUp();
  ASSERT_TRUE(Until([&] { return program_->ActiveName() == "MyInBoxForm"; }));
  h().Type("Callback");
  h().Enter();
  EXPECT_TRUE(program_->Idle());
  const std::vector<std::string> lines = program_->LogLines();
  ASSERT_EQ(lines.size(), 1u) << program_->Log();
  EXPECT_EQ(lines[0].substr(20, 43), "Alice Smith         555-1234              1");
  EXPECT_EQ(lines[0].substr(127), "Incoming: Callback");
}

}  // namespace
}  // namespace siptest
