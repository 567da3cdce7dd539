// The SIP engine's client against the real baresip: two processes on the
// loopback interface, Telvox's engine and a far end (see
// support/baresip.h). Each test starts and stops its own pair.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "line/callermatch.h"
#include "line/dialtarget.h"
#include "platform/sipengine.h"
#include "support/baresip.h"
#include "support/scripted_engine.h"

namespace {

using platform::EngineMessage;
using platform::SipEngine;
using platform::SipEvent;
using Messages = std::vector<EngineMessage>;
using testsupport::WaitForEvent;

// Each test acts through one engine client and checks what the other one reports. near_ drives
// Telvox's own baresip and far_ drives the far end. The messages of each side gather in near_got_
// and far_got_, which every wait is given again.
class RealBaresip : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, but TearDown still runs. near_ and far_ may
    // then be null, so TearDown reads only pair_.
    ASSERT_TRUE(pair_.Ready()) << pair_.Failure();
    near_ = platform::GetSipEngines().Connect("127.0.0.1", pair_.Near().CtrlPort());
    far_ = platform::GetSipEngines().Connect("127.0.0.1", pair_.Far().CtrlPort());
    // Both clients must be connected before a test dials. Messages that come in meanwhile go to a
    // throwaway list, so the tests' own lists start empty.
    for (auto* engine : {near_.get(), far_.get()}) {
      Messages ignored;
      ASSERT_EQ(testsupport::WaitUntilConnected(*engine, &ignored), SipEngine::State::kConnected)
          << engine->Error();
    }
  }

  void TearDown() override {
    if (HasFailure()) {
      ADD_FAILURE() << "Telvox's baresip said:\n" << pair_.Near().Log() << "\nThe far end said:\n"
                    << pair_.Far().Log();
    }
  }

  // Dials the number as the display would hold it, through the rule a SIP
  // line dials by.
  void Dial(const std::string& number) {
    const line::DialTarget target = line::SipDialTarget("", number);
    // A failed ASSERT leaves only this helper; the test body goes on to its next wait.
    ASSERT_EQ(target.error, "");
    ASSERT_NE(near_->Dial(target.target), "");
  }

  // Members are destroyed in reverse order, so both clients go before the pair they are connected
  // to.
  testsupport::BaresipPair pair_;
  std::unique_ptr<SipEngine> near_;
  std::unique_ptr<SipEngine> far_;
  Messages near_got_;
  Messages far_got_;
};

TEST_F(RealBaresip, ADialedNumberIsAnsweredTakesTonesAndEndsWithTheFarEndsHangUp) {
  Dial("555-1234");
  const auto answered = WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallEstablished);
  ASSERT_TRUE(answered);
  // The dash is gone from the dialed number: "555-1234" reaches the account 5551234.
  EXPECT_EQ(answered->peer_uri, pair_.FarUri("5551234"));
  EXPECT_FALSE(answered->incoming);
  EXPECT_FALSE(answered->call_id.empty());
  // The far end hears the tones of a special number.
  ASSERT_TRUE(WaitForEvent(*far_, &far_got_, SipEvent::Kind::kCallEstablished));
  near_->SendTones("12#");
  std::string heard;
  testsupport::PollEngineUntil(*far_, &far_got_, [&](const Messages& got) {
    // The list still holds the tones of earlier polls, so the string is built anew each time;
    // otherwise "1" and then "12" would add up to "112".
    heard.clear();
    for (const auto& m : got)
      if (m.event.type == "CALL_DTMF_START") heard += m.event.param;
    return heard.size() >= 3;
  });
  // The poll's own result is not looked at: if tones are missing when it ends, the shorter string
  // fails here.
  EXPECT_EQ(heard, "12#");

  far_->HangUp();
  const auto closed = WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallClosed);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->call_id, answered->call_id);
  // The call had been answered, so its end carries no SIP error status, unlike the 486 and 404 of
  // calls that never got through.
  EXPECT_EQ(closed->sip_status, 0);
  EXPECT_EQ(closed->reason, "Connection reset by peer");
}

TEST_F(RealBaresip, ARejectedCallIsBusyAndAnUnknownNumberIsNotFound) {
  Dial("555-0000");
  ASSERT_TRUE(WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallRinging));
  const auto incoming = WaitForEvent(*far_, &far_got_, SipEvent::Kind::kCallIncoming);
  ASSERT_TRUE(incoming);
  EXPECT_EQ(incoming->account, pair_.FarUri("5550000"));
  EXPECT_EQ(incoming->peer_name, "Telvox");
  // The call is still unanswered here, so hanging up rejects it and the caller gets 486.
  far_->HangUp();
  auto closed = WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallClosed);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->sip_status, 486);
  EXPECT_EQ(closed->reason, "Rejected");
  EXPECT_TRUE(platform::IsBusyStatus(closed->sip_status));

  // The first call's kCallClosed is among these messages and must not be taken for the end of the
  // second call.
  near_got_.clear();
  Dial("555 9999");
  closed = WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallClosed);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->sip_status, 404);
  EXPECT_EQ(closed->reason, "Not Found");
  EXPECT_FALSE(platform::IsBusyStatus(closed->sip_status));
}

TEST_F(RealBaresip, AnIncomingCallFromTheFarEndIsKnownByNameAndAnswered) {
  // The far end calls from its answering account.
  far_->SendCommand("uafind", pair_.FarUri("5551234"));
  // This must follow the uafind command, which picks the account the call comes from.
  far_->Dial(pair_.NearUri());
  const auto incoming = WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallIncoming);
  ASSERT_TRUE(incoming);
  EXPECT_TRUE(incoming->incoming);
  EXPECT_EQ(incoming->peer_uri, pair_.FarUri("5551234"));
  EXPECT_EQ(incoming->peer_name, "Far End");
  const std::vector<std::string> books = {"555-0000", "(555) 1234", "+1 555 1234"};
  // The result is a zero-based index: "(555) 1234" has the caller's digits 5551234, while "+1 555
  // 1234" has a 1 in front and is not the one picked.
  EXPECT_EQ(line::MatchCaller(incoming->peer_uri, books, ""), 1);

  near_->Answer();
  const auto answered = WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallEstablished);
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->call_id, incoming->call_id);
  ASSERT_TRUE(WaitForEvent(*far_, &far_got_, SipEvent::Kind::kCallEstablished));
  near_->HangUp();
  const auto far_closed = WaitForEvent(*far_, &far_got_, SipEvent::Kind::kCallClosed);
  ASSERT_TRUE(far_closed);
  // The side that hangs up reads "by user" and the other side "by peer", so the two reasons show
  // who ended the call.
  EXPECT_EQ(far_closed->reason, "Connection reset by peer");
  const auto near_closed = WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallClosed);
  ASSERT_TRUE(near_closed);
  EXPECT_EQ(near_closed->reason, "Connection reset by user");
}

TEST_F(RealBaresip, TheEngineGoneIsSaid) {
  Dial("5551234");
  ASSERT_TRUE(WaitForEvent(*near_, &near_got_, SipEvent::Kind::kCallEstablished));
  // The port is read before Stop because the expected error text below names it.
  const int port = pair_.Near().CtrlPort();
  pair_.Near().Stop();
  // The condition is never true, so no message ends the poll early; the outcome is read from the
  // state and error text afterwards.
  testsupport::PollEngineUntil(*near_, &near_got_, [](const Messages&) { return false; });
  EXPECT_EQ(near_->GetState(), SipEngine::State::kClosed);
  EXPECT_EQ(near_->Error(), "The connection to baresip at 127.0.0.1:" + std::to_string(port) +
                                " was closed by baresip.");
}

}  // namespace
