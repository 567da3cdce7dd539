#pragma once
// Setting the computer's clock: the `NewTime` window, a 12-hour face whose
// fields step up and down, and its arithmetic.
#include <string>

namespace common {
class Session;
}

namespace sys {

// The time on the window's 12-hour face.
struct TimeFace {
  enum Field { kHours = 0, kMinutes = 1, kSeconds = 2 };
  int field[3] = {12, 0, 0};  // hours 1 to 12 (0 only as read at midnight), minutes, seconds
  bool pm = false;
};

// The face of a time of day read from the clock (24-hour): 14:05:09
// shows 02 05 09 PM, 00:30:00 shows 00 30 00 AM, 12:00:00 12 PM.
TimeFace FaceOf(int hour, int minute, int second);
// One step of a field. Hours run 1 to 12, and the half of the day changes
// when they step up to 12 or down to 11; minutes and seconds run round
// 00 to 59 without carrying into the next field.
void StepUp(TimeFace& face, int field);
void StepDown(TimeFace& face, int field);
// The 24-hour time the face stands for: 12 AM is 0, 07 PM is 19.
struct ClockTime {
  int hour = 0, minute = 0, second = 0;
};
ClockTime TimeOf(const TimeFace& face);
// A field's two digits ("05").
std::string FieldText(int value);

// The window, modal (the menu item `SystimeMenu`).
void ShowNewTime(common::Session& session);

}  // namespace sys
