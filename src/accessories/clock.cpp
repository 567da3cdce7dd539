// The alarm clock `frmClock`.
#include "accessories/clock.h"

#include "accessories/alarm.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "help/help.h"
#include "platform/datetime.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace accessories {

namespace {
constexpr int kWidth = 26, kHeight = 6;
}  // namespace

ClockForm::ClockForm(common::Session& session) : forms::Form("frmClock"), session_(session) {}

void ClockForm::Build() {
  SetCaption("Alarm");
  Move(1, 14, kWidth, kHeight);
  using forms::Kind;
  Add(Kind::Label, "lblTime", 0, 0, kWidth - 2, 1, "Time").SetAlignment(forms::kAlignCenter);
  Add(Kind::Label, "AlarmLabel", 0, 2, kWidth - 2, 1).SetAlignment(forms::kAlignCenter);
  forms::Control& tick = Add(Kind::Timer, "tmrClockTick");
  tick.SetInterval(1000);
  tick.OnTimer = [this] { Tick(); };

  forms::MenuItem& settings = Menu().Add("mnuSettings", "&Set");
  // The index numbers are what ChooseOption tests: 0 and 1 are check marks, 3 is the dividing line
  // and 4 asks for an alarm.
  settings.Add("mnuSetOptions", "24 &Hour", 0);
  settings.Add("mnuSetOptions", "&Seconds", 1).SetChecked(true);
  settings.Add("mnuSetOptions", "-", 3);
  settings.Add("mnuSetOptions", "A&larm...", 4);
  for (int index : {0, 1, 4})
    settings.Find("mnuSetOptions", index)->OnClick = [this, index] { ChooseOption(index); };
  settings.Add("HelpMenu", "Hel&p").OnClick = [this] { help::ShowHelp(session_, "Alarm Clock", 3); };
  Menu().Add("mnuExit", "E&xit").OnClick = [this] { Unload(); };

  // The run time has no minimize box: Ctrl+F9 minimizes the clock, so that
  // its caption shows the time.
  SetKeyPreview(true);
  // Setting key to 0 marks the key as used.
  OnKeyDown = [this](int& key, int shift) {
    if (key == forms::kKeyF9 && (shift & forms::kCtrl)) {
      key = 0;
      SetWindowState(forms::kMinimized);
    }
  };

  // Each load starts without an alarm. The format set here has seconds and AM/PM, matching the
  // check marks Build gives the menu, and must be set before Tick formats the time with it.
  OnLoad = [this] {
    common::ResetIdle();
    SetLeft(1);
    SetTop(14);
    common::ApplyScheme(*this);
    (*this)("AlarmLabel").SetForeColor(common::SchemeText());
    format_ = ClockFormat(true, false);
    (*this)("tmrClockTick").SetInterval(1000);
    alarm_time_.clear();
    typed_.clear();
    armed_ = true;
    exit_question_ = false;
    Tick();
  };

  // Tick writes the time into the caption while minimized, so restoring puts "Alarm" back. The
  // Tick that follows fills whichever place now shows the time.
  OnResize = [this] {
    if (GetWindowState() != forms::kMinimized) SetCaption("Alarm");
    Tick();
  };

  // Without an alarm the window closes unasked. Otherwise any answer but Yes sets cancel and the
  // alarm stays set.
  OnUnload = [this](int& cancel) {
    if (alarm_time_.empty()) return;
    // Holds the alarm back while the question is open; Tick goes on showing the time.
    exit_question_ = true;
    const int answer = common::ShowMessage(
        "Alarm Time is active." + platform::CR + platform::CR + "OK to Exit?", common::kMsgNoYes, "");
    exit_question_ = false;
    if (answer == common::kAnswerYes) {
      alarm_time_.clear();
      return;
    }
    cancel = 1;
  };
}

