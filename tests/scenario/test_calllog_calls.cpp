// Calls made through the main window and the lines they leave in the logs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "calllog_fixture.h"
#include "platform/datetime.h"
#include "support/unprivileged.h"

namespace {

using namespace calllogtest;

// Makes calls through the main window on a simulated clock and compares the log files they leave,
// column by column. A test writes the book, starts the program, chooses an entry, connects, lets
// time pass and stops; the log line is written after Stop, once the job code and purpose have been
// dealt with where they are asked for. Other tests cover calls that must leave no log, and a log
// that cannot be written, where the program offers another try and otherwise shows the details to
// note by hand. The headings here are shared by the tests of the normal and the extended layout.
const std::string kNormalHeadings =
    "Date      Time      Name                Number          Minutes  Job Code";
const std::string kExtendedHeadings =
    kNormalHeadings + "      Company                  City           State   Purpose";

// Gives a moment in January 2024. The weekday is worked out from the date so that the fields agree
// with each other.
platform::DateTime Wall(int day, int hour, int minute, int second = 0) {
  platform::DateTime t;
  t.year = 2024;
  t.month = 1;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.weekday = platform::WeekDay(2024, 1, day);
  return t;
}

class LoggedCalls : public CallLogScenario {};

TEST_F(LoggedCalls, ManualCallWritesHeaderAndNormalLine) {
  h.Clock().SetWallClock(Wall(15, 14, 4, 50));
  StartWith(Book1({{"John Smith", "555-1234", "Smith & Co", "Boston", "MA"}}));
  Choose(1, "J");
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "John Smith");
  h.AdvanceSeconds(10);
  DialAndConnect();  // just after 14:05:00
  h.AdvanceSeconds(119);
  Stop();
  EXPECT_EQ(h.Ctl("Phone", "CallStatus").Caption(), "No Call in Progress");

  const auto lines = LogLines("Telvox1.txt");
  ASSERT_EQ(lines.size(), 7u);
  // The title is centred over the 78-column rule: (78 - 20) / 2 = 29 blanks.
  EXPECT_EQ(lines[0], Blanks(29) + "Phone Log for Book 1");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], std::string(78, '='));
  EXPECT_EQ(lines[3], kNormalHeadings);
  EXPECT_EQ(lines[4], std::string(78, '='));
  EXPECT_EQ(lines[5], "");
  // Columns are fixed: date at 0, time at 10, name at 20, number at 40, minutes right-aligned in
  // 60 to 62, then two blanks and a job code of 12, which makes 77 characters. Minutes are the
  // whole minutes plus one, so 119 seconds give 1 + 1 = 2.
  EXPECT_EQ(lines[6], "01/15/24  02:05 PM  John Smith          555-1234              2" + Blanks(14));

  // A second call is appended below, without a second header.
  h.AdvanceSeconds(5);
  // The first call began just after 14:05:00; 119 and 5 seconds later it is past 14:07:04, hence
  // 02:07 PM. Exactly 120 seconds already count as 3 minutes.
  DialAndConnect();
  h.AdvanceSeconds(120);
  Stop();
  const auto more = LogLines("Telvox1.txt");
  ASSERT_EQ(more.size(), 8u);
  EXPECT_EQ(more[7].substr(0, 20), "01/15/24  02:07 PM  ");
  EXPECT_EQ(more[7].substr(60, 3), "  3");
}

TEST_F(LoggedCalls, ExtendedCallAsksJobCodeThenPurpose) {
  h.Dir().Write("DialJbCd.Dat", JobCodeFile({"ACME", "BETA"}));
  Entry e{"Bartholomew Fitzgerald", "1-800-555-0199", "International Business Consolidated",
          "Springfield Heights", "Illinois"};
  e.job_code = true;
  h.Clock().SetWallClock(Wall(15, 11, 59, 58));
  // With this mode the log of book 1 gets the extended layout, which is also what makes the
  // program ask for a purpose.
  StartWith(Book1({e}, /*log_modes=*/2));
  Choose(1, "B");
  h.AdvanceSeconds(3);
  DialAndConnect();  // just after noon
  h.AdvanceSeconds(30);
  Stop();
  // First the job code, in a picker of its own.
  ASSERT_EQ(ActiveName(), "JobCodeList");
  EXPECT_TRUE(h.ScreenHas("Job Codes"));
  // Nothing may be written before both questions are answered, so the file is looked for after
  // each step.
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
  h.Type("B");
  h.Enter();
  // Then the purpose.
  EXPECT_TRUE(h.ScreenHas("Enter purpose of call"));
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
  h.Type("Quote for parts");
  h.Enter();

  const auto lines = LogLines("Telvox1.txt");
  ASSERT_EQ(lines.size(), 7u);
  // The rule is 155 wide here, and (155 - 20) / 2 = 67.5 comes out as 68 blanks.
  EXPECT_EQ(lines[0], Blanks(68) + "Phone Log for Book 1");
  EXPECT_EQ(lines[2], std::string(155, '='));
  EXPECT_EQ(lines[3], kExtendedHeadings);
  EXPECT_EQ(lines[4], std::string(155, '='));
  // Values too long for their column are cut, not wrapped: the name to 18 characters, the company
  // to 23, the city to 15 and the state to 2. Three seconds after 11:59:58 it is noon, written as
  // 12:00 PM.
  EXPECT_EQ(lines[6],
            "01/15/24  12:00 PM  Bartholomew Fitzge  1-800-555-0199        1  BETA        "
            "  International Business   Springfield Hei  Il    Quote for parts");
}

