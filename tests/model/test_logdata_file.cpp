// The call log as a file on the model alone: a call appended to a book's
// log (the header block first when the log is new, in the log's layout),
// read back line by line as the reports read it, and a log that cannot be
// written refused whole. No window, no terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "logdata/logfile.h"
#include "logdata/logline.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "unit/platform_fixture.h"

namespace {

logdata::CallInfo Call(const std::string& name, double seconds) {
  logdata::CallInfo call;
  call.book = 1;
  call.name = name;
  call.number = "555-0100";
  call.company = "Acme Corp";
  call.city = "Springfield";
  call.state = "IL";
  call.start.year = 2024;
  call.start.month = 3;
  call.start.day = 5;
  call.start.hour = 14;
  call.start.minute = 5;
  call.elapsed_seconds = seconds;
  call.logging = true;
  return call;
}

class CallLogFileTest : public platformtest::ScratchDirTest {};

TEST_F(CallLogFileTest, CallsAreAppendedUnderOneHeaderAndReadBack) {
  struct Case {
    const char* what;
    int book;
    bool extended;
    const char* file;
    std::size_t rule;  // width of the "=" rules
  } cases[] = {
      {"book 1, Normal", 1, false, "Telvox1.txt", 78},
      {"book 2, Extended", 2, true, "Telvox2.txt", 155},
      {"another book number is book 1's", 7, false, "Telvox1.txt", 78},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 2; ++i) {
      logdata::CallLogFile log(c.book, "Calls", c.extended);
      EXPECT_EQ(log.FileName(), c.file) << c.what;
      EXPECT_EQ(log.IsNew(), i == 0) << c.what;
      logdata::LineData line = logdata::LineDataOf(Call(i == 0 ? "Ann" : "Bob", 61 + 60 * i));
      line.purpose = c.extended ? "Quote" : "";
      log.Append(logdata::CallLine(line, c.extended));
      EXPECT_FALSE(log.IsNew()) << c.what;
    }
    const std::vector<std::string> lines = platform::ReadLines(c.file);
    ASSERT_EQ(lines.size(), 8u) << c.what;  // six header lines, two calls
    EXPECT_EQ(platform::RTrim(lines[0]).substr(lines[0].find_first_not_of(' ')), "Calls") << c.what;
    EXPECT_EQ(lines[2], std::string(c.rule, '=')) << c.what;
    EXPECT_EQ(logdata::LayoutOfHeading(lines[3]), c.extended ? 1 : 0) << c.what;
    logdata::ReadCall first, second;
    ASSERT_TRUE(logdata::ParseCallLine(lines[6], c.extended, &first)) << c.what << ": " << lines[6];
    ASSERT_TRUE(logdata::ParseCallLine(lines[7], c.extended, &second)) << c.what << ": " << lines[7];
    EXPECT_EQ(first.name, "Ann");
    EXPECT_EQ(second.name, "Bob");
    EXPECT_EQ(first.number, "555-0100");
    EXPECT_EQ(first.minutes, 2);
    EXPECT_EQ(second.minutes, 3);
    EXPECT_EQ(first.year, 2024);
    EXPECT_EQ(first.hour, 14);
    EXPECT_EQ(first.minute, 5);
    EXPECT_EQ(first.job_code, "");
    if (c.extended) {
      EXPECT_EQ(first.company, "Acme Corp");
      EXPECT_EQ(first.city, "Springfield");
      EXPECT_EQ(first.state, "IL");
      EXPECT_EQ(first.purpose, "Quote");
    }
    platform::DeleteFile(c.file);
  }
}

TEST_F(CallLogFileTest, AnEmptyLogThatExistsGetsNoHeader) {
  WriteBytes("Telvox1.txt", "");
  logdata::CallLogFile log(1, "Calls", false);
  EXPECT_FALSE(log.IsNew());
  log.Append("a line");
  EXPECT_EQ(ReadBytes("Telvox1.txt"), "a line\r\n");
}

TEST_F(CallLogFileTest, TheJobCodeAskedIsItsColumnAndReadsBack) {
  logdata::LineData line = logdata::LineDataOf(Call("Ann", 10));
  EXPECT_FALSE(line.job_code_asked);
  logdata::CallInfo wants = Call("Ann", 10);
  wants.job_code = true;
  line = logdata::LineDataOf(wants);
  ASSERT_TRUE(line.job_code_asked);
  line.job_code = "ACME";
  logdata::CallLogFile(1, "Calls", false).Append(logdata::CallLine(line, false));
  logdata::ReadCall read;
  ASSERT_TRUE(logdata::ParseCallLine(platform::ReadLines("Telvox1.txt").back(), false, &read));
  EXPECT_EQ(read.job_code, "ACME");
}

