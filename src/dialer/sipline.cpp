// A SIP line: a running baresip whose ctrl_tcp module listens on the
// address the port's variable names. Telvox stays connected to it while
// the port is chosen, so that calls coming in are seen; it dials with the
// engine's "dial", learns from its events when the far end rings, answers
// or hangs up, answers and rejects incoming calls, sends a special number
// as tones and hangs up through it. Every read and write is made without
// waiting, from the main window's Timer2.
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "common/callstate.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "dialer/dialsequence.h"
#include "dialer/line.h"
#include "dialer/modem.h"
#include "line/dialtarget.h"
#include "line/sipcall.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/sipengine.h"
#include "platform/text.h"

namespace dialer {

namespace {

using platform::EngineMessage;
using platform::SipEngine;
using platform::SipEvent;

// How long after a busy answer the number is dialed again, so that a busy
// line is not called several times a second.
constexpr auto kRedialDelay = std::chrono::seconds(5);
// How long Telvox waits before it tries again to reach an engine that
// could not be reached or went away, while no call needs it.
constexpr auto kReconnectDelay = std::chrono::seconds(10);
// Calls of which Telvox still expects a last event after it ended them.
constexpr std::size_t kEndedKept = 16;

const std::string kRinging = "   Ringing";
const std::string kIncomingMessage = "A call is coming in. Answer or reject it first.";

platform::Nanos Now() { return platform::GetClock().Monotonic(); }

std::chrono::nanoseconds Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s));
}

// Text from the engine (UTF-8) as the windows hold it, without control
// bytes.
std::string Shown(const std::string& utf8) { return StripControlBytes(platform::Utf8ToCp437(utf8)); }

class SipLine : public Line {
 public:
  SipLine(std::string port_name, std::string host, int port)
      : Line(std::move(port_name)), host_(std::move(host)), port_(port) {}

  bool ReportsAnswer() const override { return true; }
  bool Held() const override { return phase_ != Phase::kIdle || Polling(); }

  bool Open(common::Session& session, const std::string& number) override;
  void Dial(common::Session& session, const std::string& number, bool special_follows, bool redial) override;
  void AfterDial(common::Session& session, bool busy, bool answered) override;
  void HangUp(common::Session& session) override;
  void PollLine(common::Session& session) override;

  bool CanAnswer() const override { return true; }
  void Answer(common::Session& session) override;
  void Reject(common::Session& session) override;

  void Rescue(common::Session& session) override;
  std::string IdleStatus() const override;
  std::string Trouble() const override { return engine_ ? engine_->Error() : ""; }
  int PollDescriptor() const override { return engine_ ? engine_->PollDescriptor() : -1; }

 private:
  enum class Phase {
    kIdle,
    kDialing,    // a dial is out (or waits to go out after a busy answer)
    kTalking,    // the dialed call was answered and is timed
    kRinging,    // a call comes in and is shown
    kAnswering,  // it was answered, the engine has not said so yet
    kTalkingIn,  // the incoming call is timed
  };

  void Connect();
  bool Usable() const { return engine_ && engine_->GetState() != SipEngine::State::kClosed; }
  void Pump(common::Session& session);
  void Handle(common::Session& session, const EngineMessage& message);
  void HandleDialing(common::Session& session, const SipEvent& event);
  void Incoming(common::Session& session, const SipEvent& event);
  void Lost(common::Session& session);
  // The redial and the tones whose time has come.
  void SendDue();
  // A command on one call: it is made the current call first (the
  // engine's hangup, accept and sndcode act on the current call).
  void OnCall(const std::string& call_id, const std::string& command, const std::string& params);
  void Ended(const std::string& call_id);
  bool WasEnded(const std::string& call_id) const;
  void ShowIdle(common::Session& session) const;

