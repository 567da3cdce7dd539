// The `NewTime` window: the time of day on a 12-hour face, stepped field
// by field, and set on the computer's clock.
#include "system/newtime.h"

#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "forms/forms.h"
#include "help/help.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace sys {

namespace {

constexpr int kRepeatInterval = 200;  // ms between the steps of fast stepping
constexpr int kSelectedColour = 10;   // light green

// Works on a copy of the time, face_: Opened reads it from the clock, the steps change only the
// copy, and SetClock alone writes it back. Select and Step both end by drawing the face again, so
// the labels follow face_ and selected_. Code that changes either of these elsewhere must call
// ShowFace as well.
class NewTimeForm : public forms::Form {
 public:
  explicit NewTimeForm(common::Session& session) : forms::Form("NewTime"), session_(session) {}

  void Build() override {
    using forms::Kind;
    SetCaption("New Time");
    SetBorderStyle(forms::kBorderDialog);
    Move(0, 0, 42, 13);
    // The stepping buttons first: Up has the focus when the window opens.
    forms::Control& up = Add(Kind::CommandButton, "UpBut", 26, 3, 8, 1, "&Up");
    forms::Control& down = Add(Kind::CommandButton, "DownBut", 26, 6, 8, 1, "&Dn");
    forms::Control& hr = Add(Kind::CommandButton, "HrBut", 2, 8, 7, 1, "H&r");
    forms::Control& min = Add(Kind::CommandButton, "MinBut", 10, 8, 7, 1, "&Min");
    forms::Control& sec = Add(Kind::CommandButton, "SecBut", 18, 8, 7, 1, "S&ec");
    forms::Control& set = Add(Kind::CommandButton, "OkBut", 2, 10, 10, 1, "&Set");
    forms::Control& cancel = Add(Kind::CommandButton, "CancelBut", 14, 10, 10, 1, "&Cancel");
    cancel.SetCancel(true);
    forms::Control& help = Add(Kind::CommandButton, "HelpBut", 26, 10, 10, 1, "&Help");
    Add(Kind::Label, "Label2", 2, 0, 34, 1, "Select  hr, min, or sec");
    Add(Kind::Label, "Label3", 2, 1, 34, 1, "Press Up/Dn (spcbar for fast)");
    forms::Control& frame = Add(Kind::Frame, "Frame1", 2, 3, 17, 3);
    // Each field is two columns wide, so columns 1, 4 and 7 leave 3 and 6 free for the colons. The
    // index i doubles as the TimeFace::Field value (0 hours, 1 minutes, 2 seconds), which is why
    // Select can take it directly.
    const int left[3] = {1, 4, 7};
    for (int i = 0; i < 3; ++i) {
      forms::Control& field = AddAt(Kind::Label, "NewTimeWindow", i, left[i], 0, 2, 1);
      field.SetContainer(&frame);
      field.OnClick = [this, i] { Select(i); };
    }
    Add(Kind::Label, "Label1", 3, 0, 1, 1, ":").SetContainer(&frame);
    Add(Kind::Label, "Label6", 6, 0, 1, 1, ":").SetContainer(&frame);
    Add(Kind::Label, "AmPm", 11, 0, 2, 1, "AM").SetContainer(&frame);
    forms::Control& up_label = Add(Kind::Label, "UpLbl", 26, 4, 8, 1);
    forms::Control& down_label = Add(Kind::Label, "DnLbl", 26, 7, 8, 1);
    forms::Control& repeat = Add(Kind::Timer, "RepeatTimer");
    repeat.SetInterval(kRepeatInterval);
    // Off until StartRepeat switches it on, so no tick steps the time while no button is held.
    repeat.SetEnabled(false);

    OnLoad = [this] { Opened(); };
    OnUnload = [this](int&) { StopRepeat(); };
    OnDeactivate = [this] { StopRepeat(); };
    // Fast stepping stops at any key and at any press of the mouse
    // button but the one on UpLbl or DnLbl.
    SetKeyPreview(true);
    OnKeyDown = [this](int&, int) { StopRepeat(); };
    OnMouseDown = [this](int, int, int, int) { StopRepeat(); };
    // This loop must come after the last Add, because it reaches only the controls that exist by
    // now. The two labels are left out because a press on them starts the repeat instead of ending
    // it.
    for (const auto& control : Controls()) {
      if (control.get() == &up_label || control.get() == &down_label) continue;
      control->OnMouseDown = [this](int, int, int, int) { StopRepeat(); };
    }

    up.OnClick = [this] {
      StopRepeat();
      Step(+1);
    };
    down.OnClick = [this] {
      StopRepeat();
      Step(-1);
    };
    hr.OnClick = [this] { SelectAndFocus(TimeFace::kHours); };
    min.OnClick = [this] { SelectAndFocus(TimeFace::kMinutes); };
    sec.OnClick = [this] { SelectAndFocus(TimeFace::kSeconds); };
    set.OnClick = [this] { SetClock(); };
    cancel.OnClick = [this] {
      StopRepeat();
      Unload();
    };
    help.OnClick = [this] {
      StopRepeat();
      common::ResetIdle();
      help::ShowHelp(session_, "Change Sys Time", 1);
      // The focus is given back only if the window is still loaded once the help call returns.
      if (Loaded()) SteppingButton().SetFocus();
    };
    up_label.OnMouseDown = [this](int, int, int, int) { StartRepeat(+1); };
    down_label.OnMouseDown = [this](int, int, int, int) { StartRepeat(-1); };
    up_label.OnMouseUp = [this](int, int, int, int) { StopRepeat(); };
    down_label.OnMouseUp = [this](int, int, int, int) { StopRepeat(); };
    repeat.OnTimer = [this] {
      // A tick that arrives after StopRepeat finds repeat_ at 0 and changes nothing.
      if (repeat_ != 0) Step(repeat_);
    };
  }

