// Requests to end the program, one after the other, as the real terminal's
// signal handler takes them: a repeat of the first within its grace is the
// same request; another kind, or one after the grace, ends the program
// (at once before the first was taken, at the next wait while it ends).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "forms/terminal_signals.h"
#include "support/case_name.h"

namespace {

using Action = forms::StopRequests::Action;

struct Step {
  int sig;      // 0: the event loop takes the pending request
  long at;      // seconds
  Action want;  // (not looked at for a take)
};

struct StopCase {
  const char* what;
  std::vector<Step> steps;
};

class StopRequestRules : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopRequestRules, EachRequestDoesWhatTheOnesBeforeItLeave) {
  forms::StopRequests stops;
  int n = 0;
  for (const Step& step : GetParam().steps) {
    ++n;
    if (step.sig == 0) {
      stops.Taken();
      continue;
    }
    EXPECT_EQ(static_cast<int>(stops.Request(step.sig, step.at)), static_cast<int>(step.want))
        << "step " << n;
  }
}

constexpr long kGrace = forms::StopRequests::kStopGraceSeconds;

INSTANTIATE_TEST_SUITE_P(
    Cases, StopRequestRules,
    ::testing::Values(
        StopCase{"a lone request is handed over", {{SIGTERM, 100, Action::kHandOver}}},
        StopCase{
            "SIGHUP twice at once is one request",
            {{SIGHUP, 100, Action::kHandOver}, {SIGHUP, 100, Action::kSame}, {SIGHUP, 101, Action::kSame}}},
        StopCase{"the same again after the grace, not yet taken: the program does not hear",
                 {{SIGHUP, 100, Action::kHandOver}, {SIGHUP, 100 + kGrace, Action::kEndNow}}},
        StopCase{"another kind before the first was taken ends it at once",
                 {{SIGHUP, 100, Action::kHandOver}, {SIGTERM, 100, Action::kEndNow}}},
        StopCase{"the same while ending, within the grace: the rescue goes on",
                 {{SIGHUP, 100, Action::kHandOver}, {0, 100, Action::kSame}, {SIGHUP, 100, Action::kSame}}},
        StopCase{"another kind while ending: at the next wait, then at once",
                 {{SIGTERM, 100, Action::kHandOver},
                  {0, 100, Action::kSame},
                  {SIGHUP, 101, Action::kEndAtNextWait},
                  {SIGHUP, 101, Action::kEndNow}}},
        StopCase{"the same while ending after the grace: at the next wait",
                 {{SIGHUP, 100, Action::kHandOver},
                  {0, 100, Action::kSame},
                  {SIGHUP, 100 + kGrace, Action::kEndAtNextWait}}}),
    testsupport::ByWhat());

}  // namespace
