// The call report on fixture logs of both layouts with known totals, a
// log with damaged lines, and reading call lines back as the call log
// writes them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "booktool/cli.h"
#include "logdata/logline.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/fake_clock.h"
#include "unit/platform_fixture.h"

namespace {

const std::string kFixtures = std::string(TELVOX_SOURCE_DATA_DIR) + "/../tests/fixtures/booktool/";

// Tool fills this by position, so status, out and err have to stay in this order.
struct Result {
  int status;
  std::string out, err;
};

// Runs the command inside the test process, so status, report and messages can be checked apart.
// The arguments start at the command word, with no program name before it: an empty list means "no
// command given".
Result Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = booktool::Run(args, out, err);
  return {status, out.str(), err.str()};
}

// A call of two minutes to Jane, on 5 March 2024 at 2:05 PM.
logdata::LineData JaneCall() {
  logdata::LineData d;
  d.start = testsupport::At(2024, 3, 5, 14, 5);
  d.name = "Jane";
  d.number = "555";
  d.elapsed_seconds = 119;
  return d;
}

class BookToolReport : public platformtest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    Env("TELVOX_DIR", dir_.c_str());  // the scratch directory holds no book
    // These copies carry the names that --log 1 and --log 2 look for. A test that needs other
    // content overwrites them and leaves the fixtures alone.
    WriteBytes("Telvox1.txt", ReadBytes(kFixtures + "log_normal.txt"));
    WriteBytes("Telvox2.txt", ReadBytes(kFixtures + "log_extended.txt"));
  }
};