 private:
  void Opened() {
    common::ResetIdle();
    forms::Form& main = session_.Main().Window();
    SetLeft(main.Left() + 5);
    SetTop(main.Top() + 1);
    // The scheme goes on first, and the colours set one by one below then replace what it gave
    // those controls.
    common::ApplyScheme(*this);
    const int back = common::SchemeBack();
    for (const char* colon : {"Label1", "Label6"}) {
      (*this)(colon).SetBackColor(back);
      (*this)(colon).SetForeColor(common::LabelColour());
    }
    for (const char* name : {"Label2", "Label3", "AmPm", "UpLbl", "DnLbl"}) {
      (*this)(name).SetBackColor(back);
      (*this)(name).SetForeColor(common::SchemeText());
    }
    for (const char* button :
         {"UpBut", "DownBut", "HrBut", "MinBut", "SecBut", "OkBut", "CancelBut", "HelpBut"})
      (*this)(button).SetBackColor(back);
    for (forms::Control* field : Array("NewTimeWindow")) field->SetBackColor(back);
    Refresh();

    // Each opening starts from the clock's present time with the minutes selected and nothing
    // stepped, so no state from an earlier opening reaches SetClock.
    const platform::DateTime now = platform::GetClock().Now();
    face_ = FaceOf(now.hour, now.minute, now.second);
    selected_ = TimeFace::kMinutes;
    last_up_ = true;
    stepped_ = false;
    repeat_ = 0;
    ShowFace();
  }

  // The button of the last direction used. Focusing it after a field is chosen lets the keyboard
  // go on stepping the same way.
  forms::Control& SteppingButton() { return (*this)(last_up_ ? "UpBut" : "DownBut"); }

  // Draws all three fields and the AM/PM label from face_; the selected field is told apart only
  // by its colour.
  void ShowFace() {
    for (int i = 0; i < 3; ++i) {
      forms::Control& field = (*this)("NewTimeWindow", i);
      field.SetCaption(FieldText(face_.field[i]));
      field.SetForeColor(i == selected_ ? kSelectedColour : common::SchemeText());
    }
    (*this)("AmPm").SetCaption(face_.pm ? "PM" : "AM");
  }

  // Ends a running repeat before the field changes, so that held stepping can't carry on in the
  // newly chosen field.
  void Select(int field) {
    StopRepeat();
    common::ResetIdle();
    selected_ = field;
    ShowFace();
  }

  void SelectAndFocus(int field) {
    Select(field);
    SteppingButton().SetFocus();
  }

  // The one place where the face is stepped, for single clicks and timer ticks alike. It sets
  // stepped_, which SetClock needs before it will write; stepping up and back down again still
  // counts as a step.
  void Step(int direction) {
    common::ResetIdle();
    last_up_ = direction > 0;
    if (direction > 0)
      StepUp(face_, selected_);
    else
      StepDown(face_, selected_);
    stepped_ = true;
    ShowFace();
    (*this)("NewTimeWindow", selected_).Refresh();
  }

