#pragma once
// Date, time of day and the monotonic clock, behind one small interface so
// that tests can move time themselves.
#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

struct DateTime {
  int year = 1980, month = 1, day = 1;   // calendar date
  int hour = 0, minute = 0, second = 0;  // time of day, 24-hour
  int millisecond = 0;
  int weekday = 2;  // 0 = Sunday ... 6 = Saturday

  double SecondsSinceMidnight() const {
    return hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0;
  }
};

using Nanos = std::chrono::nanoseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  // Local wall-clock date and time.
  virtual DateTime Now() const = 0;
  // Time since an arbitrary fixed point; never goes backwards.
  virtual Nanos Monotonic() const = 0;
  // Sleeps on the monotonic clock without handling events.
  virtual void Sleep(Nanos duration) = 0;
  // Sets the system's time of day to the hour, minute and second of the
  // value (the date and the fraction of the second are not taken: the date
  // stays, the hundredths are 0). Returns false and a sentence in *error
  // that says why when the time is not a time of day or the system
  // refuses (the caller says that the clock was not changed).
  virtual bool SetTimeOfDay(const DateTime& time_of_day, std::string* error) = 0;
};

// The clock the program uses; the real one unless a test installed another.
Clock& GetClock();
void SetClock(Clock* clock);  // nullptr restores the real clock

class RealClock : public Clock {
 public:
  DateTime Now() const override;
  Nanos Monotonic() const override;
  void Sleep(Nanos duration) override;
  // Through clock_settime(CLOCK_REALTIME); changing the clock needs the
  // administrator's rights (CAP_SYS_TIME).
  bool SetTimeOfDay(const DateTime& time_of_day, std::string* error) override;
};

}  // namespace platform
