// The modem on a serial port: the serial link of one dial cycle, the
// command lines and the result codes the modem answers with, and, when
// the pre-modem set-up string asks the modem for caller identification
// ("AT+VCID=1"), the port watched for rings and the caller's data while no
// call is dialed or timed.
#include <exception>
#include <memory>
#include <stdexcept>

#include "bookdata/bookfile.h"
#include "common/callstate.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "dialer/dialsequence.h"
#include "dialer/line.h"
#include "dialer/modem.h"
#include "line/callerid.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "platform/text.h"

namespace dialer {

namespace {

// A modem rings every few seconds (every 6 in North America, sooner
// elsewhere); a longer silence means that the caller gave up or the call
// was taken on the telephone.
constexpr auto kRingGap = std::chrono::seconds(8);
// How long a watch that could not take the port waits before it tries
// again (another program may hold it).
constexpr auto kWatchRetry = std::chrono::seconds(30);

const std::string kRingingMessage =
    "A call is coming in. Take it on the telephone, or wait until it stops ringing.";

platform::Nanos Now() { return platform::GetClock().Monotonic(); }

class ModemLine : public Line {
 public:
  explicit ModemLine(std::string port_name) : Line(std::move(port_name)) {}
  ~ModemLine() override {
    CloseWatch();
    if (port_) Closed(port_);
  }

  bool ReportsAnswer() const override { return false; }
  bool Held() const override { return port_ != nullptr || Polling() || ringing_; }

  bool Open(common::Session& session, const std::string&) override;
  void Dial(common::Session& session, const std::string& number, bool special_follows, bool redial) override;
  void AfterDial(common::Session& session, bool busy, bool answered) override;
  // The telephone holds the call: the modem hung up when it was answered.
  void HangUp(common::Session&) override {}
  void PollLine(common::Session& session) override;

  // A data modem cannot take a voice call; the window only goes.
  bool CanAnswer() const override { return false; }
  void Answer(common::Session&) override {}
  void Reject(common::Session&) override {}

  void Rescue(common::Session& session) override;
  std::string IdleStatus() const override { return ModemStatusText(false, PortName()); }

 private:
  void Send(common::Session& session, const std::string& line);
  void ClosePort(common::Session& session);
  static void Closed(std::unique_ptr<platform::SerialPort>& port);
  void ReadResults(common::Session& session);
  void Watch(common::Session& session);
  void CloseWatch();

