/*
 * Checks the date and time functions on fixed values, then a fake clock that tests drive by hand,
 * then the real one. The pure functions run through tables of input and expected result, with
 * dates built by a local helper that works out the weekday. The fake clock is followed through
 * sleeps, advances and changes of the wall time, while its monotonic time must only move forward
 * by what passed. The real clock is asked to set the time only as an ordinary user, and its sleep
 * is measured while another thread sends signals.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "support/fake_clock.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

using platform::DateTime;

// The weekday is computed from the date, so the expected day names below depend on WeekDay as well
// as on the formatting.
DateTime At(int year, int month, int day, int hour, int minute, int second) {
  DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.weekday = platform::WeekDay(year, month, day);
  return t;
}

TEST(FormatDateTimeTest, PatternsOfTheProgram) {
  const DateTime afternoon = At(2024, 3, 5, 14, 7, 9);  // a Tuesday
  const DateTime morning = At(1999, 12, 31, 9, 5, 3);   // a Friday
  const DateTime midnight = At(2024, 1, 1, 0, 5, 0);
  const DateTime noon = At(2024, 1, 1, 12, 0, 0);
  // The meaning of mm depends on its neighbours: minutes after an hour or before seconds, the
  // month elsewhere, while nn is minutes. An AM/PM marker turns the hour to the twelve-hour clock,
  // so 14:07 under h:mm becomes 2:07, and the marker's own case is kept in the output. Text in
  // quotes is copied.
  struct Case {
    DateTime t;
    const char* pattern;
    const char* text;
  } cases[] = {
      {afternoon, "ddd dd mmm yyyy", "Tue 05 Mar 2024"},
      {afternoon, "ttttt", "2:07:09 PM"},
      {afternoon, "hh:mm:ss", "14:07:09"},
      {afternoon, "mm/dd/yy", "03/05/24"},
      {afternoon, "hh:mm AM/PM", "02:07 PM"},
      {afternoon, "H:MMAM/PM  M/D/YY ", "2:07PM  3/5/24 "},
      {afternoon, "ddd mmm dd yyyy  hh:mm:ss AM/PM", "Tue Mar 05 2024  02:07:09 PM"},
      {afternoon, "h:mm:ss AM/PM", "2:07:09 PM"},
      {afternoon, "h:mm", "14:07"},
      {afternoon, "h:mm am/pm", "2:07 pm"},
      {afternoon, "hh:nn", "14:07"},
      {afternoon, "mm:ss", "07:09"},
      {afternoon, "dddd d mmmm yyyy", "Tuesday 5 March 2024"},
      {afternoon, "m/d", "3/5"},
      {afternoon, "\"Today is\" dddd", "Today is Tuesday"},
      {morning, "ddd dd mmm yyyy", "Fri 31 Dec 1999"},
      {morning, "ttttt", "9:05:03 AM"},
      {morning, "mm/dd/yy", "12/31/99"},
      {morning, "hh:mm AM/PM", "09:05 AM"},
      {midnight, "h:mm AM/PM", "12:05 AM"},
      {midnight, "hh:mm:ss", "00:05:00"},
      {noon, "h:mm:ss AM/PM", "12:00:00 PM"},
      {noon, "ttttt", "12:00:00 PM"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FormatDateTime(c.t, c.pattern), c.text) << c.pattern;
  EXPECT_EQ(platform::LongTime(morning), "9:05:03 AM");
}

// Without a marker the hour is on the 24-hour clock. With one, 9 pm becomes 9 + 12 = 21, 12 AM
// becomes 0 and 12 pm stays 12. One digit is enough for a field, so "6:5" is 6:05, and P alone
// serves as a marker.
TEST(ParseTimeTest, AcceptsTheWaysPeopleWriteATime) {
  struct Case {
    const char* text;
    int hour, minute, second;
  } cases[] = {
      {"9:30", 9, 30, 0},    {"09:30 pm", 21, 30, 0}, {"21:30:15", 21, 30, 15}, {"9:30am", 9, 30, 0},
      {"9:30PM", 21, 30, 0}, {"12:00 AM", 0, 0, 0},   {"12:15 pm", 12, 15, 0},  {" 7:05 P ", 19, 5, 0},
      {"9 pm", 21, 0, 0},    {"0:00", 0, 0, 0},       {"23:59:59", 23, 59, 59}, {"11:59:59 Pm", 23, 59, 59},
      {"6:5", 6, 5, 0},
  };
  for (const Case& c : cases) {
    const auto t = platform::ParseTime(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(t->hour, c.hour) << c.text;
    EXPECT_EQ(t->minute, c.minute) << c.text;
    EXPECT_EQ(t->second, c.second) << c.text;
  }
}

// A bare "9" is refused although "9 pm" is a time. With a marker the hour has to be 1 to 12, which
// rules out "0 pm" and "13:00 pm"; fields of three digits and anything after the marker are
// refused too.
TEST(ParseTimeTest, RejectsGarbageAndValuesOutOfRange) {
  for (const char* text : {"", "   ", "abc", "24:00", "9:60", "13:00 pm", "9:30 xm", "9:30:61", "9:", ":30",
                           "9:30 pm extra", "123:00", "9", "9.30", "-1:00", "9:30:00:00", "9:300", "0 pm",
                           "0:30 am"}) {
    EXPECT_FALSE(platform::ParseTime(text).has_value()) << text;
  }
}

TEST(CalendarTest, WeekDaysAndAddingDays) {
  EXPECT_EQ(platform::WeekDay(2024, 1, 15), 1);   // Monday
  EXPECT_EQ(platform::WeekDay(2000, 2, 29), 2);   // Tuesday
  EXPECT_EQ(platform::WeekDay(1980, 1, 1), 2);    // Tuesday
  EXPECT_EQ(platform::WeekDay(2023, 12, 31), 0);  // Sunday

  // The 366 days from 15 January 2024 take in 29 February and so end on the same date a year
  // later. As 366 is 52 weeks and 2 days, Monday (1) becomes Wednesday (3).
  struct Case {
    DateTime from;
    int days;
    int year, month, day, weekday;
  } cases[] = {
      {At(2024, 2, 28, 10, 0, 0), 1, 2024, 2, 29, 4}, {At(2024, 2, 28, 10, 0, 0), 2, 2024, 3, 1, 5},
      {At(2023, 2, 28, 10, 0, 0), 1, 2023, 3, 1, 3},  {At(2023, 12, 31, 10, 0, 0), 1, 2024, 1, 1, 1},
      {At(2024, 3, 1, 10, 0, 0), -1, 2024, 2, 29, 4}, {At(2024, 1, 15, 10, 0, 0), 366, 2025, 1, 15, 3},
  };
  for (const Case& c : cases) {
    const DateTime t = platform::AddDays(c.from, c.days);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.weekday, c.weekday);
    EXPECT_EQ(t.hour, 10);  // the time of day stays
  }
}

TEST(FakeClockTest, WallClockFollowsTheMonotonicClockAcrossMidnight) {
  testsupport::FakeClock clock(At(2024, 2, 28, 23, 59, 58));
  std::vector<platform::Nanos> slept;
  // The hook sees sleeps but not Advance, so slept ends with the one entry of 1500 ms.
  clock.on_sleep = [&](platform::Nanos d) {
    slept.push_back(d);
    EXPECT_EQ(clock.Monotonic(), platform::Nanos{0});  // called before the clock moves
  };
  clock.Sleep(std::chrono::milliseconds(1500));
  // 1500 + 600 ms after 23:59:58 is 100 ms past midnight, and in a leap year the next day is 29
  // February.
  clock.Advance(std::chrono::milliseconds(600));
  DateTime now = clock.Now();
  EXPECT_EQ(platform::FormatDateTime(now, "ddd yyyy-mm-dd hh:mm:ss"), "Thu 2024-02-29 00:00:00");
  EXPECT_EQ(now.millisecond, 100);
  EXPECT_EQ(clock.Monotonic(), std::chrono::milliseconds(2100));
  EXPECT_EQ(slept, std::vector<platform::Nanos>{std::chrono::milliseconds(1500)});

  clock.Advance(std::chrono::hours(48));
  EXPECT_EQ(platform::FormatDateTime(clock.Now(), "ddd yyyy-mm-dd hh:mm"), "Sat 2024-03-02 00:00");

  // A clock change moves the wall clock only.
  clock.SetWallClock(At(2024, 3, 2, 8, 0, 0));
  EXPECT_EQ(clock.Monotonic(), std::chrono::milliseconds(2100) + std::chrono::hours(48));
  std::string error;
  // Setting the time counts as one request. The refused attempt further down fills in the sentence
  // and adds no second request.
  ASSERT_TRUE(clock.SetTimeOfDay(At(2024, 3, 2, 17, 45, 0), &error));
  EXPECT_EQ(platform::FormatDateTime(clock.Now(), "yyyy-mm-dd hh:mm:ss"), "2024-03-02 17:45:00");
  clock.RefuseSetTime("The system did not allow the time to be set.");
  EXPECT_FALSE(clock.SetTimeOfDay(At(2024, 3, 2, 1, 2, 3), &error));
  EXPECT_EQ(error, "The system did not allow the time to be set.");
  ASSERT_EQ(clock.SetTimeRequests().size(), 1u);
  EXPECT_EQ(clock.SetTimeRequests()[0].hour, 17);
}

class RealClockSetTest : public platformtest::ScratchDirTest {};

// Run as an ordinary user, who may not set the clock, so that the
// machine's clock is never changed.
TEST_F(RealClockSetTest, SettingTheTimeIsRefusedWithASentence) {
  EXPECT_EQ(testsupport::AsOrdinaryUser([] {
              platform::RealClock clock;
              std::string error, wrong;
              if (clock.SetTimeOfDay(At(2024, 1, 15, 9, 30, 0), &error))
                return std::string("the clock was set");
              if (error != "Setting the time needs administrator rights.")
                wrong += "refused with: " + error + "; ";
              for (const DateTime& bad :
                   {At(2024, 1, 15, 24, 0, 0), At(2024, 1, 15, 9, 60, 0), At(2024, 1, 15, 9, 0, -1)}) {
                // Cleared so that a sentence left from the call before cannot pass for this one.
                // This user may not set the clock at all, so getting the range message shows that
                // the values are checked before the rights are reported.
                error.clear();
                if (clock.SetTimeOfDay(bad, &error) || error != "The time of day is not valid.")
                  wrong += "a bad time gave: " + error + "; ";
              }
              return wrong;
            }),
            "");
}

TEST(RealClockTest, SleepLastsItsFullLengthWhenASignalInterruptsIt) {
  struct sigaction handler {
  }, old{};
  // The handler does nothing but has to be there: by default SIGUSR1 ends the process.
  handler.sa_handler = [](int) {};
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = 0;  // no restart: the sleep sees EINTR
  ASSERT_EQ(sigaction(SIGUSR1, &handler, &old), 0);

  platform::RealClock clock;
  std::atomic<bool> done{false};
  // Taken on the test's own thread, since pthread_self inside the lambda would name the
  // interrupter.
  const pthread_t sleeper = pthread_self();
  std::thread interrupter([&] {
    // Signals come about 5 ms apart, up to 20 of them, so several fall within the 150 ms sleep.
    // done is read again after each pause to avoid signalling once the sleep is over.
    for (int i = 0; i < 20 && !done; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!done) pthread_kill(sleeper, SIGUSR1);
    }
  });
  const platform::Nanos start = clock.Monotonic();
  clock.Sleep(std::chrono::milliseconds(150));
  const platform::Nanos slept = clock.Monotonic() - start;
  done = true;
  // Join before the old handler returns; a signal arriving after that could end the test program.
  interrupter.join();
  sigaction(SIGUSR1, &old, nullptr);
  // Only the lower bound is checked, as a busy machine may wake the thread late.
  EXPECT_GE(slept, std::chrono::milliseconds(150));
}

}  // namespace