TEST_F(LoggedCalls, BookTwoLogWithOddTitleAndCancelledPurpose) {
  h.Dir().Write("DialLst2.Dat", Book2({{"Zed", "42", "", "", ""}}));
  h.Clock().SetWallClock(Wall(15, 0, 0, 30));
  // The titles of both logs are given with book 1, even though the call is made from book 2. This
  // mode makes the log of book 2 the extended one.
  StartWith(Book1({}, /*log_modes=*/1, "Phone Log for Book 1", "Calls of the Book Two"));
  Choose(2, "Z");
  DialAndConnect();  // 00:00 in the night
  h.AdvanceSeconds(10);
  Stop();
  EXPECT_TRUE(h.ScreenHas("Enter purpose of call"));
  // Escape drops only the purpose. The call is still logged, with nothing after the state column.
  h.Esc();
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
  const auto lines = LogLines("Telvox2.txt");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], Blanks(67) + "Calls of the Book Two");  // (155 - 21) / 2
  EXPECT_EQ(lines[6], "01/15/24  12:00 AM  Zed                 42                    1" + Blanks(14) +
                          Blanks(2) + Blanks(23) + Blanks(2) + Blanks(15) + Blanks(2) + Blanks(2) +
                          Blanks(4));
}

TEST_F(LoggedCalls, CallAcrossMidnightAndLongerThanADay) {
  h.Clock().SetWallClock(Wall(15, 23, 49, 58));
  testsupport::BookSettings settings;
  settings.screen_saver = "10";  // the screen saver off: the hours go by without a key
  StartWith(testsupport::Book1File(settings, BookEntries({{"Night Owl", "999", "", "", ""}})));
  Choose(1, "N");
  h.AdvanceSeconds(5);
  DialAndConnect();  // just after 23:50 on the 15th
  h.AdvanceSeconds(1800);
  Stop();
  auto lines = LogLines("Telvox1.txt");
  ASSERT_EQ(lines.size(), 7u);
  // The date the call started, its time, and the minutes across midnight.
  EXPECT_EQ(lines[6].substr(0, 20), "01/15/24  11:50 PM  ");
  // The call runs from about 23:50 to 00:20. 1800 seconds are 30 whole minutes, plus one.
  EXPECT_EQ(lines[6].substr(60, 3), " 31");

  // 25 hours: the day counts, and four digits are written whole.
  DialAndConnect();
  // The clock jumps 25 hours at once, and one more second then passes through the harness. 90001
  // seconds are 1500 whole minutes, so 1501 is expected.
  h.Clock().Advance(std::chrono::seconds(25 * 3600));
  h.AdvanceSeconds(1);
  Stop();
  lines = LogLines("Telvox1.txt");
  ASSERT_EQ(lines.size(), 8u);
  // The fourth digit pushes the rest of the line one place to the right instead of being cut, so
  // this line has 78 characters.
  EXPECT_EQ(lines[7].substr(60), "1501" + Blanks(14));
}

TEST_F(LoggedCalls, TimerOnlyAndTypedNumbersAreNotLogged) {
  StartWith(Book1({{"John Smith", "555-1234", "", "", ""}}));
  // A number typed without an entry.
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("5551234");
  DialAndConnect();
  h.AdvanceSeconds(65);
  Stop();
  // An entry with logging on, but timed with Start only.
  Choose(1, "J");
  // Key 15 is Start and key 16 is Stop. Start runs the timer without dialing, and only a dialed
  // call of an entry is logged.
  h.ClickControl("Phone", "DialKey", 15);
  h.AdvanceSeconds(65);
  Stop();
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
  EXPECT_FALSE(h.Dir().Exists("Telvox2.txt"));
}