  std::string host_;
  int port_;
  std::unique_ptr<SipEngine> engine_;
  bool lost_told_ = false;      // the engine's failure was acted on
  bool was_connected_ = false;  // the connection was made since the last connect
  platform::Nanos reconnect_at_{0};
  Phase phase_ = Phase::kIdle;

  // The dial.
  std::string target_;
  std::string dial_token_;
  std::string call_id_;  // the call dialed or answered, once the engine named it
  bool dial_sent_ = false;
  platform::Nanos dial_at_{0};  // when a redial goes out
  bool special_ = false;
  struct Tone {
    platform::Nanos at;
    std::string digits;
  };
  std::deque<Tone> tones_;
  // The incoming call shown.
  std::string incoming_id_;
  std::deque<std::string> ended_;
};

void SipLine::Connect() {
  engine_ = platform::GetSipEngines().Connect(host_, port_);
  lost_told_ = false;
  was_connected_ = false;
}

std::string SipLine::IdleStatus() const {
  const std::string port = " (" + PortName() + ")";
  if (!engine_) return "SIP Line" + port;
  switch (engine_->GetState()) {
    case SipEngine::State::kConnected:
      return "SIP Line Ready" + port;
    case SipEngine::State::kClosed:
      return "SIP Line Off Line" + port;
    default:
      return "SIP Line" + port;
  }
}

void SipLine::ShowIdle(common::Session& session) const {
  // The label says more while a dial runs.
  if (!session.HasMain() || (session.call.DialActive && !session.call.TimingOn)) return;
  session.Main().ModemStatus().SetCaption(IdleStatus());
}

bool SipLine::Open(common::Session& session, const std::string& number) {
  if (phase_ == Phase::kRinging || phase_ == Phase::kAnswering) {
    common::ShowMessage(kIncomingMessage, common::kMsgOk, "");
    return false;
  }
  const line::DialTarget target = line::SipDialTarget(session.settings.dial_prefix, number);
  if (!target.error.empty()) {
    common::ShowMessage(target.error, common::kMsgOk, "");
    return false;
  }
  if (!Usable()) {
    Connect();
    Pump(session);
  }
  if (!Usable()) {
    common::ShowMessage(ProblemText(PortName()) + platform::CR + engine_->Error(), common::kMsgOk, "");
    return false;
  }
  target_ = target.target;
  return true;
}

void SipLine::Dial(common::Session&, const std::string&, bool special_follows, bool redial) {
  phase_ = Phase::kDialing;
  call_id_.clear();
  dial_token_.clear();
  tones_.clear();
  special_ = special_follows;
  dial_sent_ = false;
  dial_at_ = redial ? Now() + kRedialDelay : Now();
  if (!redial) {
    dial_token_ = engine_->Dial(target_);
    dial_sent_ = true;
  }
}

void SipLine::AfterDial(common::Session&, bool busy, bool answered) {
  if (answered || busy || phase_ != Phase::kDialing) return;
  // Cancel (or the window closed otherwise): the call is given up.
  if (dial_sent_ && Usable()) OnCall(call_id_, "hangup", "");
  Ended(call_id_);
  phase_ = Phase::kIdle;
}

void SipLine::HangUp(common::Session&) {
  if (phase_ != Phase::kTalking && phase_ != Phase::kTalkingIn) return;
  if (Usable()) OnCall(call_id_, "hangup", "");
  Ended(call_id_);
  tones_.clear();
  phase_ = Phase::kIdle;
}

void SipLine::Answer(common::Session&) {
  if (phase_ != Phase::kRinging) return;
  OnCall(incoming_id_, "accept", "");
  phase_ = Phase::kAnswering;
}

void SipLine::Reject(common::Session&) {
  if (phase_ != Phase::kRinging && phase_ != Phase::kAnswering) return;
  // A hang-up of a ringing call gives the caller "486 Rejected".
  if (Usable()) OnCall(incoming_id_, "hangup", "");
  Ended(incoming_id_);
  incoming_id_.clear();
  phase_ = Phase::kIdle;
}

