// telvox-books import, export and find on real files in a scratch
// directory: the cards and CSV files of phones and mail programs, book 1's
// settings records, round trips through the tool, the lock of a running
// Telvox, and bad input that must leave the books as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "books/bookfile.h"
#include "booktool/cli.h"
#include "platform/instance.h"
#include "support/book_builder.h"
#include "unit/platform_fixture.h"

namespace {

const std::string kFixtures = std::string(TELVOX_SOURCE_DATA_DIR) + "/../tests/fixtures/booktool/";

struct Result {
  int status;
  std::string out, err;
};

Result Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = booktool::Run(args, out, err);
  return {status, out.str(), err.str()};
}

books::Record RecordOf(const std::string& file, int k) {
  return books::Record(
      file.substr(static_cast<std::size_t>(k - 1) * books::kRecordLength, books::kRecordLength));
}

bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

// The scratch directory is the data directory, named as TELVOX_DIR names
// it (an empty directory would not be taken otherwise).
class BookToolImport : public platformtest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    Env("TELVOX_DIR", dir_.c_str());
  }
  std::string Book(int n) { return ReadBytes(books::BookFileName(n)); }
};

TEST_F(BookToolImport, CardsOfPhonesAndMailProgramsBecomeEntriesOfBook2) {
  const Result r = Tool({"import", "--book", "2", kFixtures + "rfc6350.vcf", kFixtures + "rfc2426.vcf",
                         kFixtures + "phone21.vcf", kFixtures + "mailprog.vcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string book = Book(2);
  ASSERT_EQ(book.size(), 6u * books::kRecordLength);
  struct Want {
    std::string name, number, fax, city, street;
  };
  const std::vector<Want> want = {
      {"Simon Perreault", "+1-418-656-9254", "", "Quebec", "2875 Laurier, Suite D2-63"},
      {"Frank Dawson", "+1-919-676-9515", "+1-919-676-9564", "Raleigh", "6544 Battleford Drive"},
      {"Tim Howes", "+1-415-937-3419", "+1-415-528-4164", "Mountain View", "501 E. Middlefield Rd."},
      {"J\x94rg M\x81ller", "+49 170 1234567", "+49 30 999888", "Berlin",
       "Gro\xE1"
       "e Stra\xE1"
       "e 1, Hinterhau"},
      {"Ren\x82"
       "e Dupont",
       "01 23 45 67 89", "", "", ""},
      {"Dr. Mary Ann O'Neil", "555-0100", "", "Springfield", "12 Elm Street, Apt 4"},
  };
  for (int k = 1; k <= 6; ++k) {
    const books::Record rec = RecordOf(book, k);
    const Want& w = want[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(rec.Get(books::kName), w.name) << k;
    EXPECT_EQ(rec.Get(books::kNumber), w.number) << k;
    EXPECT_EQ(rec.Get(books::kFax), w.fax) << k;
    EXPECT_EQ(rec.Get(books::kCity), w.city) << k;
    EXPECT_EQ(rec.Get(books::kStreet), w.street) << k;
    EXPECT_EQ(rec.GetInt(books::kRecNumOffset), k);
  }
  EXPECT_EQ(RecordOf(book, 6).Get(books::kCompany), "Smith, Jones & Partners, Accounts");
  EXPECT_EQ(RecordOf(book, 4).Get(books::kRemarks), "Kollege aus dem Chor");
  // What did not fit or was left out is told.
  EXPECT_NE(r.out.find("\"Simon Perreault\": Number \"+1-418-262-6501\" (work,cell,video,text) left out."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"Frank Dawson\": CServe cut to 12 characters: \"Frank_Dawson\"."),
            std::string::npos);
  EXPECT_NE(
      r.out.find("Imported 6 entries into book 2 (" + dir_ + "/DialLst2.Dat, created), records 1 to 6."),
      std::string::npos)
      << r.out;

  // The same files again: every entry is there already.
  const Result again = Tool({"import", "--book", "2", kFixtures + "rfc2426.vcf", kFixtures + "mailprog.vcf"});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("\"Tim Howes\" (+1-415-937-3419) is already in book 2: skipped."),
            std::string::npos);
  EXPECT_NE(again.out.find("Imported 0 entries into book 2 (" + dir_ +
                           "/DialLst2.Dat); 3 skipped as already there."),
            std::string::npos)
      << again.out;
  EXPECT_EQ(Book(2), book);
}

TEST_F(BookToolImport, CsvExportsOfMailProgramsAreRecognised) {
  struct Case {
    std::string file, kind, name, number, fax, city, company;
  };
  const std::vector<Case> cases = {
      {"outlook.csv", "Outlook", "Ann Baker", "+44 113 496 0000", "+44 113 496 0001", "Leeds",
       "Baker & Sons"},
      {"google.csv", "Google", "Carlos Ruiz", "+34 600 000 001", "+34 91 000 0002", "Madrid", ""},
      {"thunderbird.csv", "Thunderbird", "Dana Lee", "555-0142", "555-0143", "Portland", "Lee Design"},
      {"quoted_breaks.csv", "generic", "Eve Adams", "555-0155", "", "", ""},
  };
  int k = 0;
  for (const Case& c : cases) {
    const Result r = Tool({"import", "--book", "2", kFixtures + c.file});
    ASSERT_EQ(r.status, 0) << c.file << ": " << r.err;
    EXPECT_NE(r.out.find("columns read as " + c.kind + " columns"), std::string::npos) << r.out;
    const books::Record rec = RecordOf(Book(2), ++k);
    EXPECT_EQ(rec.Get(books::kName), c.name);
    EXPECT_EQ(rec.Get(books::kNumber), c.number);
    EXPECT_EQ(rec.Get(books::kFax), c.fax);
    EXPECT_EQ(rec.Get(books::kCity), c.city);
    EXPECT_EQ(rec.Get(books::kCompany), c.company);
  }
  EXPECT_EQ(RecordOf(Book(2), 2).Get(books::kCountry),
            "Espa\xA4"
            "a");
  EXPECT_EQ(RecordOf(Book(2), 3).Get(books::kStreet), "77 Harbor Rd, Suite 2");
  EXPECT_EQ(RecordOf(Book(2), 4).Get(books::kRemarks), "first line, second line");
}

TEST_F(BookToolImport, Book1KeepsItsSettingsRecordsAndNumbersNewEntries) {
  // A new book 1 gets the settings records the program writes itself.
  EXPECT_EQ(books::NewSettingsRecords(), testsupport::SettingsRecords());
  ASSERT_EQ(Tool({"import", "--book", "1", kFixtures + "rfc2426.vcf"}).status, 0);
  EXPECT_EQ(Book(1).substr(0, 618), testsupport::SettingsRecords());
  EXPECT_EQ(RecordOf(Book(1), 3).GetInt(books::kRecNumOffset), 3);

  // An existing book with settings of its own, whose last record is a
  // vacant one numbered 0: the new entry takes its place.
  testsupport::BookSettings settings;
  settings.port = "COM2:";
  settings.log_modes = 3;
  const std::string settings_bytes = testsupport::SettingsRecords(settings);
  WriteBytes(books::BookFileName(1),
             testsupport::Book1File(settings, {{"Old Entry", "555-1"}}) + books::Record().Bytes());
  ASSERT_EQ(Tool({"import", "--book", "1", kFixtures + "rfc6350.vcf"}).status, 0);
  const std::string book = Book(1);
  EXPECT_EQ(book.size(), 4u * books::kRecordLength);
  EXPECT_EQ(book.substr(0, 618), settings_bytes);
  EXPECT_EQ(RecordOf(book, 3).Get(books::kName), "Old Entry");
  EXPECT_EQ(RecordOf(book, 4).Get(books::kName), "Simon Perreault");
  EXPECT_EQ(RecordOf(book, 4).GetInt(books::kRecNumOffset), 4);
}

TEST_F(BookToolImport, RoundTripsThroughTheToolKeepEveryField) {
  books::Record rec;
  rec.Set(books::kName, "Doe, Jane");
  rec.Set(books::kNumber, "555-7777");
  rec.Set(books::kCompany, "Acme; \"Best\", Ltd");
  rec.Set(books::kStreet, "  1 Main St");  // blanks in front are the field's own
  rec.Set(books::kOldState, "IL");
  rec.Set(books::kCity, "Z\x81rich");
  rec.Set(books::kZip, "8001");
  rec.Set(books::kCServe, "jd@ex.com");
  rec.Set(books::kCountry, "CH");
  rec.Set(books::kFax, "555-7778");
  rec.Set(books::kSpecial, ":only a note");
  rec.Set(books::kRemarks, "Tilde=5");
  rec.Set(books::kState, "ZH");
  rec.SetInt(books::kLogItOffset, 1);
  rec.SetInt(books::kJobCodeOffset, 1);
  rec.SetInt(books::kRecNumOffset, 3);
  WriteBytes(books::BookFileName(1), testsupport::SettingsRecords() + rec.Bytes());
  for (const std::string format : {"vcard", "csv"}) {
    const std::string file = "out." + format, dir = "copy-" + format;
    ASSERT_EQ(Tool({"export", "--book", "1", "--format", format, "-o", file}).status, 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const Result r = Tool({"import", "--book", "2", "--dir", dir, file});
    ASSERT_EQ(r.status, 0) << r.err;
    books::Record back(ReadBytes(dir + "/" + books::BookFileName(2)));
    back.SetInt(books::kRecNumOffset, 3);
    EXPECT_EQ(back.Bytes(), rec.Bytes()) << format;
  }
}

TEST_F(BookToolImport, BadInputChangesNothing) {
  WriteBytes(books::BookFileName(2), testsupport::Book2File({{"Keep Me", "555-0001"}}));
  const std::string before = Book(2);
  struct Case {
    std::string name, content, message;
  };
  const std::vector<Case> cases = {
      {"empty.vcf", "", "empty.vcf is empty."},
      {"blank.vcf", "\r\n  \r\n", "blank.vcf is empty."},
      {"noend.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nTEL:1\r\n",
       "noend.vcf: the card that begins on line 1 has no END:VCARD line."},
      {"noname.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Fine\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nEND:"
       "VCARD\r\n",
       "noname.vcf: the card that begins on line 5 has no name (no FN, N or ORG)."},
      {"binary.vcf", std::string("BEGIN:VCARD\r\n\0\x01\x02\xff", 17), "binary.vcf is not a text file"},
      {"utf16.csv", std::string("\xff\xfeN\0a\0", 6), "utf16.csv is UTF-16 text"},
      {"noheader.csv", "\"Eve Adams\",555-0155,\"first line\r\nsecond line\"\r\n",
       "noheader.csv: the first row does not name the columns"},
      {"open.csv", "Name,Number\r\n\"Eve,555\r\n",
       "open.csv: row 2 has a quoted field that is never closed."},
      {"wide.csv", "Name,Number\r\nEve,555,extra\r\n",
       "wide.csv: row 2 has 3 fields, more than the 2 columns"},
  };
  for (const Case& c : cases) {
    WriteBytes(c.name, c.content);
    // A good file beside the bad one: nothing of it is written either.
    const Result r = Tool({"import", "--book", "2", kFixtures + "rfc2426.vcf", c.name});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(Book(2), before) << c.name;
  }
  // Into a book 2 that does not exist yet: no file is made.
  ASSERT_EQ(unlink(books::BookFileName(2).c_str()), 0);
  EXPECT_EQ(Tool({"import", "--book", "2", "noend.vcf"}).status, 1);
  EXPECT_FALSE(Exists(books::BookFileName(2)));
  EXPECT_EQ(Tool({"import", "--book", "2", "missing.vcf"}).status, 1);
  EXPECT_EQ(Tool({"import", "--book", "2", "."}).status, 1);  // a directory
  EXPECT_EQ(Tool({"import", "--book", "3", "x.vcf"}).status, 2);
  EXPECT_EQ(Tool({"import", "--book", "2"}).status, 2);
  EXPECT_EQ(Tool({"import", "--book", "2", "--frobnicate", "x.vcf"}).status, 2);
}

TEST_F(BookToolImport, RefusedWhileTelvoxRunsInTheDirectory) {
  WriteBytes(books::BookFileName(2), testsupport::Book2File({{"Keep Me", "555-0001"}}));
  const std::string before = Book(2);
  std::string why;
  auto telvox = platform::LockDirectory(".", "Telvox", &why);
  ASSERT_TRUE(telvox);
  const Result r = Tool({"import", "--book", "2", kFixtures + "rfc2426.vcf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot import into book 2: Telvox (process "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Leave Telvox there first"), std::string::npos) << r.err;
  EXPECT_EQ(Book(2), before);
  // A dry run says what would happen, and that the real one would be refused.
  const Result dry = Tool({"import", "--book", "2", "--dry-run", kFixtures + "rfc2426.vcf"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_NE(dry.out.find("\"Tim Howes\" (+1-415-937-3419) would be record 3."), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("The import itself will be refused"), std::string::npos);
  EXPECT_EQ(Book(2), before);
  telvox.reset();
  EXPECT_EQ(Tool({"import", "--book", "2", kFixtures + "rfc2426.vcf"}).status, 0);
  EXPECT_EQ(Book(2).size(), 3u * books::kRecordLength);
}

TEST_F(BookToolImport, BookOfAnOlderFormatIsNotWritten) {
  std::string old = testsupport::SettingsRecords();
  old.replace(137, 12, "1.5         ");
  WriteBytes(books::BookFileName(1), old);
  const Result r = Tool({"import", "--book", "2", kFixtures + "rfc2426.vcf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("older version of Telvox"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(books::BookFileName(2)));
}

TEST_F(BookToolImport, ExportAndFind) {
  WriteBytes(books::BookFileName(1), testsupport::Book1File({}, {{"Jane Doe", "555-7777", "Acme"}}));
  WriteBytes(books::BookFileName(2), testsupport::Book2File({{"Bob Smith", "555-1234", "", "Acme Falls"}}));
  const Result found = Tool({"find", "aCmE"});
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out,
            "Book  Record  Name                       Number\n"
            "   1       3  Jane Doe                   555-7777\n"
            "   2       1  Bob Smith                  555-1234\n");
  EXPECT_EQ(Tool({"find", "nobody"}).out, "No entry holds \"nobody\".\n");
  const Result csv = Tool({"export", "--book", "2", "--format", "csv"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_NE(csv.out.find("\r\nBob Smith,555-1234,\"\",\"\",Acme Falls,"), std::string::npos) << csv.out;
  EXPECT_EQ(csv.err, "1 entry of book 2 exported.\n");
  EXPECT_EQ(Tool({"export", "--book", "2", "--format", "csv", "--vcard3"}).status, 2);
  ASSERT_EQ(unlink(books::BookFileName(2).c_str()), 0);
  const Result none = Tool({"export", "--book", "2"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("There is no book 2: " + dir_ + "/DialLst2.Dat does not exist."), std::string::npos)
      << none.err;
}

}  // namespace