  // The port of one dial cycle.
  std::unique_ptr<platform::SerialPort> port_;
  ResultCodeReader results_;
  // The port watched for calls between dial cycles.
  std::unique_ptr<platform::SerialPort> watch_;
  line::CallerIdReader callers_;
  platform::Nanos watch_retry_at_{0};
  bool ringing_ = false;
  platform::Nanos last_ring_{0};
};

// The pre-modem string asks the modem to report its callers.
bool WantsCallerId(const std::string& pre_modem) {
  std::string upper = pre_modem;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper.find("+VCID=1") != std::string::npos || upper.find("#CID=1") != std::string::npos;
}

Caller CallerOf(const line::CallerId& id) {
  Caller caller;
  caller.number = StripControlBytes(id.number);
  caller.name = StripControlBytes(id.name);
  if (caller.number.empty()) {
    if (id.number_withheld)
      caller.absent = "Number withheld";
    else if (id.number_unavailable)
      caller.absent = "Number not available";
  }
  return caller;
}

bool ModemLine::Open(common::Session& session, const std::string&) {
  if (ringing_) {
    // Going off hook now would take the ringing call on the modem.
    common::ShowMessage(kRingingMessage, common::kMsgOk, "");
    return false;
  }
  CloseWatch();
  try {
    port_ = platform::OpenSerialPort(PortName());
  } catch (const std::exception& e) {
    port_.reset();
    session.call.PortOpen = false;
    common::ShowMessage(ProblemText(PortName()) + platform::CR + e.what(), common::kMsgOk, "");
    return false;
  }
  results_.Reset();
  session.call.PortOpen = true;
  return true;
}

void ModemLine::Send(common::Session& session, const std::string& line) {
  try {
    if (!port_) throw std::runtime_error("The port is not open.");
    port_->Write(line);
  } catch (const std::exception& e) {
    common::ShowMessage(ProblemText(PortName()) + platform::CR + e.what(), common::kMsgOk, "");
  }
  common::Pause(0.5);
}

void ModemLine::Closed(std::unique_ptr<platform::SerialPort>& port) {
  try {
    port->Close();
  } catch (const std::exception&) {
    // Closing a port that has gone away leaves nothing to undo.
  }
  port.reset();
}

void ModemLine::ClosePort(common::Session& session) {
  if (port_) Closed(port_);
  session.call.PortOpen = false;
}

void ModemLine::Dial(common::Session& session, const std::string& number, bool special_follows, bool) {
  const ModemSetup setup = ModemSetupOf(session.settings);
  const std::vector<std::string> opening = OpeningLines(setup, number, special_follows);
  Send(session, opening.front());
  if (opening.size() == 3) {
    session.Main().ModemStatus().Refresh();
    Send(session, opening[1]);
  }
  Send(session, opening.back());
}

void ModemLine::AfterDial(common::Session& session, bool busy, bool) {
  const common::CallState& st = session.call;
  const ModemSetup setup = ModemSetupOf(session.settings);
  // Connected (Cancel clears DialActive): the special number follows.
  if (!busy && st.SpecialNumberActive && st.DialActive) {
    int pause = st.TildePause;
    if (pause < 0 || pause > 9) pause = 0;
    for (const std::string& line : SpecialNumberLines(setup.dial_command, st.SpecialNumberText)) {
      Send(session, line);
      common::Pause(pause + 6);
    }
  }
  for (const std::string& line : ClosingLines(setup)) Send(session, line);
  ClosePort(session);
}

void ModemLine::Rescue(common::Session& session) {
  CloseWatch();
  if (!port_) return;
  const ModemSetup setup = ModemSetupOf(session.settings);
  for (const std::string& line : ClosingLines(setup)) {
    try {
      port_->Write(line);
    } catch (const std::exception&) {
      break;  // a port that has gone away needs no hang-up
    }
    common::Pause(0.5);
  }
  ClosePort(session);
}

void ModemLine::PollLine(common::Session& session) {
  if (port_)
    ReadResults(session);
  else
    Watch(session);
}

void ModemLine::ReadResults(common::Session& session) {
  // Result codes matter only while the Connect window waits for them;
  // anything that arrives at another time stays for the next poll.
  if (!session.call.PortOpen || !ConnectShown(session)) return;
  std::string bytes;
  try {
    bytes = port_->ReadAvailable();
  } catch (const std::exception&) {
    // Tried again at the next poll; a port that has gone away is told when
    // the dial cycle writes its next line to it.
    return;
  }
  if (bytes.empty()) return;
  for (const int code : results_.Feed(bytes)) {
    const std::string text = ModemResultText(code);
    if (text.empty()) continue;
    if (text == kBusyText) {
      ReportBusy(session);
      if (!ConnectShown(session)) return;  // the rest belongs to the attempt that just ended
      continue;
    }
    ReportProgress(session, text, true);
  }
}

void ModemLine::CloseWatch() {
  if (watch_) Closed(watch_);
  callers_.Reset();
}

void ModemLine::Watch(common::Session& session) {
  const bookdata::Settings& s = session.settings;
  // Watched only when the user asked the modem for its callers, and only
  // while no call is dialed or timed (the port is free for the dial).
  if (!WantsCallerId(s.pre_modem) || common::CallRunning(session)) {
    CloseWatch();
    return;
  }
  if (!watch_) {
    if (Now() < watch_retry_at_) return;
    try {
      watch_ = platform::OpenSerialPort(PortName());
      // The user's set-up line switches caller identification on.
      watch_->Write(StripControlBytes(platform::RTrim(s.pre_modem)) + "\r");
    } catch (const std::exception&) {
      // Held by another program or gone: tried again later, quietly; a
      // dial says what is wrong.
      if (watch_) Closed(watch_);
      watch_retry_at_ = Now() + kWatchRetry;
      return;
    }
    callers_.Reset();
  }
  std::string bytes;
  try {
    bytes = watch_->ReadAvailable();
  } catch (const std::exception&) {
    CloseWatch();
    watch_retry_at_ = Now() + kWatchRetry;
  }
  for (const line::ModemCallEvent& event : callers_.Feed(bytes)) {
    if (event.kind == line::ModemCallEvent::Kind::kRing) {
      last_ring_ = Now();
      if (!ringing_) {
        ringing_ = true;
        ReportIncoming(session, Caller{}, false);
      }
    } else {
      if (!ringing_) {
        // The caller's data before the first ring still belongs to a call.
        ringing_ = true;
        last_ring_ = Now();
        ReportIncoming(session, CallerOf(event.caller), false);
      } else {
        ReportCallerKnown(session, CallerOf(event.caller));
      }
    }
  }
  if (ringing_ && Now() - last_ring_ >= kRingGap) {
    ringing_ = false;
    callers_.Reset();
    ReportIncomingGone(session);
  }
}

}  // namespace

std::unique_ptr<Line> MakeModemLine(const std::string& port_name) {
  return std::make_unique<ModemLine>(port_name);
}

}  // namespace dialer
