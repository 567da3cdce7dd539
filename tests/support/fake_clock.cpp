/*
 * Keeps a wall clock and a monotonic clock that move only when told to, so that time in a test is
 * exact and needs no real waiting. Sleeping advances both at once; setting the time of day or the
 * whole wall clock leaves the monotonic one alone. One mutex guards the times, the refusal text
 * and the recorded requests.
 */
#include "support/fake_clock.h"

#include "platform/datetime.h"

namespace testsupport {

namespace {

platform::DateTime DefaultStart() {
  platform::DateTime t;
  t.year = 2024;
  t.month = 1;
  t.day = 15;
  t.hour = 9;
  t.weekday = 1;
  return t;
}

}  // namespace

FakeClock::FakeClock() : FakeClock(DefaultStart()) {}

FakeClock::FakeClock(const platform::DateTime& wall) { SetWallClock(wall); }

platform::DateTime FakeClock::Now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return wall_;
}

platform::Nanos FakeClock::Monotonic() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return monotonic_;
}

void FakeClock::Sleep(platform::Nanos duration) {
  // Runs without the mutex held, so the hook may itself read or advance the clock; it is also
  // called for a zero or negative duration.
  if (on_sleep) on_sleep(duration);
  if (duration > platform::Nanos::zero()) Advance(duration);
}

bool FakeClock::SetTimeOfDay(const platform::DateTime& time_of_day, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A refused request changes nothing and is not recorded; an empty text means requests are
  // accepted.
  if (!refuse_.empty()) {
    if (error) *error = refuse_;
    return false;
  }
  set_time_requests.push_back(time_of_day);
  // The date and weekday stay as they are; only the time within the day changes.
  wall_.hour = time_of_day.hour;
  wall_.minute = time_of_day.minute;
  wall_.second = time_of_day.second;
  wall_.millisecond = 0;
  wall_fraction_ = platform::Nanos::zero();
  return true;
}

void FakeClock::Advance(platform::Nanos d) {
  if (d <= platform::Nanos::zero()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  monotonic_ += d;
  using std::chrono::milliseconds;
  const auto total = wall_fraction_ + d;
  const auto ms = std::chrono::duration_cast<milliseconds>(total);
  // The part below a millisecond is kept for the next call, so small steps add up: 0.6 ms twice
  // gives 1 ms and leaves 0.2 ms.
  wall_fraction_ = total - ms;
  // Each unit passes its overflow to the next: 09:00:59.900 plus 250 ms makes 1150, so 150 ms
  // stay, 1 carries to make 60 seconds, and the result is 09:01:00.150.
  long long carry = wall_.millisecond + ms.count();
  wall_.millisecond = static_cast<int>(carry % 1000);
  carry = carry / 1000 + wall_.second;
  wall_.second = static_cast<int>(carry % 60);
  carry = carry / 60 + wall_.minute;
  wall_.minute = static_cast<int>(carry % 60);
  carry = carry / 60 + wall_.hour;
  wall_.hour = static_cast<int>(carry % 24);
  const long long days = carry / 24;
  if (days > 0) wall_ = platform::AddDays(wall_, static_cast<int>(days));
}

void FakeClock::SetWallClock(const platform::DateTime& wall) {
  std::lock_guard<std::mutex> lock(mutex_);
  wall_ = wall;
  // Worked out from the date, so the weekday passed in is ignored.
  wall_.weekday = platform::WeekDay(wall.year, wall.month, wall.day);
  wall_fraction_ = platform::Nanos::zero();
}

void FakeClock::RefuseSetTime(const std::string& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuse_ = error;
}

std::vector<platform::DateTime> FakeClock::SetTimeRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_time_requests;
}

}  // namespace testsupport
