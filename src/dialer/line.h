#pragma once
// The line a dial goes out on and calls come in on: a Hayes modem on a
// serial port (modemline.cpp) or a SIP line served by a running baresip
// (sipline.cpp). The dial sequence (dialer.cpp) is one for both; a line
// differs only in how it dials, reports progress, answers and hangs up,
// and it tells the sequence what happened through the Report functions
// below. Each line is polled by the main window's Timer2, so nothing of
// it blocks the event loop beyond the modem's own pauses.
#include <memory>
#include <string>

namespace common {
class Session;
}

namespace dialer {

class Line {
 public:
  virtual ~Line() = default;

  // The port ("COM1:") as the messages name it.
  const std::string& PortName() const { return port_name_; }
  // True for a line that tells when the far end answers and hangs up:
  // the call is timed from the answer, without the Connected button.
  virtual bool ReportsAnswer() const = 0;
  // A call is on the line or coming in (the line may not be replaced),
  // or the line is busy reading what it reports.
  virtual bool Held() const = 0;

  // One dial attempt. Open takes the line for the number the display
  // holds; false, with the user told why, when it cannot be used (the
  // call state is then as it was). Dial sends the number; redial tells
  // that a busy attempt came before. AfterDial runs when the Connect
  // window has closed: busy when it closed for a redial, answered when
  // the call is now timed.
  virtual bool Open(common::Session& session, const std::string& number) = 0;
  virtual void Dial(common::Session& session, const std::string& number, bool special_follows,
                    bool redial) = 0;
  virtual void AfterDial(common::Session& session, bool busy, bool answered) = 0;
  // Stop: the line hangs up the call it holds.
  virtual void HangUp(common::Session& session) = 0;
  // Timer2: reads what the line reports and acts on it. A report that
  // opened a window (the questions of a call that ended) lets timers
  // run: a poll that comes meanwhile returns at once, and what the line
  // reports waits for the first to end.
  void Poll(common::Session& session);

  // The incoming-call window's buttons.
  virtual bool CanAnswer() const = 0;
  virtual void Answer(common::Session& session) = 0;
  virtual void Reject(common::Session& session) = 0;

  // A signal ends the program: a dial or call in progress is hung up and
  // the line given back, without a message.
  virtual void Rescue(common::Session& session) = 0;
  // The modem status label's text while no dial runs.
  virtual std::string IdleStatus() const = 0;
  // A descriptor that becomes readable when the line has something to
  // report (the engine's connection); -1 when there is none to wait on.
  virtual int PollDescriptor() const { return -1; }
  // Why the line cannot be used now (baresip cannot be reached); empty
  // when nothing is known against it.
  virtual std::string Trouble() const { return ""; }

 protected:
  explicit Line(std::string port_name) : port_name_(std::move(port_name)) {}
  // What a poll does, never inside another.
  virtual void PollLine(common::Session& session) = 0;
  // A poll is running (the line is held meanwhile).
  bool Polling() const { return polling_; }

 private:
  std::string port_name_;
  bool polling_ = false;
};

std::unique_ptr<Line> MakeModemLine(const std::string& port_name);
std::unique_ptr<Line> MakeSipLine(const std::string& port_name, const std::string& host, int port);

// The line of the port chosen in the settings, made when the choice (or
// what the port's variable names) changed: null with No Modem, with no
// port chosen, or when the variable names no line, *error then saying
// why. A line that holds a call stays until the call has ended.
Line* CurrentLine(common::Session& session, std::string* error = nullptr);

// "Problem communicating over COM1:", the sentence every line failure
// begins with.
std::string ProblemText(const std::string& port_name);

// ---- what a line tells the dial sequence ----

// Progress to show in the Connect window: its label takes the text and
// the instruction goes; beep as for a modem's result code.
void ReportProgress(common::Session& session, const std::string& text, bool beep);
// The far end answered: the call is timed as Connected times it.
void ReportAnswered(common::Session& session);
// The far end is busy: redialed when the Hi volume is not 0, else shown.
void ReportBusy(common::Session& session);
// The dial cannot go on: the Connect window goes and the message says why.
void ReportFailed(common::Session& session, const std::string& message);
// The call being timed ended on the line (the far end hung up, the line
// was lost): it ends as Stop ends it, after the message when there is one.
void ReportCallEnded(common::Session& session, const std::string& message);

// ---- incoming calls (incoming.cpp) ----

// What the line knows of a caller.
struct Caller {
  std::string number;  // the number or SIP address as received; empty when none came
  std::string name;    // the name the line gives (a SIP display name, the modem's NAME)
  std::string absent;  // why no number came ("withheld"); empty when one did
};

// A call comes in: the "Incoming call" window shows the caller (with
// Answer when the line can answer).
void ReportIncoming(common::Session& session, const Caller& caller, bool can_answer);
// More of the caller became known (a modem's caller data after a ring).
void ReportCallerKnown(common::Session& session, const Caller& caller);
// The incoming call was answered: timed as a dialed call, its entry shown.
void ReportIncomingAnswered(common::Session& session);
// The incoming call ended before it was answered: a missed call when the
// user had not turned it away.
void ReportIncomingGone(common::Session& session);
// A call that could not be shown (the line was busy): a missed call.
void ReportMissed(common::Session& session, const Caller& caller);

}  // namespace dialer
