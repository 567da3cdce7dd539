/*
 * Gives the program its time through a replaceable Clock. GetClock returns the clock set with
 * SetClock, or a shared RealClock when none is set. RealClock reads dates from the system's wall
 * clock, but measures and sleeps on the monotonic clock, so setting the time does not disturb a
 * running wait.
 */
#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

// Not owned: an installed clock must outlive its use, until SetClock replaces it.
std::atomic<Clock*> installed_clock{nullptr};

// Built on first use, so it is ready even for a call made during static initialisation.
RealClock& TheRealClock() {
  static RealClock clock;
  return clock;
}

}  // namespace

Clock& GetClock() {
  Clock* clock = installed_clock.load();
  return clock ? *clock : TheRealClock();
}

void SetClock(Clock* clock) { installed_clock.store(clock); }

DateTime RealClock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  DateTime t;
  // The C library counts years from 1900 and months from 0.
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
  t.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  t.weekday = local.tm_wday;
  return t;
}

Nanos RealClock::Monotonic() const {
  return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

void RealClock::Sleep(Nanos duration) {
  if (duration <= Nanos::zero()) return;
  // Sleep until an absolute point on the monotonic clock, so that a signal
  // that interrupts the sleep does not shorten it.
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  const auto total = duration.count();
  until.tv_sec += static_cast<time_t>(total / 1000000000);
  until.tv_nsec += static_cast<long>(total % 1000000000);
  // Both parts are below one second, so a single carry is enough: 0.7 s + 0.6 s becomes 1 s and
  // 0.3 s.
  if (until.tv_nsec >= 1000000000) {
    until.tv_nsec -= 1000000000;
    ++until.tv_sec;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

bool RealClock::SetTimeOfDay(const DateTime& time_of_day, std::string* error) {
  auto fail = [error](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  const int hour = time_of_day.hour, minute = time_of_day.minute, second = time_of_day.second;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return fail("The time of day is not valid.");
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // Lets mktime work out whether daylight saving applies at the new time, instead of keeping the
  // present setting.
  local.tm_isdst = -1;
  const time_t wanted = mktime(&local);
  if (wanted == static_cast<time_t>(-1)) return fail("The time of day is not valid.");
  timespec set{};
  set.tv_sec = wanted;
  if (clock_settime(CLOCK_REALTIME, &set) != 0) {
    // Kept at once, since later library calls may change errno.
    const int err = errno;
    if (err == EPERM) return fail("Setting the time needs administrator rights.");
    return fail(std::string("The system refused it: ") + std::strerror(err) + ".");
  }
  return true;
}

}  // namespace platform
