// The telephone side of the main window: the key pad, the number display,
// dialing on a line (a modem or a SIP line, see line.h) and by hand with
// busy redial, Start and Stop, the status labels and the one-second clock
// with the elapsed time and the beep.
#include "dialer/dialer.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <memory>

#include "bookdata/bookfile.h"
#include "calllog/calllog.h"
#include "common/callstate.h"
#include "common/commands.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "dialer/dialsequence.h"
#include "dialer/line.h"
#include "dialer/modem.h"
#include "forms/forms.h"
#include "line/dialtarget.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/lineport.h"
#include "platform/text.h"

namespace dialer {

namespace {

constexpr int kRed = 4, kWhite = 15, kLightGreen = 10;
const std::string kNoNumber = "No Number to dial";
const std::string kRedialing = "  Redialing - hang up receiver";
const std::string kSipRedialing = "  Busy - redialing";
// The Connect window's tag when the line ended the dial with a message.
const std::string kFailedTag = "Failed";

// Everything about the call besides the shared flags.
struct Call {
  long long beep_ticks = 0;
  platform::DateTime start_wall;  // shown and logged
  platform::Nanos start_mono{0};  // the elapsed time is measured from here
  double elapsed_seconds = 0;
  calllog::CallInfo info;        // taken when the call is dialed or answered
  Line* line = nullptr;          // the line of the dial or call while one runs
  std::string failure;           // why the line ended the dial (told once the Connect window has gone)
  bool connect_decided = false;  // Connected or Cancel was pressed
  bool unlogged = false;         // a call to log is timed, or ending and not yet logged
};

Call& TheCall(common::Session& session) { return session.Get<Call>(); }

// The line of the chosen port and what it was made for.
struct Lines {
  std::string made_for;
  std::unique_ptr<Line> line;
  std::string error;
};

void SchemeColours(forms::Control& c) {
  c.SetBackColor(common::SchemeBack());
  c.SetForeColor(common::SchemeText());
}

void Alert(forms::Control& c, const std::string& caption) {
  c.SetBackColor(kRed);
  c.SetForeColor(kWhite);
  c.SetCaption(caption);
}

std::string ElapsedText(double seconds) {
  // Hours of the day only, as the display has always shown them.
  long long s = seconds < 0 ? 0 : static_cast<long long>(seconds);
  const int hh = static_cast<int>((s / 3600) % 24), mm = static_cast<int>((s / 60) % 60),
            ss = static_cast<int>(s % 60);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hh, mm, ss);
  return text;
}

double MonotonicSecondsSince(platform::Nanos start) {
  const platform::Nanos d = platform::GetClock().Monotonic() - start;
  return std::chrono::duration<double>(d).count();
}

void ResetElapsed(common::Session& session) {
  TheCall(session).elapsed_seconds = 0;
  forms::Control& e = session.Main().ElapsedWindow();
  SchemeColours(e);
  e.SetCaption("00:00:00");
}

void StartTiming(common::Session& session) {
  Call& call = TheCall(session);
  call.start_wall = platform::GetClock().Now();
  call.start_mono = platform::GetClock().Monotonic();
  call.elapsed_seconds = 0;
  session.call.TimingOn = true;
}

// The modem status label's text while no dial runs: what the line says
// of itself (a SIP line whether baresip answers).
std::string IdleStatusText(common::Session& session) {
  if (session.settings.no_modem == 0) {
    if (Line* line = CurrentLine(session)) return line->IdleStatus();
  }
  return ModemStatusText(session.settings);
}

void ShowModemIdle(common::Session& session) {
  forms::Control& m = session.Main().ModemStatus();
  SchemeColours(m);
  m.SetCaption(IdleStatusText(session));
}

std::string NumberText(common::Session& session) { return session.Main().NumberDisplay().Text(); }
bool NameShown(common::Session& session) {
  return !platform::RTrim(session.Main().NameDisplay().Text()).empty();
}

// What the log will say about the call: taken when it is dialed (or
// answered), so that whatever is typed or chosen during the call does not
// change it.
void TakeCallSnapshot(common::Session& session, bool incoming) {
  calllog::CallInfo& info = TheCall(session).info;
  const bookdata::Record& entry = session.entry.record;
  info = calllog::CallInfo{};
  info.book = session.entry.book;
  info.name = platform::RTrim(session.Main().NameDisplay().Text());
  info.number = platform::RTrim(NumberText(session));
  info.company = entry.Get(bookdata::kCompany);
  info.city = entry.Get(bookdata::kCity);
  info.state = entry.Get(bookdata::kState);
  info.logging = session.entry.logging;
  info.job_code = session.entry.job_code;
  info.incoming = incoming;
}

// A dial starts, by hand or on a line: the status line says so, the
// elapsed time shows zero and the log's view of the call is taken.
void BeginDial(common::Session& session, const std::string& modem_status, Line* line) {
  common::CallState& st = session.call;
  Call& call = TheCall(session);
  Alert(session.Main().ModemStatus(), modem_status);
  ResetElapsed(session);
  st.TimingOn = false;
  TakeCallSnapshot(session, false);
  st.DialActive = true;
  call.line = line;
  call.connect_decided = false;
  call.failure.clear();
  ClearMissedCalls(session);
}

// The Connect window's decision is made; closing it must not cancel again.
void DecideConnect(common::Session& session) { TheCall(session).connect_decided = true; }

// The call was answered: it is timed from now, as Connected times it.
void StartCallTiming(common::Session& session) {
  Call& call = TheCall(session);
  DecideConnect(session);
  StartTiming(session);
  call.beep_ticks = 0;
  call.unlogged = call.info.logging;
}

void ShowCallTimed(common::Session& session) {
  Alert(session.Main().CallStatus(), "Call in Progress");
  ShowModemIdle(session);
  session.Main().ElapsedWindow().SetForeColor(kLightGreen);
  session.Main().PadKey(common::kPadStop).SetFocus();
}

// The elapsed time stops where it is: the call is over.
void FreezeElapsed(common::Session& session) {
  common::CallState& st = session.call;
  Call& call = TheCall(session);
  if (st.TimingOn) {
    call.elapsed_seconds = MonotonicSecondsSince(call.start_mono);
    session.Main().ElapsedWindow().SetCaption(ElapsedText(call.elapsed_seconds));
  }
  st.TimingOn = false;
}

// A text the modem's command line or the engine can take: a SIP address
// keeps its letters.
bool KeepsLetters(common::Session& session, const std::string& number) {
  Line* line = CurrentLine(session);
  return line && line->ReportsAnswer() && line::IsSipAddress(number);
}

}  // namespace

