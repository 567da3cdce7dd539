#pragma once
// The alarm clock `frmClock`: the time of day once a second and one alarm.
#include <memory>
#include <string>

#include "forms/forms.h"
#include "platform/clock.h"

namespace common {
class Session;
}

namespace accessories {

// The tune of the alarm in the PC music language.
inline const std::string kAlarmTune = "MBT255L16O6CO4GEDCBT255L16O6CO4GEDCBT255L16O6CO4GEDC";

class ClockForm : public forms::Form {
 public:
  explicit ClockForm(common::Session& session);
  void Build() override;

  // The alarm as "hh:mm:ss" (24 hours); empty when none is set.
  const std::string& AlarmTime() const { return alarm_time_; }
  const std::string& Format() const { return format_; }

 private:
  void Tick();
  void ChooseOption(int index);
  void SetAlarm();
  void ShowAlarmLabel(const platform::DateTime& now);

  common::Session& session_;
  std::string format_ = "h:mm:ss AM/PM";
  std::string alarm_time_;
  std::string typed_;            // the alarm as the user typed it
  platform::DateTime moment_{};  // when the alarm rings: today, or tomorrow
  bool armed_ = true;
  bool exit_question_ = false;
};

ClockForm& Clock(common::Session& session);
// The main window's Alarm Clock command: shows the clock, restored when
// it was minimized.
void ShowClock(common::Session& session);

}  // namespace accessories