TEST_F(LoggedCalls, EntryWithLoggingOffIsNotLogged) {
  Entry e{"Quiet One", "123", "", "", ""};
  e.logging = false;
  StartWith(Book1({e}));
  Choose(1, "Q");
  DialAndConnect();
  h.AdvanceSeconds(5);
  Stop();
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
}

TEST_F(LoggedCalls, UnwritableLogOffersRetryThenWrites) {
  StartWith(Book1({{"John Smith", "555-1234", "", "", ""}}));
  // A directory in the log's place: the log cannot be written.
  std::filesystem::create_directory(h.Dir().Path() + "/Telvox1.txt");
  Choose(1, "J");
  DialAndConnect();
  h.AdvanceSeconds(61);
  Stop();
  ASSERT_TRUE(h.Running());
  EXPECT_TRUE(MessageHas("The call could not be written to Telvox1.txt.\r"));
  EXPECT_TRUE(MessageHas("Try again?"));
  // The user makes room and tries again: header and line are written.
  std::filesystem::remove(h.Dir().Path() + "/Telvox1.txt");
  h.Enter();  // Yes
  const auto lines = LogLines("Telvox1.txt");
  // Six header lines and one call line: the failed first attempt has added nothing of its own.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], Blanks(29) + "Phone Log for Book 1");
  EXPECT_EQ(lines[6].substr(20, 10), "John Smith");
  EXPECT_EQ(lines[6].substr(60, 3), "  2");
  EXPECT_EQ(h.Ctl("Phone", "CallStatus").Caption(), "No Call in Progress");
}