// ---- shared state and small routines ----

void RescueCallOnSignal(common::Session& session) {
  Call& call = TheCall(session);
  common::CallState& st = session.call;
  // A dial or call in progress is hung up and the line given back.
  if (Lines* lines = session.Peek<Lines>(); lines && lines->line) lines->line->Rescue(session);
  // A call being timed, or ending with its questions open: logged as Stop
  // logs it, nothing asked.
  if (call.unlogged) {
    calllog::CallInfo info = call.info;
    info.start = call.start_wall;
    info.elapsed_seconds = st.TimingOn ? MonotonicSecondsSince(call.start_mono) : call.elapsed_seconds;
    call.unlogged = false;
    const std::string lost = calllog::WriteCallLogLineUnasked(session.settings, info);
    if (!lost.empty()) session.lifecycle.NoteLost(lost);
  }
}

std::string ModemStatusText(const bookdata::Settings& s) {
  if (s.no_modem == 0 && platform::PortLineOf(s.port_name).kind == platform::PortLine::Kind::kSipEngine)
    return "SIP Line (" + platform::RTrim(s.port_name) + ")";
  return ModemStatusText(s.no_modem != 0, s.port_name);
}

long long& BeepTickCount(common::Session& session) { return TheCall(session).beep_ticks; }

double ElapsedSeconds(common::Session& session) {
  if (session.call.TimingOn) return MonotonicSecondsSince(TheCall(session).start_mono);
  return TheCall(session).elapsed_seconds;
}

