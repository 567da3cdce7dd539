#pragma once
// A clock for tests: time moves only when the test (or a Sleep of the
// program) moves it. Safe to use from the program's thread and the test's.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace testsupport {

class FakeClock : public platform::Clock {
 public:
  // Starts at Monday 15 January 2024, 09:00:00.000, monotonic time 0.
  FakeClock();
  explicit FakeClock(const platform::DateTime& wall);

  platform::DateTime Now() const override;
  platform::Nanos Monotonic() const override;
  // Calls on_sleep (if set) with the duration, then advances by it.
  void Sleep(platform::Nanos duration) override;
  // Records the request and moves this clock's wall time to it (the date
  // stays); the machine's clock is never touched.
  bool SetTimeOfDay(const platform::DateTime& time_of_day, std::string* error) override;

  // Moves the monotonic and the wall clock forward together; the date
  // rolls over at midnight.
  void Advance(platform::Nanos d);
  // Changes the wall clock only, as when someone sets the clock.
  void SetWallClock(const platform::DateTime& wall);
  // Makes SetTimeOfDay fail with this text (empty: it succeeds again).
  void RefuseSetTime(const std::string& error);
  // Every SetTimeOfDay call that succeeded, in order, as it was asked.
  std::vector<platform::DateTime> SetTimeRequests() const;

  // Called by Sleep before the clock moves; set it before the program runs.
  std::function<void(platform::Nanos)> on_sleep;
  // The same list; read it while the program is idle (or use
  // SetTimeRequests()).
  std::vector<platform::DateTime> set_time_requests;

 private:
  mutable std::mutex mutex_;
  platform::Nanos monotonic_{0};
  platform::DateTime wall_;
  platform::Nanos wall_fraction_{0};  // below the wall clock's millisecond
  std::string refuse_;
};

// A date and time of day, the other fields at their defaults.
inline platform::DateTime At(int year, int month, int day, int hour, int minute, int second = 0) {
  platform::DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

}  // namespace testsupport