// Shows the time first, then deals with the alarm. An alarm that comes due during the exit
// question is not lost: after a No, the next tick finds the moment passed and rings.
void ClockForm::Tick() {
  if (!Loaded()) return;
  const platform::DateTime now = platform::GetClock().Now();
  const std::string time = platform::FormatDateTime(now, format_);
  if (GetWindowState() == forms::kMinimized)
    SetCaption(time);
  else
    (*this)("lblTime").SetCaption(time);
  if (exit_question_ || alarm_time_.empty()) return;
  if (!AlarmDue(now, moment_)) {
    ShowAlarmLabel(now);  // "tomorrow" goes at midnight
    return;
  }
  if (!armed_) return;

  platform::GetSound().PlayMusic(kAlarmTune);
  forms::Control& tick = (*this)("tmrClockTick");
  // The alarm is still set while the message is open, so the timer is stopped to keep a further
  // tick from ringing it again. It starts again once the message is closed.
  tick.SetEnabled(false);
  common::ShowMessage("The time is now " + time + "!", common::kMsgOk, "Alarm");
  // The window may have gone while the message was open, and its controls must not be touched
  // then.
  if (!Loaded()) return;
  tick.SetEnabled(true);
  armed_ = false;
  alarm_time_.clear();
  typed_.clear();
  (*this)("AlarmLabel").SetCaption("");
}

// Shows the time as the user typed it. "7:00 am" set at 22:00 reads "7:00 am tomorrow" until
// midnight and "7:00 am" after it.
void ClockForm::ShowAlarmLabel(const platform::DateTime& now) {
  (*this)("AlarmLabel")
      .SetCaption(forms::LiteralCaption(OnALaterDay(now, moment_) ? typed_ + " tomorrow" : typed_));
}

// The format is worked out anew from both check marks after any choice, and Tick shows it at once
// instead of at the next second.
void ClockForm::ChooseOption(int index) {
  common::ResetIdle();
  forms::MenuItem& item = MenuNamed("mnuSetOptions", index);
  if (index == 0 || index == 1) item.SetChecked(!item.Checked());
  if (index == 4) SetAlarm();
  // SetAlarm opens input boxes, during which the window can be closed.
  if (!Loaded()) return;
  format_ = ClockFormat(MenuNamed("mnuSetOptions", 1).Checked(), MenuNamed("mnuSetOptions", 0).Checked());
  Tick();
}

void ClockForm::SetAlarm() {
  // Offers the present alarm in the clock's format, or an empty box when none is set.
  const std::string offered = alarm_time_.empty() ? "" : AlarmTimeInFormat(alarm_time_, format_);
  std::string text = common::ShowInput("Enter alarm time" + platform::CR + "(hh:mm am/pm)", offered);
  if (!Loaded()) return;
  // The old alarm is given up: none rings while the new one is asked for.
  alarm_time_.clear();
  typed_.clear();
  forms::Control& label = (*this)("AlarmLabel");
  label.SetCaption("");
  // Asks until the text is a time of day or comes back empty, offering the rejected text for
  // correction. An empty answer, to the first question too, leaves no alarm set.
  while (!text.empty()) {
    label.SetCaption(forms::LiteralCaption(text));
    if (const std::optional<std::string> alarm = AlarmTimeOf(text)) {
      // Read after the input, so the time spent typing counts when choosing between today and
      // tomorrow.
      const platform::DateTime now = platform::GetClock().Now();
      alarm_time_ = *alarm;
      typed_ = text;
      // The date is fixed here; later ticks compare with this moment and do not work it out again.
      moment_ = AlarmMoment(now, alarm_time_);
      armed_ = true;
      ShowAlarmLabel(now);
      return;
    }
    text = forms::PlainInputBox("Invalid alarm time.  Enter new alarm time (hh:mm AM/PM)", "Alarm", text);
    if (!Loaded()) return;
  }
  label.SetCaption("");
}

ClockForm& Clock(common::Session& session) { return session.Get<ClockForm>(); }

// Also brings a minimized clock back to its normal size.
void ShowClock(common::Session& session) {
  ClockForm& form = Clock(session);
  form.Show();
  if (form.GetWindowState() == forms::kMinimized) form.SetWindowState(forms::kNormal);
}

}  // namespace accessories