ModemSetup ModemSetupOf(const bookdata::Settings& s) {
  ModemSetup setup;
  setup.port_name = platform::RTrim(s.port_name);
  setup.dial_command = s.dial_command;
  setup.pre_modem = s.pre_modem;
  setup.post_modem = s.post_modem;
  setup.prefix = s.dial_prefix;
  setup.hi_volume = s.redial_hi;
  setup.lo_volume = s.redial_lo;
  setup.no_modem = s.no_modem != 0;
  return setup;
}

std::string ProblemText(const std::string& port_name) {
  return "Problem communicating over " + platform::RTrim(port_name);
}

void Line::Poll(common::Session& session) {
  if (polling_) return;
  polling_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{polling_};
  PollLine(session);
}

Line* CurrentLine(common::Session& session, std::string* error) {
  Lines& lines = session.Get<Lines>();
  // A call stays on its line, whatever the set-up window chose meanwhile.
  if (lines.line && lines.line->Held()) return lines.line.get();
  const bookdata::Settings& s = session.settings;
  const std::string port = platform::RTrim(s.port_name);
  std::string made_for;
  platform::PortLine line;
  if (s.no_modem == 0 && !port.empty()) {
    line = platform::PortLineOf(port);
    switch (line.kind) {
      case platform::PortLine::Kind::kSerial:
        made_for = "serial " + port;
        break;
      case platform::PortLine::Kind::kSipEngine:
        made_for = "sip " + port + " " + line.host + " " + std::to_string(line.port);
        break;
      case platform::PortLine::Kind::kInvalid:
        made_for = "invalid " + port + " " + line.error;
        break;
    }
  }
  if (made_for != lines.made_for) {
    lines.line.reset();
    lines.error.clear();
    lines.made_for = made_for;
    if (line.kind == platform::PortLine::Kind::kSerial && !made_for.empty())
      lines.line = MakeModemLine(port);
    else if (line.kind == platform::PortLine::Kind::kSipEngine)
      lines.line = MakeSipLine(port, line.host, line.port);
    else if (!made_for.empty())
      lines.error = line.error;
  }
  if (error) *error = lines.error;
  return lines.line.get();
}

int LinePollDescriptor(common::Session& session) {
  const Lines* lines = session.Peek<Lines>();
  return lines && lines->line ? lines->line->PollDescriptor() : -1;
}

bool ConnectShown(common::Session& session) {
  ConnectForm* form = session.Peek<ConnectForm>();
  return form && form->Loaded() && form->Visible();
}

bool DialOnSipLine(common::Session& session) {
  const Line* line = TheCall(session).line;
  return session.call.DialActive && line && line->ReportsAnswer();
}

// ---- key pad ----

void DialKeyClick(common::Session& session, int index) {
  common::ResetIdle();
  common::CallState& st = session.call;
  if (index >= 0 && index <= 11) {
    if (st.DialActive) {
      common::TimerRunningMessage(session);
      return;
    }
    if (!NameShown(session)) {
      session.entry.logging = false;
      st.SpecialNumberActive = false;
    }
    const char ch = index <= 9 ? static_cast<char>('0' + index) : index == 10 ? '*' : '#';
    // The box is what is dialed: the key appends to its text.
    session.Main().NumberDisplay().SetText(NumberText(session) + ch);
    session.Main().PadKey(common::kPadClear).SetVisible(true);
    session.Main().PadKey(common::kPadDial).SetVisible(true);
    common::FocusNumberDisplay(session);
    return;
  }
  switch (index) {
    case common::kPadClear:
      if (st.DialActive) {
        common::TimerRunningMessage(session);
        return;
      }
      session.Main().Clear();
      session.Main().NumberDisplay().SetFocus();
      session.entry.logging = false;
      st.SpecialNumberActive = false;
      return;
    case common::kPadDial:
      DialNumber(session);
      return;
    case common::kPadStart:
      StartTimer(session);
      return;
    case common::kPadStop:
      if (common::CallRunning(session))
        EndCall(session);
      else
        common::FocusNumberDisplay(session);
      return;
    default:
      return;
  }
}

