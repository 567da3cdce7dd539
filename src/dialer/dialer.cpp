// The telephone side of the main window: the key pad, the number display,
// dialing by modem and by hand with busy redial, Start and Stop, the status
// labels and the one-second clock with the elapsed time and the beep.
#include "dialer/dialer.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <memory>

#include "books/bookfile.h"
#include "calllog/calllog.h"
#include "common/callstate.h"
#include "common/commands.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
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

Call& TheCall() {
  static Call call;
  return call;
}

common::MainWindow& Main() { return common::Main(); }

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

void ResetElapsed() {
  TheCall().elapsed_seconds = 0;
  forms::Control& e = Main().ElapsedWindow();
  SchemeColours(e);
  e.SetCaption("00:00:00");
}

void StartTiming() {
  Call& call = TheCall();
  call.start_wall = platform::GetClock().Now();
  call.start_mono = platform::GetClock().Monotonic();
  call.elapsed_seconds = 0;
  common::Call().TimingOn = true;
}

void ShowModemIdle() {
  forms::Control& m = Main().ModemStatus();
  SchemeColours(m);
  m.SetCaption(ModemStatusText());
}

std::string NumberText() { return Main().NumberDisplay().Text(); }
bool NameShown() { return !platform::RTrim(Main().NameDisplay().Text()).empty(); }

// What the log will say about the call: taken when it is dialed, so that
// whatever is typed or chosen during the call does not change it.
void TakeCallSnapshot() {
  calllog::CallInfo& info = TheCall().info;
  const books::Record& entry = books::CurrentEntry();
  info = calllog::CallInfo{};
  info.book = books::CurrentBook();
  info.name = platform::RTrim(Main().NameDisplay().Text());
  info.number = platform::RTrim(NumberText());
  info.company = entry.Get(books::kCompany);
  info.city = entry.Get(books::kCity);
  info.state = entry.Get(books::kState);
  info.logging = books::EntryLogging();
  info.job_code = books::EntryJobCode();
}

// A dial starts, by hand or by the modem: the status line says so, the
// elapsed time shows zero and the log's view of the call is taken.
void BeginDial(const std::string& modem_status) {
  common::CallState& st = common::Call();
  Alert(Main().ModemStatus(), modem_status);
  ResetElapsed();
  st.TimingOn = false;
  TakeCallSnapshot();
  st.DialActive = true;
  TheCall().connect_decided = false;
}

// ---- the serial link of one dial cycle ----

bool OpenModemPort() {
  Call& call = TheCall();
  call.working_name = platform::RTrim(books::GetSettings().port_name);
  try {
    call.port = platform::OpenSerialPort(call.working_name);
  } catch (const std::exception& e) {
    call.port.reset();
    common::Call().PortOpen = false;
    common::ShowMessage(kProblem + call.working_name + platform::CR + e.what(), 0, "");
    return false;
  }
  call.reader.Reset();
  common::Call().PortOpen = true;
  return true;
}

void CloseModemPort() {
  Call& call = TheCall();
  if (call.port) {
    try {
      call.port->Close();
    } catch (const std::exception&) {
      // Closing a port that has gone away leaves nothing to undo.
    }
    call.port.reset();
  }
  common::Call().PortOpen = false;
}

void SendModemLine(const std::string& line) {
  Call& call = TheCall();
  try {
    if (!call.port) throw std::runtime_error("The port is not open.");
    call.port->Write(line);
  } catch (const std::exception& e) {
    common::ShowMessage(kProblem + call.working_name + platform::CR + e.what(), 0, "");
  }
  common::Pause(0.5);
}

bool ConnectShown() { return Connect().Loaded() && Connect().Visible(); }

// The Connect window's decision is made; closing it must not cancel again.
void DecideConnect() { TheCall().connect_decided = true; }

}  // namespace

// ---- shared state and small routines ----

void RescueCallOnSignal() {
  Call& call = TheCall();
  common::CallState& st = common::Call();
  // A dial in progress: the modem is hung up and the port given back.
  if (call.port) {
    const ModemSetup setup = CurrentModemSetup();
    for (const std::string& line : ClosingLines(setup)) {
      try {
        call.port->Write(line);
      } catch (const std::exception&) {
        break;  // a port that has gone away needs no hang-up
      }
      common::Pause(0.5);
    }
    CloseModemPort();
  }
  // A call being timed, or ending with its questions open: logged as Stop
  // logs it, nothing asked.
  if (call.unlogged) {
    calllog::CallInfo info = call.info;
    info.start = call.start_wall;
    info.elapsed_seconds = st.TimingOn ? MonotonicSecondsSince(call.start_mono) : call.elapsed_seconds;
    call.unlogged = false;
    calllog::WriteCallLogLineUnasked(info);
  }
}