TEST_F(CallLogFileTest, ALogThatCannotBeWrittenIsRefusedAndLeftAsItWas) {
  ASSERT_EQ(mkdir("Telvox2.txt", 0755), 0);  // not a file that can be appended to
  logdata::CallLogFile log(2, "Calls", false);
  EXPECT_THROW(log.Append("a line"), platform::FileError);
  struct stat st {};
  ASSERT_EQ(stat("Telvox2.txt", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// The book's names are code-page text; a log is written in its own
// encoding: a new one as the locale has it, one that exists as it is (one
// of ASCII alone as a new one). A UTF-8 log's columns count characters.
TEST_F(CallLogFileTest, ALogIsWrittenInItsEncodingWithItsColumnsInCharacters) {
  const std::string old_code_page = "Calls of J\x81rgen\r\n";
  const std::string old_utf8 = "Calls of J\u00FCrgen\r\n";
  struct Case {
    const char* what;
    const char* locale;
    const std::string* existing;  // nullptr: no log yet
    platform::TextEncoding encoding;
  } cases[] = {
      {"new, UTF-8 locale", "C.UTF-8", nullptr, platform::TextEncoding::Utf8},
      {"new, C locale", "C", nullptr, platform::TextEncoding::CodePage},
      {"code page, UTF-8 locale", "C.UTF-8", &old_code_page, platform::TextEncoding::CodePage},
      {"UTF-8, C locale", "C", &old_utf8, platform::TextEncoding::Utf8},
  };
  Env("LC_ALL", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Env("LC_CTYPE", c.locale);
    if (c.existing) WriteBytes("Telvox1.txt", *c.existing);
    logdata::CallLogFile log(1, "Anrufe f\x81r Book 1", false);
    EXPECT_EQ(log.Encoding(), c.encoding);
    const std::string line = logdata::CallLine(logdata::LineDataOf(Call("J\x81rgen M\x81ller", 61)), false);
    log.Append(line);
    const std::string bytes = ReadBytes("Telvox1.txt");
    const std::vector<std::string> lines = platform::SplitLines(bytes);
    const bool utf8 = c.encoding == platform::TextEncoding::Utf8;
    EXPECT_EQ(platform::IsUtf8(bytes), utf8);
    EXPECT_EQ(lines.back(), utf8 ? platform::CodePageToUtf8(line) : line);
    if (!c.existing) {
      EXPECT_NE(lines[0].find(utf8 ? "Anrufe f\u00FCr Book 1" : "Anrufe f\x81r Book 1"), std::string::npos);
    }
    // As wide in characters as the code-page line, and read back whole.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < lines.back().size(); i += platform::Utf8Step(lines.back(), i)) ++characters;
    EXPECT_EQ(utf8 ? characters : lines.back().size(), 77u);
    logdata::ReadCall read;
    ASSERT_TRUE(logdata::ParseCallLine(lines.back(), false, &read, c.encoding));
    EXPECT_EQ(read.name, utf8 ? "J\u00FCrgen M\u00FCller" : "J\x81rgen M\x81ller");
    EXPECT_EQ(read.number, "555-0100");
    EXPECT_EQ(read.minutes, 2);
    platform::DeleteFile("Telvox1.txt");
  }
}

TEST_F(CallLogFileTest, AUtf8LineReadsByCharactersWhateverItHolds) {
  // Edited in the viewer: characters the code page lacks, a wide one in
  // the purpose.
  logdata::LineData d = logdata::LineDataOf(Call("Lodz", 10));
  d.purpose = "x";
  std::string line = platform::CodePageToUtf8(logdata::CallLine(d, true));
  line.replace(line.find("Lodz"), 4, "\u0141\u00F3d\u017A");
  line.replace(line.size() - 1, 1, "\u65E5\u672C \u2014 ok");
  logdata::ReadCall read;
  ASSERT_TRUE(logdata::ParseCallLine(line, true, &read, platform::TextEncoding::Utf8));
  EXPECT_EQ(read.name, "\u0141\u00F3d\u017A");
  EXPECT_EQ(read.city, "Springfield");
  EXPECT_EQ(read.purpose, "\u65E5\u672C \u2014 ok");
  // Read as code-page bytes, the columns are out of place.
  EXPECT_FALSE(logdata::ParseCallLine(line, true, &read));
}

}  // namespace