namespace {

// Clear and Dial are shown exactly while the number box is not empty; a
// number box left empty clears the main window.
void FollowNumber(common::Session& session) {
  if (!NumberText(session).empty()) {
    session.Main().PadKey(common::kPadClear).SetVisible(true);
    session.Main().PadKey(common::kPadDial).SetVisible(true);
  } else {
    session.Main().Clear();
  }
}

}  // namespace

void NumberKeyPress(common::Session& session, int& key) {
  common::ResetIdle();
  // Tab moves on and Esc presses Clear: the window handles them after the
  // box, so they pass through untouched.
  if (key == forms::kKeyTab || key == forms::kKeyEscape) return;
  if (key == forms::kKeyBack || key >= forms::kFirstPrintable) {
    // The box edits its text itself (its caret, its selection, its limit);
    // its Change then shows or hides Clear and Dial (NumberChanged). A key
    // that leaves the text as it is changes nothing: a number that is not
    // empty keeps them shown, and Backspace in an empty box clears the
    // main window, as every key that leaves it empty does.
    if (!NumberText(session).empty())
      FollowNumber(session);
    else if (key == forms::kKeyBack)
      session.Main().Clear();
    return;
  }
  if (key == forms::kKeyReturn) {
    key = 0;
    if (!NumberText(session).empty()) {
      DialNumber(session);
      return;
    }
  } else if (key == forms::CtrlChar('E')) {
    key = 0;
    if (session.commands.Has(common::Command::Editor)) session.commands.Run(common::Command::Editor);
  } else {
    key = 0;
  }
  FollowNumber(session);
}

void NumberChanged(common::Session& session) {
  // Only the user's own edits in the box: the program's settings of the
  // display keep their own bookkeeping.
  forms::Control& box = session.Main().NumberDisplay();
  if (!box.UserEditing()) return;
  if (!box.Text().empty()) {
    session.Main().PadKey(common::kPadClear).SetVisible(true);
    session.Main().PadKey(common::kPadDial).SetVisible(true);
  } else if (session.Main().PadKey(common::kPadDial).Visible()) {
    // Clearing sets an empty box again, which is no change: no Change.
    session.Main().Clear();
  }
}

// ---- dialing ----

void DialNumber(common::Session& session) {
  common::CallState& st = session.call;
  if (!NameShown(session)) {
    // A number typed without an entry is never logged, and an earlier
    // entry's special number is never dialed after it.
    session.entry.logging = false;
    st.SpecialNumberActive = false;
  }
  const bookdata::Settings& settings = session.settings;
  // A SIP address is dialed as written; a number's letters become digits.
  if (settings.no_modem != 0 || !KeepsLetters(session, NumberText(session))) {
    bool changed = false;
    const std::string digits = LettersToDigits(NumberText(session), &changed);
    if (changed) session.Main().NumberDisplay().SetText(digits);
  }
  if (settings.no_modem != 0) {
    DialManually(session);
    return;
  }
  if (StripControlBytes(platform::RTrim(NumberText(session))).empty()) {
    common::ShowMessage(kNoNumber, common::kMsgOk, "");
    common::FocusNumberDisplay(session);
    return;
  }
  if (platform::RTrim(settings.port_name).empty()) {
    common::ShowMessage("No COM Port selected." + platform::CR + platform::CR +
                            "Select <File> and then <ComPort Setup> from menu.",
                        common::kMsgOk, "Dial Problem");
    return;
  }
  std::string error;
  Line* line = CurrentLine(session, &error);
  if (!line) {
    // The port's variable names no line.
    common::ShowMessage(ProblemText(settings.port_name) + platform::CR + error, common::kMsgOk, "");
    return;
  }
  DialCycle(session, *line, false);
  while (Connect(session).Loaded() && Connect(session).Tag() == kBusyText) {
    Connect(session).SetTag("");
    Connect(session).ConnectLabel().SetCaption(line->ReportsAnswer() ? kSipRedialing : kRedialing);
    st.DialActive = false;
    DialCycle(session, *line, true);
  }
  // A redial whose line could not be opened leaves no dial running.
  Connect(session).Unload();
  forms::Runtime::Get().SetMousePointer(forms::MousePointer::Default);
  Call& call = TheCall(session);
  if (!st.DialActive) call.line = nullptr;
  if (!call.failure.empty()) {
    const std::string failure = call.failure;
    call.failure.clear();
    common::ShowMessage(failure, common::kMsgOk, "");
    common::FocusNumberDisplay(session);
  }
}