void ResetDialer() {
  CloseModemPort();
  Call& call = TheCall();
  call.beep_ticks = 0;
  call.start_wall = platform::DateTime{};
  call.start_mono = platform::Nanos{0};
  call.elapsed_seconds = 0;
  call.info = calllog::CallInfo{};
  call.reader.Reset();
  // Windows left open by an earlier run go without their handlers' effects.
  call.connect_decided = true;
  call.unlogged = false;
  Connect().Unload();
  SetUp().Unload();
  call.connect_decided = false;
  common::Call() = common::CallState{};
}

std::string ModemStatusText() {
  const books::Settings& s = books::GetSettings();
  return ModemStatusText(s.no_modem != 0, s.port_name);
}

long long& BeepTickCount() { return TheCall().beep_ticks; }

double ElapsedSeconds() {
  if (common::Call().TimingOn) return MonotonicSecondsSince(TheCall().start_mono);
  return TheCall().elapsed_seconds;
}

ModemSetup CurrentModemSetup() {
  const books::Settings& s = books::GetSettings();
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

void DialKeyClick(int index) {
  common::ResetIdle();
  common::CallState& st = common::Call();
  if (index >= 0 && index <= 11) {
    if (st.DialActive) {
      common::TimerRunningMessage();
      return;
    }
    if (!NameShown()) {
      books::EntryLogging() = false;
      st.SpecialNumberActive = false;
    }
    const char ch = index <= 9 ? static_cast<char>('0' + index) : index == 10 ? '*' : '#';
    // The box is what is dialed; the typed number follows it.
    st.TypedNumber = NumberText() + ch;
    Main().NumberDisplay().SetText(st.TypedNumber);
    Main().PadKey(common::kPadClear).SetVisible(true);
    Main().PadKey(common::kPadDial).SetVisible(true);
    common::FocusNumberDisplay();
    return;
  }
  switch (index) {
    case common::kPadClear:
      if (st.DialActive) {
        common::TimerRunningMessage();
        return;
      }
      Main().Clear();
      Main().NumberDisplay().SetFocus();
      books::EntryLogging() = false;
      st.SpecialNumberActive = false;
      return;
    case common::kPadDial:
      DialNumber();
      return;
    case common::kPadStart:
      StartTimer();
      return;
    case common::kPadStop:
      if (common::CallRunning())
        EndCall();
      else
        common::FocusNumberDisplay();
      return;
    default:
      return;
  }
}

void NumberKeyPress(int& key) {
  common::ResetIdle();
  common::CallState& st = common::Call();
  forms::Control& box = Main().NumberDisplay();
  const std::string text = box.Text();
  st.TypedNumber = text;
  // Tab moves on and Esc presses Clear: the window handles them after the
  // box, so they pass through untouched.
  if (key == 9 || key == 27) return;
  if (key == 13) {
    key = 0;
    if (!st.TypedNumber.empty()) {
      DialNumber();
      return;
    }
  } else if (key == 5) {
    key = 0;
    if (common::HasCommand("EditorMenu")) common::RunCommand("EditorMenu");
  } else if (key == 8 || key >= 32) {
    // What the box will hold once it has handled the key, wherever the
    // caret is and whatever is selected.
    int start = box.SelStart(), length = box.SelLength();
    const int size = static_cast<int>(text.size());
    if (start < 0) start = 0;
    if (start > size) start = size;
    if (length < 0 || start + length > size) length = size - start;
    std::string after = text;
    if (key == 8) {
      if (length > 0)
        after.erase(start, length);
      else if (start > 0)
        after.erase(start - 1, 1);
    } else {
      const int limit = box.MaxLength() > 0 ? box.MaxLength() : 32767;
      if (size - length + 1 <= limit)
        after = text.substr(0, start) + static_cast<char>(key) + text.substr(start + length);
    }
    st.TypedNumber = after;
  } else {
    key = 0;
  }
  if (!st.TypedNumber.empty()) {
    Main().PadKey(common::kPadClear).SetVisible(true);
    Main().PadKey(common::kPadDial).SetVisible(true);
  } else {
    Main().Clear();
  }
}

void NumberChanged() {
  // Only the user's own edits in the box: the program's settings of the
  // display keep their own bookkeeping.
  static bool busy = false;
  forms::Control& box = Main().NumberDisplay();
  if (busy || !box.UserEditing()) return;
  busy = true;
  common::CallState& st = common::Call();
  st.TypedNumber = box.Text();
  if (!st.TypedNumber.empty()) {
    Main().PadKey(common::kPadClear).SetVisible(true);
    Main().PadKey(common::kPadDial).SetVisible(true);
  } else if (Main().PadKey(common::kPadDial).Visible()) {
    Main().Clear();
  }
  busy = false;
}

// ---- dialing ----

void DialNumber() {
  common::CallState& st = common::Call();
  if (!NameShown()) {
    // A number typed without an entry is never logged, and an earlier
    // entry's special number is never dialed after it.
    books::EntryLogging() = false;
    st.SpecialNumberActive = false;
  }
  bool changed = false;
  const std::string digits = LettersToDigits(NumberText(), &changed);
  if (changed) {
    Main().NumberDisplay().SetText(digits);
    st.TypedNumber = digits;
  }
  const books::Settings& settings = books::GetSettings();
  if (settings.no_modem != 0) {
    DialManually();
    return;
  }
  if (StripControlBytes(platform::RTrim(NumberText())).empty()) {
    common::ShowMessage(kNoNumber, 0, "");
    common::FocusNumberDisplay();
    return;
  }
  if (platform::RTrim(settings.port_name).empty()) {
    common::ShowMessage("No COM Port selected." + platform::CR + platform::CR +
                            "Select <File> and then <ComPort Setup> from menu.",
                        0, "Dial Problem");
    return;
  }
  ModemDialCycle();
  while (Connect().Loaded() && Connect().Tag() == kBusyText) {
    Connect().SetTag("");
    Connect()("ConnectLabel").SetCaption(kRedialing);
    st.DialActive = false;
    ModemDialCycle();
  }
  // A redial whose port could not be opened leaves no dial running.
  Connect().Unload();
  forms::Runtime::Get().SetMousePointer(forms::MousePointer::Default);
}

void DialManually() {
  if (platform::RTrim(NumberText()).empty()) {
    common::ShowMessage(kNoNumber, 0, "");
    common::FocusNumberDisplay();
    return;
  }
  if (common::CallRunning()) {
    common::TimerRunningMessage();
    return;
  }
  BeginDial("Dialing Manually");
  Connect().SetTag("");
  Connect().Show(true);
  // Its own buttons unload it; anything else counts as Cancel.
  Connect().Unload();
}

void ModemDialCycle() {
  common::CallState& st = common::Call();
  if (common::CallRunning()) {
    common::TimerRunningMessage();
    return;
  }
  if (!OpenModemPort()) return;
  const ModemSetup setup = CurrentModemSetup();
  BeginDial("Modem Dialing");

  const bool special = st.SpecialNumberActive;
  const std::vector<std::string> opening = OpeningLines(setup, NumberText(), special);
  SendModemLine(opening.front());
  if (opening.size() == 3) {
    Main().ModemStatus().Refresh();
    SendModemLine(opening[1]);
  }
  SendModemLine(opening.back());

  forms::Runtime& rt = forms::Runtime::Get();
  rt.SetMousePointer(forms::MousePointer::Default);
  Connect().Show(true);
  Main().Window().Refresh();
  const bool busy = Connect().Loaded() && Connect().Tag() == kBusyText;
  if (busy) rt.SetMousePointer(forms::MousePointer::Busy);

  if (!busy && st.SpecialNumberActive && st.DialActive) {
    int pause = st.TildePause;
    if (pause < 0 || pause > 9) pause = 0;
    for (const std::string& line : SpecialNumberLines(setup.dial_command, st.SpecialNumberText)) {
      SendModemLine(line);
      common::Pause(pause + 6);
    }
  }
  for (const std::string& line : ClosingLines(setup)) SendModemLine(line);
  CloseModemPort();
}

// ---- the Connect window's buttons ----

void ConnectedClick() {
  common::ResetIdle();
  DecideConnect();
  StartTiming();
  TheCall().beep_ticks = 0;
  TheCall().unlogged = TheCall().info.logging;
  Connect().Unload();
  Alert(Main().CallStatus(), "Call in Progress");
  ShowModemIdle();
  Main().ElapsedWindow().SetForeColor(kLightGreen);
  Main().PadKey(common::kPadStop).SetFocus();
}

void CancelClick() {
  common::ResetIdle();
  DecideConnect();
  Connect().Unload();
  ConnectClosed();
}

void ConnectUnloading() {
  if (!TheCall().connect_decided) ConnectClosed();
}

void ConnectClosed() {
  common::CallState& st = common::Call();
  DecideConnect();
  st.TimingOn = false;
  ShowModemIdle();
  ResetElapsed();
  st.DialActive = false;
  common::FocusNumberDisplay();
}

// ---- Start and Stop ----

void StartTimer() {
  common::CallState& st = common::Call();
  if (common::CallRunning()) {
    common::TimerRunningMessage();
    Main().PadKey(common::kPadStop).SetFocus();
    return;
  }
  StartTiming();
  st.TimerActive = true;
  forms::Control& e = Main().ElapsedWindow();
  e.SetBackColor(common::SchemeBack());
  e.SetForeColor(kLightGreen);
  e.SetCaption("00:00:00");
  Alert(Main().CallStatus(), "Timer running");
  if (books::GetSettings().no_modem != 0) {
    forms::Control& m = Main().ModemStatus();
    SchemeColours(m);
    m.SetCaption("No Modem");
  }
  Main().PadKey(common::kPadStop).SetFocus();
}

void EndCall() {
  common::CallState& st = common::Call();
  Call& call = TheCall();
  if (st.TimingOn) {
    call.elapsed_seconds = MonotonicSecondsSince(call.start_mono);
    Main().ElapsedWindow().SetCaption(ElapsedText(call.elapsed_seconds));
  }
  st.TimingOn = false;
  forms::Control& e = Main().ElapsedWindow();
  e.SetBackColor(kRed);
  e.SetForeColor(kWhite);
  if (st.DialActive && call.info.logging) {
    calllog::CallInfo info = call.info;
    info.start = call.start_wall;
    info.elapsed_seconds = call.elapsed_seconds;
    calllog::EndCall(info);
  }
  call.unlogged = false;
  if (common::CallRunning()) {
    st.DialActive = false;
    st.TimerActive = false;
    call.beep_ticks = 0;
    forms::Control& c = Main().CallStatus();
    SchemeColours(c);
    c.SetCaption("No Call in Progress");
  }
  common::FocusNumberDisplay();
}

// ---- timers ----

void Timer1Tick() {
  const platform::DateTime now = platform::GetClock().Now();
  common::CallState& st = common::Call();
  Call& call = TheCall();
  if (st.TimingOn) {
    call.elapsed_seconds = MonotonicSecondsSince(call.start_mono);
    Main().ElapsedWindow().SetCaption(ElapsedText(call.elapsed_seconds));
    const books::Settings& s = books::GetSettings();
    if (call.beep_ticks >= s.beep_interval && s.beep_on != 0) {
      forms::Runtime::Get().Beep();
      call.beep_ticks = 0;
    }
    // Counts on with the beep off too, but never past its bound.
    if (call.beep_ticks < std::numeric_limits<long long>::max() / 2) ++call.beep_ticks;
  }
  Main().DateWindow().SetCaption(platform::FormatDateTime(now, "ddd dd mmm yyyy"));
  Main().TimeWindow().SetCaption(platform::LongTime(now));
}

void Timer2Poll() {
  common::CallState& st = common::Call();
  Call& call = TheCall();
  // Result codes matter only while the Connect window waits for them;
  // anything that arrives at another time stays for the next poll.
  if (!st.PortOpen || !call.port || !ConnectShown()) return;
  std::string bytes;
  try {
    bytes = call.port->ReadAvailable();
  } catch (const std::exception&) {
    return;
  }
  if (bytes.empty()) return;
  for (const int code : call.reader.Feed(bytes)) {
    const std::string text = ModemResultText(code);
    if (text.empty()) continue;
    if (text == kBusyText && books::GetSettings().redial_hi != 0) {
      Connect().SetTag(kBusyText);
      Connect().Hide();
      return;  // the rest belongs to the attempt that just ended
    }
    Connect()("ConnectLabel").SetCaption(text);
    Connect()("Label1").SetCaption("");
    forms::Runtime::Get().Beep();
  }
}

}  // namespace dialer