void SipLine::Rescue(common::Session&) {
  // A dial or a call Telvox holds is hung up; a call still ringing is left
  // to ring (nobody turned it away).
  const bool holds = phase_ == Phase::kTalking || phase_ == Phase::kTalkingIn ||
                     phase_ == Phase::kAnswering || (phase_ == Phase::kDialing && dial_sent_);
  if (holds && Usable()) {
    OnCall(phase_ == Phase::kAnswering ? incoming_id_ : call_id_, "hangup", "");
    engine_->Poll();  // sends what still waits
  }
  phase_ = Phase::kIdle;
}

void SipLine::OnCall(const std::string& call_id, const std::string& command, const std::string& params) {
  if (!engine_) return;
  if (!call_id.empty()) engine_->SendCommand("callfind", call_id);
  if (command == "sndcode")
    engine_->SendTones(params);
  else
    engine_->SendCommand(command, params);
}

void SipLine::Ended(const std::string& call_id) {
  if (call_id.empty()) return;
  ended_.push_back(call_id);
  while (ended_.size() > kEndedKept) ended_.pop_front();
}

bool SipLine::WasEnded(const std::string& call_id) const {
  return !call_id.empty() && std::find(ended_.begin(), ended_.end(), call_id) != ended_.end();
}

void SipLine::PollLine(common::Session& session) {
  if (!Usable() && phase_ == Phase::kIdle && Now() >= reconnect_at_) Connect();
  Pump(session);
  SendDue();
}

void SipLine::Pump(common::Session& session) {
  if (!engine_) return;
  const std::vector<EngineMessage> messages = engine_->Poll();
  for (const EngineMessage& message : messages) {
    Handle(session, message);
    if (!engine_) return;
  }
  if (engine_->GetState() == SipEngine::State::kConnected && !was_connected_) {
    was_connected_ = true;
    ShowIdle(session);
  }
  if (engine_->GetState() == SipEngine::State::kClosed && !lost_told_) Lost(session);
}

void SipLine::Handle(common::Session& session, const EngineMessage& message) {
  if (message.kind == EngineMessage::Kind::kResponse) {
    const platform::EngineResponse& r = message.response;
    if (phase_ == Phase::kDialing && !dial_token_.empty() && r.token == dial_token_ && !r.ok) {
      phase_ = Phase::kIdle;
      ReportFailed(session, line::CallFailureText(target_, 0, platform::RTrim(Shown(r.data))));
    }
    return;
  }
  const SipEvent& event = message.event;
  if (WasEnded(event.call_id)) return;
  if (event.kind == SipEvent::Kind::kCallIncoming) {
    Incoming(session, event);
    return;
  }
  if (phase_ == Phase::kDialing) {
    HandleDialing(session, event);
    return;
  }
  if (event.call_id.empty()) return;
  if ((phase_ == Phase::kTalking || phase_ == Phase::kTalkingIn) && event.call_id == call_id_ &&
      event.kind == SipEvent::Kind::kCallClosed) {
    // The far end hung up.
    Ended(call_id_);
    tones_.clear();
    phase_ = Phase::kIdle;
    ReportCallEnded(session, "");
    return;
  }
  if ((phase_ == Phase::kRinging || phase_ == Phase::kAnswering) && event.call_id == incoming_id_) {
    if (event.kind == SipEvent::Kind::kCallEstablished) {
      call_id_ = incoming_id_;
      incoming_id_.clear();
      phase_ = Phase::kTalkingIn;
      ReportIncomingAnswered(session);
    } else if (event.kind == SipEvent::Kind::kCallClosed) {
      // The caller gave up before the call was answered.
      Ended(incoming_id_);
      incoming_id_.clear();
      phase_ = Phase::kIdle;
      ReportIncomingGone(session);
    }
  }
}