void DialManually(common::Session& session) {
  if (platform::RTrim(NumberText(session)).empty()) {
    common::ShowMessage(kNoNumber, common::kMsgOk, "");
    common::FocusNumberDisplay(session);
    return;
  }
  if (common::CallRunning(session)) {
    common::TimerRunningMessage(session);
    return;
  }
  BeginDial(session, "Dialing Manually", nullptr);
  Connect(session).SetTag("");
  Connect(session).Show(true);
  // Its own buttons unload it; anything else counts as Cancel.
  Connect(session).Unload();
}

void DialCycle(common::Session& session, Line& line, bool redial) {
  common::CallState& st = session.call;
  if (common::CallRunning(session)) {
    common::TimerRunningMessage(session);
    return;
  }
  if (!line.Open(session, NumberText(session))) return;
  BeginDial(session, line.ReportsAnswer() ? "SIP Dialing" : "Modem Dialing", &line);

  const bool special = st.SpecialNumberActive;
  line.Dial(session, NumberText(session), special, redial);

  forms::Runtime& rt = forms::Runtime::Get();
  rt.SetMousePointer(forms::MousePointer::Default);
  // The line may have ended the dial already.
  if (st.DialActive && TheCall(session).failure.empty()) Connect(session).Show(true);
  session.Main().Window().Refresh();
  const bool busy = Connect(session).Loaded() && Connect(session).Tag() == kBusyText;
  if (busy) rt.SetMousePointer(forms::MousePointer::Busy);
  line.AfterDial(session, busy, !busy && st.DialActive && st.TimingOn);
}

// ---- what a line reports ----

void ReportProgress(common::Session& session, const std::string& text, bool beep) {
  if (!ConnectShown(session)) return;
  Connect(session).ConnectLabel().SetCaption(text);
  Connect(session).Instruction().SetCaption("");
  if (beep) forms::Runtime::Get().Beep();
}

void ReportAnswered(common::Session& session) {
  if (!session.call.DialActive) return;
  StartCallTiming(session);
  Connect(session).Unload();
  ShowCallTimed(session);
}

void ReportBusy(common::Session& session) {
  if (!ConnectShown(session)) return;
  if (session.settings.redial_hi != 0) {
    // The dial sequence dials again when the window's modal display ends.
    Connect(session).SetTag(kBusyText);
    Connect(session).Hide();
    return;
  }
  ReportProgress(session, kBusyText, true);
}

void ReportFailed(common::Session& session, const std::string& message) {
  TheCall(session).failure = message;
  if (Connect(session).Loaded()) {
    Connect(session).SetTag(kFailedTag);
    Connect(session).Hide();
  }
}

void ReportCallEnded(common::Session& session, const std::string& message) {
  if (!common::CallRunning(session)) return;
  // The call ended now, however long the message waits for its OK.
  FreezeElapsed(session);
  if (!message.empty()) common::ShowMessage(message, common::kMsgOk, "");
  EndCall(session);
}

void BeginAnsweredCall(common::Session& session) {
  common::CallState& st = session.call;
  Call& call = TheCall(session);
  ResetElapsed(session);
  TakeCallSnapshot(session, true);
  call.line = CurrentLine(session);
  call.failure.clear();
  st.DialActive = true;
  ClearMissedCalls(session);
  StartCallTiming(session);
  ShowCallTimed(session);
}

// ---- the Connect window's buttons ----

