// The telephone side of the main window: the key pad, the number display,
// dialing by modem and by hand with busy redial, Start and Stop, the status
// labels and the one-second clock with the elapsed time and the beep.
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
#include "dialer/modem.h"
#include "forms/forms.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "platform/text.h"

namespace dialer {

namespace {

constexpr int kRed = 4, kWhite = 15, kLightGreen = 10;
const std::string kNoNumber = "No Number to dial";
const std::string kProblem = "Problem communicating over ";
const std::string kRedialing = "  Redialing - hang up receiver";

// Everything about the call besides the shared flags.
struct Call {
  long long beep_ticks = 0;
  platform::DateTime start_wall;  // shown and logged
  platform::Nanos start_mono{0};  // the elapsed time is measured from here
  double elapsed_seconds = 0;
  calllog::CallInfo info;  // taken when the call is dialed
  // The link of one dial cycle.
  std::unique_ptr<platform::SerialPort> port;
  std::string working_name;
  ResultCodeReader reader;
  bool connect_decided = false;  // Connected or Cancel was pressed
  bool unlogged = false;         // a call to log is timed, or ending and not yet logged
};

Call& TheCall(common::Session& session) { return session.Get<Call>(); }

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

void ShowModemIdle(common::Session& session) {
  forms::Control& m = session.Main().ModemStatus();
  SchemeColours(m);
  m.SetCaption(ModemStatusText(session.settings));
}

std::string NumberText(common::Session& session) { return session.Main().NumberDisplay().Text(); }
bool NameShown(common::Session& session) {
  return !platform::RTrim(session.Main().NameDisplay().Text()).empty();
}

// What the log will say about the call: taken when it is dialed, so that
// whatever is typed or chosen during the call does not change it.
void TakeCallSnapshot(common::Session& session) {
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
}

// A dial starts, by hand or by the modem: the status line says so, the
// elapsed time shows zero and the log's view of the call is taken.
void BeginDial(common::Session& session, const std::string& modem_status) {
  common::CallState& st = session.call;
  Alert(session.Main().ModemStatus(), modem_status);
  ResetElapsed(session);
  st.TimingOn = false;
  TakeCallSnapshot(session);
  st.DialActive = true;
  TheCall(session).connect_decided = false;
}

// ---- the serial link of one dial cycle ----

bool OpenModemPort(common::Session& session) {
  Call& call = TheCall(session);
  call.working_name = platform::RTrim(session.settings.port_name);
  try {
    call.port = platform::OpenSerialPort(call.working_name);
  } catch (const std::exception& e) {
    call.port.reset();
    session.call.PortOpen = false;
    common::ShowMessage(kProblem + call.working_name + platform::CR + e.what(), common::kMsgOk, "");
    return false;
  }
  call.reader.Reset();
  session.call.PortOpen = true;
  return true;
}

void CloseModemPort(common::Session& session) {
  Call& call = TheCall(session);
  if (call.port) {
    try {
      call.port->Close();
    } catch (const std::exception&) {
      // Closing a port that has gone away leaves nothing to undo.
    }
    call.port.reset();
  }
  session.call.PortOpen = false;
}

void SendModemLine(common::Session& session, const std::string& line) {
  Call& call = TheCall(session);
  try {
    if (!call.port) throw std::runtime_error("The port is not open.");
    call.port->Write(line);
  } catch (const std::exception& e) {
    common::ShowMessage(kProblem + call.working_name + platform::CR + e.what(), common::kMsgOk, "");
  }
  common::Pause(0.5);
}

bool ConnectShown(common::Session& session) {
  return Connect(session).Loaded() && Connect(session).Visible();
}

// The Connect window's decision is made; closing it must not cancel again.
void DecideConnect(common::Session& session) { TheCall(session).connect_decided = true; }

}  // namespace

// ---- shared state and small routines ----

void RescueCallOnSignal(common::Session& session) {
  Call& call = TheCall(session);
  common::CallState& st = session.call;
  // A dial in progress: the modem is hung up and the port given back.
  if (call.port) {
    const ModemSetup setup = ModemSetupOf(session.settings);
    for (const std::string& line : ClosingLines(setup)) {
      try {
        call.port->Write(line);
      } catch (const std::exception&) {
        break;  // a port that has gone away needs no hang-up
      }
      common::Pause(0.5);
    }
    CloseModemPort(session);
  }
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
  bool changed = false;
  const std::string digits = LettersToDigits(NumberText(session), &changed);
  if (changed) session.Main().NumberDisplay().SetText(digits);
  const bookdata::Settings& settings = session.settings;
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
  ModemDialCycle(session);
  while (Connect(session).Loaded() && Connect(session).Tag() == kBusyText) {
    Connect(session).SetTag("");
    Connect(session).ConnectLabel().SetCaption(kRedialing);
    st.DialActive = false;
    ModemDialCycle(session);
  }
  // A redial whose port could not be opened leaves no dial running.
  Connect(session).Unload();
  forms::Runtime::Get().SetMousePointer(forms::MousePointer::Default);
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
  BeginDial(session, "Dialing Manually");
  Connect(session).SetTag("");
  Connect(session).Show(true);
  // Its own buttons unload it; anything else counts as Cancel.
  Connect(session).Unload();
}

void ModemDialCycle(common::Session& session) {
  common::CallState& st = session.call;
  if (common::CallRunning(session)) {
    common::TimerRunningMessage(session);
    return;
  }
  if (!OpenModemPort(session)) return;
  const ModemSetup setup = ModemSetupOf(session.settings);
  BeginDial(session, "Modem Dialing");

  const bool special = st.SpecialNumberActive;
  const std::vector<std::string> opening = OpeningLines(setup, NumberText(session), special);
  SendModemLine(session, opening.front());
  if (opening.size() == 3) {
    session.Main().ModemStatus().Refresh();
    SendModemLine(session, opening[1]);
  }
  SendModemLine(session, opening.back());

  forms::Runtime& rt = forms::Runtime::Get();
  rt.SetMousePointer(forms::MousePointer::Default);
  Connect(session).Show(true);
  session.Main().Window().Refresh();
  const bool busy = Connect(session).Loaded() && Connect(session).Tag() == kBusyText;
  if (busy) rt.SetMousePointer(forms::MousePointer::Busy);

  if (!busy && st.SpecialNumberActive && st.DialActive) {
    int pause = st.TildePause;
    if (pause < 0 || pause > 9) pause = 0;
    for (const std::string& line : SpecialNumberLines(setup.dial_command, st.SpecialNumberText)) {
      SendModemLine(session, line);
      common::Pause(pause + 6);
    }
  }
  for (const std::string& line : ClosingLines(setup)) SendModemLine(session, line);
  CloseModemPort(session);
}

// ---- the Connect window's buttons ----

void ConnectedClick(common::Session& session) {
  common::ResetIdle();
  DecideConnect(session);
  StartTiming(session);
  TheCall(session).beep_ticks = 0;
  TheCall(session).unlogged = TheCall(session).info.logging;
  Connect(session).Unload();
  Alert(session.Main().CallStatus(), "Call in Progress");
  ShowModemIdle(session);
  session.Main().ElapsedWindow().SetForeColor(kLightGreen);
  session.Main().PadKey(common::kPadStop).SetFocus();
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
  if (st.TimingOn) {
    call.elapsed_seconds = MonotonicSecondsSince(call.start_mono);
    session.Main().ElapsedWindow().SetCaption(ElapsedText(call.elapsed_seconds));
  }
  st.TimingOn = false;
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
  common::CallState& st = session.call;
  Call& call = TheCall(session);
  // Result codes matter only while the Connect window waits for them;
  // anything that arrives at another time stays for the next poll.
  if (!st.PortOpen || !call.port || !ConnectShown(session)) return;
  std::string bytes;
  try {
    bytes = call.port->ReadAvailable();
  } catch (const std::exception&) {
    // Tried again at the next poll; a port that has gone away is told when
    // the dial cycle writes its next line to it.
    return;
  }
  if (bytes.empty()) return;
  for (const int code : call.reader.Feed(bytes)) {
    const std::string text = ModemResultText(code);
    if (text.empty()) continue;
    if (text == kBusyText && session.settings.redial_hi != 0) {
      Connect(session).SetTag(kBusyText);
      Connect(session).Hide();
      return;  // the rest belongs to the attempt that just ended
    }
    Connect(session).ConnectLabel().SetCaption(text);
    Connect(session).Instruction().SetCaption("");
    forms::Runtime::Get().Beep();
  }
}

}  // namespace dialer