TEST_F(BookToolReport, NormalLogPerJobCodeWithTotals) {
  // Without --by the calls are grouped by job code. The rows add up to the total: 1 + 22 + 1045 =
  // 1068 minutes.
  const Result all = Tool({"report", "--log", "1"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("Job Code         Calls    Minutes\n"
                         "(no job code)        1          1\n"
                         "ACME                 3         22\n"
                         "BETA                 2       1045\n"
                         "---------------------------------\n"
                         "Total                6       1068\n"),
            std::string::npos)
      << all.out;
  // Last month as CSV: the days at both ends count.
  const Result march = Tool({"report", "--log", "1", "--from", "2024-03-01", "--to", "2024-03-31", "--csv"});
  EXPECT_EQ(march.status, 0);
  // Against the full report ACME loses one call of 22 - 19 = 3 minutes and BETA one of 1045 - 45 =
  // 1000, which leaves 1 + 19 + 45 = 65.
  EXPECT_EQ(march.out,
            "Job Code,Calls,Minutes\r\n(no job code),1,1\r\nACME,2,19\r\nBETA,1,45\r\nTotal,4,65\r\n");
  // With --to alone the start is open, so the 3-minute call of February is back, and the calls of
  // 1 March itself still count: 3 + 13 = 16.
  EXPECT_EQ(Tool({"report", "--log", "1", "--by", "day", "--csv", "--to", "2024-03-01"}).out,
            "Day,Calls,Minutes\r\n2024-02-27,1,3\r\n2024-03-01,2,13\r\nTotal,3,16\r\n");
}

TEST_F(BookToolReport, ExtendedLogPerContactAsJson) {
  const Result r = Tool({"report", "--log", "2", "--by", "name", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"layout\": \"Extended\""), std::string::npos) << r.out;
  // One string for the whole object pins the order of the fields and the escaping of the quotes
  // inside the purpose. An empty job code is written as "" and not left out.
  EXPECT_NE(
      r.out.find(
          "{\"date\": \"2024-01-02\", \"time\": \"17:00\", \"name\": \"Frank Dawson\", \"number\": "
          "\"+1-919-676-9515\", \"minutes\": 2, \"job_code\": \"\", \"company\": \"Lotus Development "
          "Corp\", \"city\": \"Raleigh\", \"state\": \"NC\", \"purpose\": \"Follow-up, \\\"urgent\\\"\"}"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("{\"key\": \"Frank Dawson\", \"calls\": 2, \"minutes\": 7},\n"
                       "    {\"key\": \"Tim Howes\", \"calls\": 1, \"minutes\": 20}"),
            std::string::npos);
  EXPECT_NE(r.out.find("\"total\": {\"calls\": 3, \"minutes\": 27}"), std::string::npos);
}

TEST_F(BookToolReport, DamagedLinesAreCountedAndNotGuessed) {
  WriteBytes("Telvox1.txt", ReadBytes(kFixtures + "log_damaged.txt"));
  const Result r = Tool({"report", "--log", "1", "--csv"});
  // A report is still printed, but the status shows that its sums leave something out.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Job Code,Calls,Minutes\r\nACME,2,10\r\nTotal,2,10\r\n");
  EXPECT_EQ(r.err, "4 lines of " + dir_ +
                       "/Telvox1.txt could not be read and are not counted: lines 8, 9, 10, 12.\n");
}

// Minutes no call can have (more than seven digits: 19 years) mark a
// damaged line: it is not counted, and the sum cannot run over.
TEST_F(BookToolReport, AbsurdMinutesAreDamagedLinesNotNumbersToAdd) {
  const logdata::LineData d = JaneCall();
  const std::string good = logdata::NormalLine(d);
  std::string log;
  for (const char* minutes : {"999999999999999", "99999999"}) {
    std::string bad = good;
    // The minutes of a Normal line begin at offset 60 and are three wide. A longer number pushes
    // the rest of the line to the right, so the reader has to cope with a wider column before it
    // can judge the digits.
    bad.replace(60, 3, minutes);
    // Enough lines to overflow a sum if they were added: 5000 times 99999999 is 499,999,995,000,
    // far past 32 bits.
    for (int i = 0; i < 5000; ++i) log += bad + "\r\n";
  }
  log += good + "\r\n";
  WriteBytes("Telvox1.txt", log);
  const Result r = Tool({"report", "--log", "1", "--csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Job Code,Calls,Minutes\r\n(no job code),1,2\r\nTotal,1,2\r\n");
  EXPECT_NE(r.err.find("10000 lines of " + dir_ + "/Telvox1.txt could not be read"), std::string::npos) << r.err;
  // Seven digits are read.
  std::string long_call = good;
  long_call.replace(60, 3, "9999999");
  WriteBytes("Telvox1.txt", long_call + "\r\n");
  EXPECT_EQ(Tool({"report", "--log", "1", "--csv"}).out,
            "Job Code,Calls,Minutes\r\n(no job code),1,9999999\r\nTotal,1,9999999\r\n");
}

// Without its header block a log is still read: each line's own length
// tells Normal from Extended.
TEST_F(BookToolReport, ALogWithoutItsHeaderTellsEachLineByItsLength) {
  logdata::LineData d = JaneCall();
  d.company = "Acme";
  d.purpose = "A purpose";
  // The Normal lines have no room for company and purpose, so finding both below proves that the
  // middle line was read in its own layout.
  WriteBytes("Telvox1.txt", logdata::NormalLine(d) + "\r\n" + logdata::ExtendedLine(d) + "\r\n" +
                                logdata::NormalLine(d) + "\r\n");
  const Result r = Tool({"report", "--log", "1", "--json"});
  // The missing header is a notice on the error stream and not a failure, unlike damaged lines,
  // which give status 1.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"total\": {\"calls\": 3, \"minutes\": 6}"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"company\": \"Acme\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"purpose\": \"A purpose\""), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("has no header block; each line is read in the layout its length shows."),
            std::string::npos)
      << r.err;
}

// A log in either encoding is read, and its names come out as UTF-8: a
// code-page log's and a UTF-8 log's (whose columns count characters,
// without a header block too).
TEST_F(BookToolReport, CodePageAndUtf8LogsReadAlike) {
  logdata::LineData d = JaneCall();
  d.name = "J\x81rgen M\x81ller";
  d.company = "Caf\x82 \x94";
  // Split in two because a hex escape takes in all hex digits that follow: \xE1 and the e in one
  // literal would be read as \xE1e.
  d.purpose =
      "Gr\x81\xE1"
      "e";
  const std::string title = "Anrufe f\x81r Buch 1";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "code page");
    // Converts after the columns are laid out, so the padding counts characters: the name has 13
    // of them but 15 bytes in UTF-8, and the columns behind it start at later bytes.
    const auto in_log = [utf8](const std::string& text) {
      return utf8 ? platform::CodePageToUtf8(text) : text;
    };
    WriteBytes("Telvox1.txt", in_log(logdata::HeaderBlock(title, true) + logdata::ExtendedLine(d) + "\r\n"));
    WriteBytes("Telvox2.txt", in_log(logdata::NormalLine(d) + "\r\n" + logdata::ExtendedLine(d) + "\r\n"));
    const Result one = Tool({"report", "--log", "1", "--by", "name", "--json"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("\"title\": \"Anrufe f\u00FCr Buch 1\""), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("\"name\": \"J\u00FCrgen M\u00FCller\""), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("\"company\": \"Caf\u00E9 \u00F6\""), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("\"purpose\": \"Gr\u00FC\u00DFe\""), std::string::npos) << one.out;
    const Result two = Tool({"report", "--log", "2", "--by", "name", "--csv"});
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.out, "Name,Calls,Minutes\r\nJ\u00FCrgen M\u00FCller,2,4\r\nTotal,2,4\r\n");
  }
}