void ConnectedClick(common::Session& session) {
  common::ResetIdle();
  StartCallTiming(session);
  Connect(session).Unload();
  ShowCallTimed(session);
}

void CancelClick(common::Session& session) {
  common::ResetIdle();
  DecideConnect(session);
  Connect(session).Unload();
  ConnectClosed(session);
}

void ConnectUnloading(common::Session& session) {
  if (!TheCall(session).connect_decided) ConnectClosed(session);
}

void ConnectClosed(common::Session& session) {
  common::CallState& st = session.call;
  DecideConnect(session);
  st.TimingOn = false;
  ShowModemIdle(session);
  ResetElapsed(session);
  st.DialActive = false;
  common::FocusNumberDisplay(session);
}

// ---- Start and Stop ----

void StartTimer(common::Session& session) {
  common::CallState& st = session.call;
  if (common::CallRunning(session)) {
    common::TimerRunningMessage(session);
    session.Main().PadKey(common::kPadStop).SetFocus();
    return;
  }
  StartTiming(session);
  st.TimerActive = true;
  forms::Control& e = session.Main().ElapsedWindow();
  e.SetBackColor(common::SchemeBack());
  e.SetForeColor(kLightGreen);
  e.SetCaption("00:00:00");
  Alert(session.Main().CallStatus(), "Timer running");
  if (session.settings.no_modem != 0) {
    forms::Control& m = session.Main().ModemStatus();
    SchemeColours(m);
    m.SetCaption("No Modem");
  }
  session.Main().PadKey(common::kPadStop).SetFocus();
}

void EndCall(common::Session& session) {
  common::CallState& st = session.call;
  Call& call = TheCall(session);
  FreezeElapsed(session);
  // A line that holds the call (a SIP line) hangs it up.
  if (st.DialActive && call.line) call.line->HangUp(session);
  call.line = nullptr;
  forms::Control& e = session.Main().ElapsedWindow();
  e.SetBackColor(kRed);
  e.SetForeColor(kWhite);
  if (st.DialActive && call.info.logging) {
    calllog::CallInfo info = call.info;
    info.start = call.start_wall;
    info.elapsed_seconds = call.elapsed_seconds;
    calllog::EndCall(session, info);
  }
  call.unlogged = false;
  if (common::CallRunning(session)) {
    st.DialActive = false;
    st.TimerActive = false;
    call.beep_ticks = 0;
    forms::Control& c = session.Main().CallStatus();
    SchemeColours(c);
    c.SetCaption("No Call in Progress");
  }
  common::FocusNumberDisplay(session);
}

// ---- timers ----

void Timer1Tick(common::Session& session) {
  const platform::DateTime now = platform::GetClock().Now();
  common::CallState& st = session.call;
  Call& call = TheCall(session);
  if (st.TimingOn) {
    call.elapsed_seconds = MonotonicSecondsSince(call.start_mono);
    session.Main().ElapsedWindow().SetCaption(ElapsedText(call.elapsed_seconds));
    const bookdata::Settings& s = session.settings;
    if (call.beep_ticks >= s.beep_interval && s.beep_on != 0) {
      forms::Runtime::Get().Beep();
      call.beep_ticks = 0;
    }
    // Counts on with the beep off too, but never past its bound.
    if (call.beep_ticks < std::numeric_limits<long long>::max() / 2) ++call.beep_ticks;
  }
  session.Main().DateWindow().SetCaption(platform::FormatDateTime(now, "ddd dd mmm yyyy"));
  session.Main().TimeWindow().SetCaption(platform::LongTime(now));
}

void Timer2Poll(common::Session& session) {
  // The line of the chosen port reads what it reports: result codes while
  // the Connect window waits, calls coming in, the engine's events.
  if (Line* line = CurrentLine(session)) line->Poll(session);
}

void LineChanged(common::Session& session) {
  // Made anew for the new choice, so that a SIP line connects at once.
  if (Line* line = CurrentLine(session)) line->Poll(session);
  if (!common::CallRunning(session)) ShowModemIdle(session);
}

}  // namespace dialer