  // The first step comes at once and the timer adds the others, one per 200 ms, or about five a
  // second. last_up_ is set before the focus moves because SteppingButton chooses by it.
  void StartRepeat(int direction) {
    StopRepeat();
    last_up_ = direction > 0;
    SteppingButton().SetFocus();
    Step(direction);
    repeat_ = direction;
    (*this)("RepeatTimer").SetEnabled(true);
  }

  void StopRepeat() {
    repeat_ = 0;
    // Find is used so that a missing timer is simply passed over; this also runs while the window
    // unloads.
    if (forms::Control* timer = Find("RepeatTimer")) timer->SetEnabled(false);
  }

  void SetClock() {
    StopRepeat();
    common::ResetIdle();
    // Without a step the time shown is the time the window opened at:
    // setting it would only put the clock back.
    if (stepped_) {
      const ClockTime time = TimeOf(face_);
      platform::DateTime wanted;
      wanted.hour = time.hour;
      wanted.minute = time.minute;
      wanted.second = time.second;
      std::string error;
      // A refused change is reported with the clock's own error text, and the window closes
      // afterwards in either case.
      if (!platform::GetClock().SetTimeOfDay(wanted, &error)) {
        common::ShowMessage("The clock was not changed." + platform::CR + error, common::kMsgOk, "");
      }
    }
    Unload();
  }

  common::Session& session_;
  TimeFace face_;
  // Index into face_.field, and so one of the TimeFace::Field values.
  int selected_ = TimeFace::kMinutes;
  bool last_up_ = true;
  bool stepped_ = false;
  int repeat_ = 0;  // +1 or -1 while the mouse button is held on UpLbl or DnLbl
};

void FlipHalf(TimeFace& face) { face.pm = !face.pm; }

}  // namespace

// Expects an hour from 0 to 23. Hour 0 is kept as 0 and not turned into 12; TimeOf reads both 0 AM
// and 12 AM as midnight, so the round trip still holds.
TimeFace FaceOf(int hour, int minute, int second) {
  TimeFace face;
  face.field[TimeFace::kHours] = hour > 12 ? hour - 12 : hour;
  face.field[TimeFace::kMinutes] = minute;
  face.field[TimeFace::kSeconds] = second;
  face.pm = !(hour < 12 || hour > 23);
  return face;
}

// The half changes on reaching 12, not on passing it: 11 AM gives v = 12 and becomes 12 PM, while
// 12 PM gives 13, wraps to 1 and stays PM. The 0 read at midnight steps to 1 AM. A minute of 59
// goes to 0 and leaves the hour alone.
void StepUp(TimeFace& face, int field) {
  int v = face.field[field] + 1;
  if (field == TimeFace::kHours) {
    if (v > 12) v = 1;
    if (v == 12) FlipHalf(face);
  } else if (v > 59) {
    v = 0;
  }
  face.field[field] = v;
}

// Mirrors StepUp, with the change of half at 11: 12 PM becomes 11 AM, while 1 PM gives 0, wraps to
// 12 and stays PM. The wrap has to come before the test for 11, as the test looks at the final
// hour.
void StepDown(TimeFace& face, int field) {
  int v = face.field[field] - 1;
  if (field == TimeFace::kHours) {
    if (v < 1) v = 12;
    if (v == 11) FlipHalf(face);
  } else if (v < 0) {
    v = 59;
  }
  face.field[field] = v;
}

ClockTime TimeOf(const TimeFace& face) {
  ClockTime time;
  time.hour = face.field[TimeFace::kHours];
  // Only 1 to 11 PM gain twelve hours, so 7 PM gives 19 and 12 PM stays 12. The next line turns 12
  // AM into 0.
  if (face.pm && time.hour >= 1 && time.hour <= 11) time.hour += 12;
  if (time.hour == 12 && !face.pm) time.hour = 0;
  time.minute = face.field[TimeFace::kMinutes];
  time.second = face.field[TimeFace::kSeconds];
  return time;
}

std::string FieldText(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

void ShowNewTime(common::Session& session) { session.Get<NewTimeForm>().Show(true); }

}  // namespace sys