// A FIFO or a device in the log's place is no log: the append refuses it
// without waiting on it, the clock goes on, the question comes, and a
// request to end the program is acted on.
TEST_F(LoggedCalls, ALogThatIsNoRegularFileIsRefusedWithoutHoldingTheProgram) {
  // Each case puts its object where the log belongs. Opening a FIFO for writing can wait for a
  // reader, and /dev/zero accepts and drops whatever is written, so without a check the program
  // could hang or lose the line unnoticed.
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
      {"/dev/zero", [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
  };
  for (const Case& c : cases) {
    // Each case needs a program of its own because the signal at the end of the loop body ends it.
    testsupport::Harness run;
    run.Dir().Write("DialLst1.Dat", Book1({{"John Smith", "555-1234", "", "", ""}}));
    c.make(run.Dir().Path() + "/Telvox1.txt");
    run.StartTelvox();
    TimeACall(run, "J", 61);
    run.ClickControl("Phone", "DialKey", 16);  // Stop
    ASSERT_TRUE(run.Running()) << c.what;
    forms::Form* top = run.ActiveForm();
    ASSERT_TRUE(top && top->Name() == "MymsgboxForm") << c.what;
    EXPECT_EQ(run.Ctl("MymsgboxForm", "Label1").Caption(),
              "The call could not be written to Telvox1.txt.\rCannot write to file Telvox1.txt: it is not a "
              "regular file.\r\rTry again?")
        << c.what;
    // The clock is read while the question is still open; two seconds later the display must have
    // moved on.
    const std::string time = run.Ctl("Phone", "TimeWindow").Caption();
    run.AdvanceSeconds(2);
    EXPECT_NE(run.Ctl("Phone", "TimeWindow").Caption(), time) << c.what << ": the clock stopped";
    run.Signal(SIGTERM);
    EXPECT_FALSE(run.Running()) << c.what;
    // 143 is 128 + 15, the usual exit status for an end by SIGTERM.
    EXPECT_EQ(run.ExitStatus(), 143) << c.what;
  }
}

// The log under a file-size limit (in a child; SIGXFSZ as the program has
// it): a full disk is said, nothing is left of the failed write, and once
// there is room the log is made whole, its header block first.
TEST_F(LoggedCalls, ALogUnderAFileSizeLimitIsAFullDisk) {
  // The limit holds for a whole process, so it is set in a child. Problems are gathered as text
  // and handed back, because checks that fail in the child would not be counted in the parent.
  const std::string problems = testsupport::InChild([]() -> std::string {
    std::string out;
    auto check = [&out](bool ok, const std::string& what) {
      if (!ok) out += what + "; ";
    };
    testsupport::Harness c;
    c.Dir().Write("DialLst1.Dat", Book1({{"John Smith", "555-1234", "", "", ""}}));
    c.StartTelvox();
    if (!testsupport::LimitFileSize(300)) return "no file size limit";
    TimeACall(c, "J", 61);
    c.ClickControl("Phone", "DialKey", 16);  // Stop
    const std::string message = c.Ctl("MymsgboxForm", "Label1").Caption();
    check(message ==
              "The call could not be written to Telvox1.txt.\rCannot write to file Telvox1.txt: No space "
              "left on device.\r\rTry again?",
          "message [" + message + "]");
    check(!c.Dir().Exists("Telvox1.txt"), "a log was left");
    // The limit has to go before Yes is pressed, or the second attempt would fail like the first.
    if (!testsupport::LimitFileSize(RLIM_INFINITY)) return out + "the limit stays";
    c.Enter();  // Yes
    const std::string log = c.Dir().Read("Telvox1.txt");
    check(log.rfind(std::string(29, ' ') + "Phone Log for Book 1\r\n", 0) == 0, "no header block: " + log);
    check(c.Running(), "the program ended");
    return out;
  });
  EXPECT_EQ(problems, "");
}

TEST_F(LoggedCalls, GivingUpShowsTheLineToNoteByHand) {
  Entry e{"John Smith", "555-1234", "", "", ""};
  e.job_code = true;
  h.Dir().Write("DialJbCd.Dat", JobCodeFile({"ACME"}));
  StartWith(Book1({e}));
  std::filesystem::create_directory(h.Dir().Path() + "/Telvox1.txt");
  Choose(1, "J");
  DialAndConnect();
  h.AdvanceSeconds(61);
  Stop();
  h.Type("A");
  h.Enter();  // ACME
  EXPECT_TRUE(MessageHas("Try again?"));
  h.Esc();  // give up
  // The note carries what the log line would have held, including the job code picked before the
  // write failed. 61 seconds are 2 minutes.
  EXPECT_EQ(Message(),
            "The call was not logged. Please note it by hand:\r\r"
            "Date: 01/15/24   Time: 09:00 AM\rName: John Smith\rNumber: 555-1234\r"
            "Minutes: 2\rJob Code: ACME");
  h.Enter();
  ASSERT_TRUE(h.Running());
  EXPECT_EQ(h.Ctl("Phone", "CallStatus").Caption(), "No Call in Progress");
  EXPECT_TRUE(std::filesystem::is_directory(h.Dir().Path() + "/Telvox1.txt"));
}

TEST_F(LoggedCalls, PrevNextStillWalkTheBookAfterAJobCodePick) {
  h.Dir().Write("DialJbCd.Dat", JobCodeFile({"ACME", "BETA"}));
  Entry smith{"Smith", "1", "", "", ""}, adams{"Adams", "2", "", "", ""}, brown{"Brown", "3", "", "", ""};
  brown.job_code = true;
  // Sorted, the book runs Adams, Brown, Smith. Picking a job code from a list in between must not
  // replace the one that Prev and Next walk through.
  StartWith(Book1({smith, adams, brown}));
  Choose(1, "B");
  ASSERT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "Brown");
  DialAndConnect();
  h.AdvanceSeconds(5);
  Stop();
  ASSERT_EQ(ActiveName(), "JobCodeList");
  h.Type("A");
  h.Enter();
  ASSERT_EQ(LogLines("Telvox1.txt").size(), 7u);
  EXPECT_EQ(LogLines("Telvox1.txt")[6].substr(63), "  ACME        ");

  h.ClickControl("Phone", "NextNameBut");
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "Smith");
  h.ClickControl("Phone", "PrevNameBut");
  h.ClickControl("Phone", "PrevNameBut");
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "Adams");
  EXPECT_FALSE(h.ScreenHas("End of List"));
}

TEST_F(LoggedCalls, NoJobCodesStillLogsTheCall) {
  Entry e{"John Smith", "555-1234", "", "", ""};
  e.job_code = true;
  StartWith(Book1({e}));
  Choose(1, "J");
  DialAndConnect();
  h.AdvanceSeconds(5);
  Stop();
  EXPECT_TRUE(MessageHas("There are no records in the Job Code file."));
  // Once the message is dismissed the call is logged with an empty job code column, and no job
  // code file is created.
  h.Enter();
  const auto lines = LogLines("Telvox1.txt");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6].substr(63), Blanks(14));
  EXPECT_FALSE(h.Dir().Exists("DialJbCd.Dat"));
}

}  // namespace