void SipLine::HandleDialing(common::Session& session, const SipEvent& event) {
  using K = SipEvent::Kind;
  if (event.incoming || event.call_id.empty()) return;
  if (event.kind != K::kCallOutgoing && event.kind != K::kCallRinging && event.kind != K::kCallProgress &&
      event.kind != K::kCallEstablished && event.kind != K::kCallClosed)
    return;
  // The engine names the call with its first event.
  if (call_id_.empty()) call_id_ = event.call_id;
  if (event.call_id != call_id_) return;
  switch (event.kind) {
    case K::kCallRinging:
    case K::kCallProgress:
      ReportProgress(session, kRinging, false);
      return;
    case K::kCallEstablished: {
      phase_ = Phase::kTalking;
      const common::CallState& st = session.call;
      if (special_ && st.SpecialNumberActive) {
        platform::Nanos at = Now();
        for (const line::ToneStep& step : line::SpecialNumberTones(st.SpecialNumberText, st.TildePause)) {
          at += Seconds(step.delay_seconds);
          tones_.push_back({at, step.digits});
        }
      }
      ReportAnswered(session);
      SendDue();  // the first tones go at once
      return;
    }
    case K::kCallClosed:
      Ended(call_id_);
      phase_ = Phase::kIdle;
      if (platform::IsBusyStatus(event.sip_status))
        ReportBusy(session);
      else
        ReportFailed(session, line::CallFailureText(target_, event.sip_status, Shown(event.reason)));
      return;
    default:
      return;
  }
}

void SipLine::Incoming(common::Session& session, const SipEvent& event) {
  Caller caller;
  caller.number = Shown(event.peer_uri.empty() ? event.param : event.peer_uri);
  caller.name = Shown(event.peer_name);
  if (phase_ == Phase::kIdle && !common::CallRunning(session) && !event.call_id.empty()) {
    phase_ = Phase::kRinging;
    incoming_id_ = event.call_id;
    ReportIncoming(session, caller, true);
    return;
  }
  // The line is in use: the caller hears busy, the user sees a missed call.
  OnCall(event.call_id, "hangup", "");
  Ended(event.call_id);
  if (!call_id_.empty() && (phase_ == Phase::kTalking || phase_ == Phase::kTalkingIn || phase_ == Phase::kDialing))
    engine_->SendCommand("callfind", call_id_);  // our own call is the current one again
  ReportMissed(session, caller);
}

void SipLine::Lost(common::Session& session) {
  lost_told_ = true;
  reconnect_at_ = Now() + kReconnectDelay;
  const std::string error = engine_->Error();
  const Phase was = phase_;
  phase_ = Phase::kIdle;
  tones_.clear();
  ShowIdle(session);
  switch (was) {
    case Phase::kDialing:
      ReportFailed(session, ProblemText(PortName()) + platform::CR + error);
      break;
    case Phase::kTalking:
    case Phase::kTalkingIn:
      ReportCallEnded(session, ProblemText(PortName()) + platform::CR + error + platform::CR +
                                   "The call is no longer timed.");
      break;
    case Phase::kRinging:
    case Phase::kAnswering:
      incoming_id_.clear();
      ReportIncomingGone(session);
      break;
    case Phase::kIdle:
      break;
  }
}

void SipLine::SendDue() {
  if (!Usable()) return;
  if (phase_ == Phase::kDialing && !dial_sent_ && Now() >= dial_at_) {
    dial_token_ = engine_->Dial(target_);
    dial_sent_ = true;
  }
  while (phase_ == Phase::kTalking && !tones_.empty() && Now() >= tones_.front().at) {
    OnCall(call_id_, "sndcode", tones_.front().digits);
    tones_.pop_front();
  }
}

}  // namespace

std::unique_ptr<Line> MakeSipLine(const std::string& port_name, const std::string& host, int port) {
  return std::make_unique<SipLine>(port_name, host, port);
}

}  // namespace dialer