TEST_F(BookToolReport, BadCommandLinesAndMissingLogs) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 is for a command line that makes no sense, 1 for a well-formed one whose log is not
  // there. 2024-02-30 has the right shape but is no day of the calendar, so checking the form
  // alone is not enough.
  const std::vector<Case> cases = {
      {{"report", "--log", "1", "--from", "2024-03-02", "--to", "2024-03-01"}, 2, "--from is after --to"},
      {{"report", "--log", "1", "--from", "2024-02-30"},
       2,
       "\"2024-02-30\" is not a date of the form YYYY-MM-DD"},
      {{"report", "--log", "1", "--by", "week"}, 2, "--by must be jobcode, name or day."},
      {{"report", "--log", "1", "--csv", "--json"}, 2, "choose --csv or --json"},
      {{"report"}, 2, "--log must be 1 or 2."},
      {{"report", "--log", "2", "--dir", "nowhere"},
       1,
       "There is no call log of book 2: " + dir_ + "/nowhere/Telvox2.txt"},
      {{"frobnicate"}, 2, "unknown command \"frobnicate\"."},
      {{}, 2, "no command given."},
  };
  for (const Case& c : cases) {
    const Result r = Tool(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Tool({"--version"}).out, "telvox-books 2.12\n");
  EXPECT_NE(Tool({"--help"}).out.find("Usage: telvox-books COMMAND"), std::string::npos);
}

TEST(CallLogRead, ReadsBackWhatTheLogWrites) {
  logdata::LineData d;
  d.start = testsupport::At(2024, 3, 5, 14, 5);
  d.name = "A name longer than eighteen";
  d.number = "555-7777";
  d.elapsed_seconds = 119;
  d.job_code_asked = true;
  d.job_code = " ACME";
  d.company = "Acme";
  d.city = "Springfield";
  d.state = "IL";
  d.purpose = "Quote";
  // Both agree with whole minutes plus one: 119 / 60 gives 1, so 2, and 60000 / 60 gives 1000, so
  // 1001.
  for (double seconds : {119.0, 60000.0}) {  // 2 minutes, and 1001 (a wider column)
    d.elapsed_seconds = seconds;
    for (bool extended : {false, true}) {
      logdata::ReadCall c;
      ASSERT_TRUE(logdata::ParseCallLine(logdata::CallLine(d, extended), extended, &c)) << extended;
      EXPECT_EQ(c.year * 10000 + c.month * 100 + c.day, 20240305);
      EXPECT_EQ(c.hour * 100 + c.minute, 1405);
      // Eighteen characters of the name are kept, while the leading blank of the job code
      // survives.
      EXPECT_EQ(c.name, "A name longer than");
      EXPECT_EQ(c.number, "555-7777");
      EXPECT_EQ(c.minutes, seconds < 200 ? 2 : 1001);
      EXPECT_EQ(c.job_code, " ACME");
      EXPECT_EQ(c.purpose, extended ? "Quote" : "");
      EXPECT_EQ(c.city, extended ? "Springfield" : "");
    }
  }
  logdata::ReadCall c;
  // d still holds the 60000 seconds of the loop's last turn, so this line has four-digit minutes.
  const std::string normal = logdata::NormalLine(d);
  EXPECT_TRUE(logdata::ParseCallLine(platform::RTrim(normal.substr(0, 70)), false, &c));  // blanks taken off
  // Cut off before the minutes at offset 60, the line no longer holds a call.
  EXPECT_FALSE(logdata::ParseCallLine(normal.substr(0, 50), false, &c));
  EXPECT_FALSE(logdata::ParseCallLine(logdata::ExtendedLine(d), false, &c));
  // The heading is the fourth line of the header block; 1 means Extended, 0 Normal and -1 neither.
  EXPECT_EQ(logdata::LayoutOfHeading(logdata::HeaderLines("T", true)[3]), 1);
  EXPECT_EQ(logdata::LayoutOfHeading(logdata::HeaderLines("T", false)[3]), 0);
  EXPECT_EQ(logdata::LayoutOfHeading("Date"), -1);
}

}  // namespace
