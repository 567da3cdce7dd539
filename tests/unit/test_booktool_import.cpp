// telvox-books import, export and find on real files in a scratch
// directory: the cards and CSV files of phones and mail programs, book 1's
// settings records, round trips through the tool, the lock of a running
// Telvox, and bad input that must leave the books as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "bookdata/identity.h"
#include "booktool/cli.h"
#include "booktool/contact.h"
#include "booktool/csv.h"
#include "booktool/vcard.h"
#include "platform/files.h"
#include "platform/install.h"
#include "platform/instance.h"
#include "platform/ownfiles.h"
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

bookdata::Record RecordOf(const std::string& file, int k) {
  return bookdata::Record(
      file.substr(static_cast<std::size_t>(k - 1) * bookdata::kRecordLength, bookdata::kRecordLength));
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
  std::string Book(int n) { return ReadBytes(bookdata::BookFileName(n)); }
};

TEST_F(BookToolImport, CardsOfPhonesAndMailProgramsBecomeEntriesOfBook2) {
  const Result r = Tool({"import", "--book", "2", kFixtures + "rfc6350.vcf", kFixtures + "rfc2426.vcf",
                         kFixtures + "phone21.vcf", kFixtures + "mailprog.vcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string book = Book(2);
  ASSERT_EQ(book.size(), 6u * bookdata::kRecordLength);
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
    const bookdata::Record rec = RecordOf(book, k);
    const Want& w = want[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(rec.Get(bookdata::kName), w.name) << k;
    EXPECT_EQ(rec.Get(bookdata::kNumber), w.number) << k;
    EXPECT_EQ(rec.Get(bookdata::kFax), w.fax) << k;
    EXPECT_EQ(rec.Get(bookdata::kCity), w.city) << k;
    EXPECT_EQ(rec.Get(bookdata::kStreet), w.street) << k;
    EXPECT_EQ(rec.GetInt(bookdata::kRecNumOffset), k);
  }
  EXPECT_EQ(RecordOf(book, 6).Get(bookdata::kCompany), "Smith, Jones & Partners, Accounts");
  EXPECT_EQ(RecordOf(book, 4).Get(bookdata::kRemarks), "Kollege aus dem Chor");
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
    const bookdata::Record rec = RecordOf(Book(2), ++k);
    EXPECT_EQ(rec.Get(bookdata::kName), c.name);
    EXPECT_EQ(rec.Get(bookdata::kNumber), c.number);
    EXPECT_EQ(rec.Get(bookdata::kFax), c.fax);
    EXPECT_EQ(rec.Get(bookdata::kCity), c.city);
    EXPECT_EQ(rec.Get(bookdata::kCompany), c.company);
  }
  EXPECT_EQ(RecordOf(Book(2), 2).Get(bookdata::kCountry),
            "Espa\xA4"
            "a");
  EXPECT_EQ(RecordOf(Book(2), 3).Get(bookdata::kStreet), "77 Harbor Rd, Suite 2");
  EXPECT_EQ(RecordOf(Book(2), 4).Get(bookdata::kRemarks), "first line, second line");
}

TEST_F(BookToolImport, Book1KeepsItsSettingsRecordsAndNumbersNewEntries) {
  // A new book 1 gets the settings records the program writes itself.
  EXPECT_EQ(bookdata::NewSettingsRecords(), testsupport::SettingsRecords());
  ASSERT_EQ(Tool({"import", "--book", "1", kFixtures + "rfc2426.vcf"}).status, 0);
  EXPECT_EQ(Book(1).substr(0, 618), testsupport::SettingsRecords());
  EXPECT_EQ(RecordOf(Book(1), 3).GetInt(bookdata::kRecNumOffset), 3);

  // An existing book with settings of its own, whose last record is a
  // vacant one numbered 0: the new entry takes its place.
  testsupport::BookSettings settings;
  settings.port = "COM2:";
  settings.log_modes = 3;
  const std::string settings_bytes = testsupport::SettingsRecords(settings);
  WriteBytes(bookdata::BookFileName(1),
             testsupport::Book1File(settings, {{"Old Entry", "555-1"}}) + bookdata::Record().Bytes());
  ASSERT_EQ(Tool({"import", "--book", "1", kFixtures + "rfc6350.vcf"}).status, 0);
  const std::string book = Book(1);
  EXPECT_EQ(book.size(), 4u * bookdata::kRecordLength);
  EXPECT_EQ(book.substr(0, 618), settings_bytes);
  EXPECT_EQ(RecordOf(book, 3).Get(bookdata::kName), "Old Entry");
  EXPECT_EQ(RecordOf(book, 4).Get(bookdata::kName), "Simon Perreault");
  EXPECT_EQ(RecordOf(book, 4).GetInt(bookdata::kRecNumOffset), 4);
}

TEST_F(BookToolImport, RoundTripsThroughTheToolKeepEveryField) {
  bookdata::Record rec;
  rec.Set(bookdata::kName, "Doe, Jane");
  rec.Set(bookdata::kNumber, "555-7777");
  rec.Set(bookdata::kCompany, "Acme; \"Best\", Ltd");
  rec.Set(bookdata::kStreet, "  1 Main St");  // blanks in front are the field's own
  rec.Set(bookdata::kOldState, "IL");
  rec.Set(bookdata::kCity, "Z\x81rich");
  rec.Set(bookdata::kZip, "8001");
  rec.Set(bookdata::kCServe, "jd@ex.com");
  rec.Set(bookdata::kCountry, "CH");
  rec.Set(bookdata::kFax, "555-7778");
  rec.Set(bookdata::kSpecial, ":only a note");
  rec.Set(bookdata::kRemarks, "Tilde=5");
  rec.Set(bookdata::kState, "ZH");
  rec.SetInt(bookdata::kLogItOffset, 1);
  rec.SetInt(bookdata::kJobCodeOffset, 1);
  rec.SetInt(bookdata::kRecNumOffset, 3);
  WriteBytes(bookdata::BookFileName(1), testsupport::SettingsRecords() + rec.Bytes());
  for (const std::string format : {"vcard", "csv"}) {
    const std::string file = "out." + format, dir = "copy-" + format;
    ASSERT_EQ(Tool({"export", "--book", "1", "--format", format, "-o", file}).status, 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const Result r = Tool({"import", "--book", "2", "--dir", dir, file});
    ASSERT_EQ(r.status, 0) << r.err;
    bookdata::Record back(ReadBytes(dir + "/" + bookdata::BookFileName(2)));
    back.SetInt(bookdata::kRecNumOffset, 3);
    // The spares are the new entry's serial number, given afresh.
    EXPECT_EQ(bookdata::EntrySerial(back), 1u) << format;
    bookdata::SetEntrySerial(back, 0);
    EXPECT_EQ(back.Bytes(), rec.Bytes()) << format;
  }
  // The card's UID came along; CSV has none, so the entry got a new one.
  const std::string card = ReadBytes("out.vcard");
  const std::size_t at = card.find("\r\nUID:") + 6;
  const std::string uid = card.substr(at, card.find('\r', at) - at);
  EXPECT_EQ(bookdata::ReadIdentities("copy-vcard/DialLst2.uid").uids.at(1), uid);
  EXPECT_NE(bookdata::ReadIdentities("copy-csv/DialLst2.uid").uids.at(1), uid);
}

TEST_F(BookToolImport, BadInputChangesNothing) {
  WriteBytes(bookdata::BookFileName(2), testsupport::Book2File({{"Keep Me", "555-0001"}}));
  const std::string before = Book(2);
  struct Case {
    std::string name, content, message;
  };
  const std::vector<Case> cases = {
      {"empty.vcf", "", "empty.vcf is empty."},
      {"blank.vcf", "\r\n  \r\n", "blank.vcf is empty."},
      {"noend.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nTEL:1\r\n",
       "noend.vcf: the card that begins on line 1 has no END:VCARD line."},
      {"binary.vcf", std::string("BEGIN:VCARD\r\n\0\x01\x02\xff", 17), "binary.vcf is not a text file"},
      {"utf16.csv", std::string("\xff\xfeN\0a\0", 6), "utf16.csv is UTF-16 text"},
      {"noheader.csv", "\"Eve Adams\",555-0155,\"first line\r\nsecond line\"\r\n",
       "noheader.csv: the first row does not name the columns"},
      {"open.csv", "Name,Number\r\n\"Eve,555\r\n",
       "open.csv: row 2 has a quoted field that is never closed."},
      {"wide.csv", "Name,Number\r\nEve,555,extra\r\n",
       "wide.csv: row 2 has 3 fields, more than the 2 columns"},
      // A name that is blank once its control characters are blanks is
      // no name: the pickers would show a blank line.
      {"blank.csv", "Name,Number\r\n\x0e,5559999\r\n", "blank.csv: row 2 has no name."},
      {"late.csv", "Name,Number\r\n" + std::string(25, '\x01') + "Ann,1\r\n",  // blank in its 25 characters
       "late.csv: row 2 has no name."},
      {"blankown.csv", booktool::CsvHeader() + "\x0b \x7f,1,,,,,,,,,,,,0,0,3,0,0\r\n",
       "blankown.csv: row 2 has no name."},
      // (A card whose FN, N and ORG are blank in the same way is named by
      // its mail address or number: ACardWithoutANameDoesNotStopTheOthers.)
      // A card is bounded: in its properties and in its bytes.
      {"endless.vcf",
       [] {
         std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:E\r\n";
         for (int i = 0; i < 1200; ++i) text += "TEL:5551234\r\n";
         return text;
       }(),
       "endless.vcf: the card that begins on line 1 has more than 1000 properties: it is not a contact "
       "card."},
      {"huge.vcf",
       [] {
         std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:E\r\n";
         for (int i = 0; i < 3; ++i) text += "X-PICTURE:" + std::string(6u << 20, 'A') + "\r\n";
         return text + "END:VCARD\r\n";
       }(),
       "huge.vcf: the card that begins on line 1 is longer than 16 MB: it is not a contact card."},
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
  ASSERT_EQ(unlink(bookdata::BookFileName(2).c_str()), 0);
  EXPECT_EQ(Tool({"import", "--book", "2", "noend.vcf"}).status, 1);
  EXPECT_FALSE(Exists(bookdata::BookFileName(2)));
  EXPECT_EQ(Tool({"import", "--book", "2", "missing.vcf"}).status, 1);
  EXPECT_EQ(Tool({"import", "--book", "2", "."}).status, 1);  // a directory
  EXPECT_EQ(Tool({"import", "--book", "3", "x.vcf"}).status, 2);
  EXPECT_EQ(Tool({"import", "--book", "2"}).status, 2);
  EXPECT_EQ(Tool({"import", "--book", "2", "--frobnicate", "x.vcf"}).status, 2);
}

TEST_F(BookToolImport, ACardWithoutANameDoesNotStopTheOthers) {
  // As a phone exports them: a contact with only a mail address, one with
  // nothing to name it by, and named ones.
  WriteBytes("phone.vcf",
             "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann;;;\r\nTEL;CELL:555-0101\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nVERSION:2.1\r\nEMAIL;HOME:bo@example.org\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE:a note alone\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:\x0b\x0b\r\nTEL:555-0103\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nVERSION:2.1\r\nN:\x01;\x02;;;\r\nORG:\t\r\nTEL:555-0104\r\nEND:VCARD\r\n");
  const Result r = Tool({"import", "--book", "2", "phone.vcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string book = Book(2);
  ASSERT_EQ(book.size(), 4u * bookdata::kRecordLength);
  EXPECT_EQ(RecordOf(book, 1).Get(bookdata::kName), "Ann Lee");
  EXPECT_EQ(RecordOf(book, 2).Get(bookdata::kName), "bo@example.org");
  EXPECT_EQ(RecordOf(book, 2).Get(bookdata::kCServe), "bo@example.o");  // CServe is 12 wide
  // Names of control characters only are no names either.
  EXPECT_EQ(RecordOf(book, 3).Get(bookdata::kName), "555-0103");
  EXPECT_EQ(RecordOf(book, 4).Get(bookdata::kName), "555-0104");
  EXPECT_NE(
      r.out.find("phone.vcf, card at line 6 \"bo@example.org\": no name (no FN, N or ORG): named by its "
                 "mail address."),
      std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find("phone.vcf: the card that begins on line 10 has no name (no FN, N or ORG), no mail address "
                 "and no number. It is skipped."),
      std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find("Imported 4 entries into book 2 (" + dir_ + "/DialLst2.Dat, created), records 1 to 4; 1 card without a "
                 "name, mail address or number skipped."),
      std::string::npos)
      << r.out;
}

// A file of several megabytes is read a megabyte at a time, in pieces
// read side by side: what it gives (entries in the file's order, the notes
// and skipped cards with their lines, a fault at its line) is what reading
// it line by line gives. Cards with a card embedded in them (vCard 2.1's
// AGENT) make some pieces begin inside a card; they are read again line
// by line.
TEST_F(BookToolImport, ALargeFileReadInPiecesGivesEveryCardInOrder) {
  std::string file, told;
  int line = 1, entries = 0;
  const std::string padding = "X-PADDING:" + std::string(200, 'n') + "\r\n";  // read, not kept
  std::vector<int> bad_lines;
  for (int i = 0; i < 12000; ++i) {
    const int first = line;
    std::string card = "BEGIN:VCARD\r\nVERSION:2.1\r\n";
    const std::string name = "Person " + std::to_string(i);
    if (i == 6001) {
      card += "NOTE:nothing to name it by\r\n";
      told += "big.vcf: the card that begins on line " + std::to_string(first) +
              " has no name (no FN, N or ORG), no mail address and no number. It is skipped.\n";
    } else {
      card += "FN:" + name + "\r\nTEL:555-" + std::to_string(i) + "\r\n" + padding;
      ++entries;
      if (i % 7 == 3) {
        card += "TEL:556-" + std::to_string(i) + "\r\n";
        told += "big.vcf, card at line " + std::to_string(first) + " \"" + name + "\": Number \"556-" +
                std::to_string(i) + "\" left out.\n";
      }
      if (i >= 4000 && i < 8000 && i % 5 == 1)
        card += "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Assistant\r\nTEL:1\r\nEND:VCARD\r\n";
    }
    card += "END:VCARD\r\n";
    if (i == 11000) bad_lines.push_back(line + 3);  // where a broken line goes in the second file
    line += static_cast<int>(std::count(card.begin(), card.end(), '\n'));
    file += card;
  }
  ASSERT_GT(file.size(), 3u << 20);
  WriteBytes("big.vcf", file);
  const Result r = Tool({"import", "--book", "2", "big.vcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, told + "Imported " + std::to_string(entries) + " entries into book 2 (" + dir_ +
                       "/DialLst2.Dat, created), records 1 to " + std::to_string(entries) +
                       "; 1 card without a name, mail address or number skipped.\n");
  const std::string book = Book(2);
  ASSERT_EQ(book.size(), static_cast<std::size_t>(entries) * bookdata::kRecordLength);
  for (int k = 1, i = 0; k <= entries; ++k, ++i) {
    if (i == 6001) ++i;
    ASSERT_EQ(RecordOf(book, k).Get(bookdata::kName), "Person " + std::to_string(i)) << k;
  }

  // A line that is no property, late in the file: the fault at its line,
  // and the book as it was.
  std::size_t at = 0;
  for (int n = 1; n < bad_lines[0]; ++n) at = file.find('\n', at) + 1;
  file.insert(at, "this is no property\r\n");
  WriteBytes("broken.vcf", file);
  const Result broken = Tool({"import", "--book", "2", "broken.vcf"});
  EXPECT_NE(broken.status, 0);
  EXPECT_NE(broken.err.find("broken.vcf: line " + std::to_string(bad_lines[0]) +
                            " is not a vCard property (it has no \":\")."),
            std::string::npos)
      << broken.err;
  EXPECT_EQ(Book(2), book);
}

TEST_F(BookToolImport, GoogleValuesJoinedInOneFieldGiveTheFirstAndTellTheRest) {
  WriteBytes(
      "google.csv",
      "Name,Given Name,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
      "Address 1 - City,Organization 1 - Name\r\n"
      "Ana Gil,Ana,ana@a.example ::: gil@b.example,Mobile,+34 600 1 ::: +34 600 2,Work Fax,+34 91 1 ::: "
      "+34 91 2,Madrid ::: Sevilla,Uno ::: Dos\r\n");
  const Result r = Tool({"import", "--book", "2", "google.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const bookdata::Record rec = RecordOf(Book(2), 1);
  EXPECT_EQ(rec.Get(bookdata::kNumber), "+34 600 1");
  EXPECT_EQ(rec.Get(bookdata::kFax), "+34 91 1");
  EXPECT_EQ(rec.Get(bookdata::kCity), "Madrid");
  EXPECT_EQ(rec.Get(bookdata::kCompany), "Uno");
  EXPECT_EQ(rec.Get(bookdata::kCServe), "ana@a.exampl");  // cut to 12
  for (const std::string told :
       {"Number \"+34 600 2\" left out.", "Fax \"+34 91 2\" left out.", "City \"Sevilla\" left out.",
        "Company \"Dos\" left out.", "Mail address \"gil@b.example\" left out."})
    EXPECT_NE(r.out.find("google.csv, row 2 \"Ana Gil\": " + told), std::string::npos) << told << "\n"
                                                                                       << r.out;
}

TEST_F(BookToolImport, ExportedCardsCarryAUidThatStaysTheSame) {
  WriteBytes(bookdata::BookFileName(2),
             testsupport::Book2File({{"Ann Lee", "555-1"}, {"Bo Ek", "555-2"}, {"Ann Lee", "555-1"}}));
  auto uids = [&]() {
    std::vector<std::string> out;
    const Result r = Tool({"export", "--book", "2"});
    EXPECT_EQ(r.status, 0);
    for (std::size_t at = r.out.find("\r\nUID:"); at != std::string::npos;
         at = r.out.find("\r\nUID:", at + 1))
      out.push_back(r.out.substr(at + 6, r.out.find('\r', at + 2) - at - 6));
    return out;
  };
  const std::vector<std::string> first = uids();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].rfind("urn:uuid:", 0), 0u) << first[0];
  EXPECT_EQ(first[0].size(), 9u + 36u);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u);  // the same name twice, two UIDs
  EXPECT_EQ(uids(), first);
  // Bo's city edited: the UIDs stay; book 1 gives other UIDs for the same names.
  std::string book = Book(2);
  bookdata::Record bo = RecordOf(book, 2);
  bo.Set(bookdata::kCity, "Oslo");
  book.replace(bookdata::kRecordLength, bookdata::kRecordLength, bo.Bytes());
  WriteBytes(bookdata::BookFileName(2), book);
  EXPECT_EQ(uids(), first);
}

// The export reads the book a piece at a time and writes through a
// buffer: what it writes is still the cards of the whole book, each with
// the UID the book's identities give it.
TEST_F(BookToolImport, AnExportOfALargeBookIsEveryCardWithItsUid) {
  std::vector<testsupport::BookEntry> entries;
  for (int i = 0; i < 1400; ++i)  // names given more than once, across the pieces read
    entries.push_back({"Name " + std::to_string(i % 500), "555-" + std::to_string(i % 250)});
  std::string book = testsupport::Book2File(entries);
  bookdata::IdentityFile ids;
  for (int k = 1; k <= 1400; ++k) {
    bookdata::Record rec = RecordOf(book, k);
    if (k % 97 == 0) rec.Set(bookdata::kName, "");  // vacant
    // Own identities for some; a serial given twice, a UID given twice.
    const std::uint32_t serial = k % 3 == 0 ? static_cast<std::uint32_t>(k) : k == 700 ? 3 : 0;
    if (serial != 0) {
      bookdata::SetEntrySerial(rec, serial);
      ids.uids[serial] = k == 900 ? "urn:test:3" : "urn:test:" + std::to_string(k);
    }
    book.replace(static_cast<std::size_t>(k - 1) * bookdata::kRecordLength, bookdata::kRecordLength,
                 rec.Bytes());
  }
  ids.last = 1400;
  WriteBytes(bookdata::BookFileName(2), book);
  bookdata::WriteIdentities(bookdata::IdentityFileName(2), ids);

  const std::vector<std::string> uids = bookdata::EntryUids(book, 2, ids);
  std::string want;
  int count = 0;
  for (int k = 1; k <= 1400; ++k) {
    const bookdata::Record rec = RecordOf(book, k);
    if (bookdata::IsVacantRecord(rec)) continue;
    booktool::AppendVCard(want, booktool::ContactOfRecord(rec), 4,
                          {uids[static_cast<std::size_t>(k - 1)], ""});
    ++count;
  }
  const Result out = Tool({"export", "--book", "2"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, want);
  EXPECT_EQ(out.err, std::to_string(count) + " entries of book 2 exported.\n");
  ASSERT_EQ(Tool({"export", "--book", "2", "-o", "out.vcf"}).status, 0);
  EXPECT_EQ(ReadBytes("out.vcf"), want);
}

TEST_F(BookToolImport, AnImportedCardKeepsItsOwnUid) {
  // Ann was added by a program of before the identities: the import gives
  // her one, the UID export gave her card until then.
  WriteBytes(bookdata::BookFileName(2), testsupport::Book2File({{"Ann Lee", "555-1"}}));
  const Result before = Tool({"export", "--book", "2"});
  const std::size_t at = before.out.find("\r\nUID:") + 6;
  const std::string ann = before.out.substr(at, before.out.find('\r', at) - at);
  WriteBytes("cards.vcf",
             "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bo-uid\r\nFN:Bo Ek\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" +
                 ann +
                 "\r\nFN:Cy Dee\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Di Fox\r\nEND:VCARD\r\n");
  const Result r = Tool({"import", "--book", "2", "cards.vcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
      r.out.find("cards.vcf, card at line 6: \"Cy Dee\" has the UID of an entry already in the book: it is "
                 "given a new one."),
      std::string::npos)
      << r.out;
  const bookdata::IdentityFile ids = bookdata::ReadIdentities("DialLst2.uid");
  ASSERT_EQ(ids.uids.size(), 4u);
  EXPECT_EQ(ids.uids.at(1), ann);
  EXPECT_EQ(ids.uids.at(2), "bo-uid");
  EXPECT_NE(ids.uids.at(3), ann);
  EXPECT_EQ(ids.uids.at(4).rfind("urn:uuid:", 0), 0u);
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(bookdata::EntrySerial(RecordOf(Book(2), k)), static_cast<unsigned>(k));
  // Export writes each of them.
  const Result after = Tool({"export", "--book", "2"});
  for (const auto& [serial, uid] : ids.uids)
    EXPECT_NE(after.out.find("\r\nUID:" + uid + "\r\n"), std::string::npos) << uid;
  // A damaged identity file is never written over: the import is refused.
  WriteBytes("DialLst2.uid", "nonsense\n");
  const Result refused = Tool({"import", "--book", "2", kFixtures + "rfc2426.vcf"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("/DialLst2.uid is not \"telvox entry identities 1\""), std::string::npos) << refused.err;
  EXPECT_EQ(ReadBytes("DialLst2.uid"), "nonsense\n");
  // Export says so and carries the UIDs made from the entries.
  const Result told = Tool({"export", "--book", "2"});
  EXPECT_EQ(told.status, 0);
  EXPECT_NE(told.err.find("The cards carry UIDs made from the entries' names and numbers instead."),
            std::string::npos)
      << told.err;
}

TEST_F(BookToolImport, RefusedWhileTelvoxRunsInTheDirectory) {
  WriteBytes(bookdata::BookFileName(2), testsupport::Book2File({{"Keep Me", "555-0001"}}));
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
  EXPECT_EQ(Book(2).size(), 3u * bookdata::kRecordLength);
}

// Export never writes over a file the program uses, found where it really
// is: in the data directory (named in any case, through any path or a
// link), and the help files also where the program finds its installed
// ones. Each stays as it was, and the export ends with an error.
TEST_F(BookToolImport, ExportNeverWritesOverTheProgramsOwnFiles) {
  ASSERT_EQ(mkdir("data", 0777), 0);
  ASSERT_EQ(mkdir("share", 0777), 0);
  const std::vector<std::string> installed = {dir_ + "/share"};
  platform::SetDataDirectories(&installed);
  WriteBytes("data/" + bookdata::BookFileName(1), testsupport::Book1File({}, {{"Jane Doe", "555-7777"}}));
  WriteBytes("share/FoneHlp1.hlp", ".TOPIC:\r\nInstalled\r\n");
  ASSERT_EQ(symlink("data/DialLst1.Dat", "book-link.vcf"), 0);
  std::vector<std::string> targets;
  for (const std::string& own : platform::ProgramDataFiles()) {
    if (own != bookdata::BookFileName(1)) WriteBytes("data/" + own, "kept " + own);
    targets.push_back("data/" + own);
  }
  targets.push_back("data/diallst1.dat");          // another case
  targets.push_back("data/../data/DIALLST2.DAT");  // another path
  targets.push_back(dir_ + "/data/Telvox1.txt");   // a whole path
  targets.push_back("book-link.vcf");              // a link to a book
  targets.push_back("share/FoneHlp1.hlp");         // the installed help
  targets.push_back("share/fonehelp.hlp");         // installed help not there yet
  std::map<std::string, std::string> before;
  for (const std::string& name : platform::ListDirectory("data", "*", false, true))
    before["data/" + name] = ReadBytes("data/" + name);
  before["data/.telvox.lock"] = ReadBytes("data/.telvox.lock");
  before["share/FoneHlp1.hlp"] = ReadBytes("share/FoneHlp1.hlp");
  for (const std::string& target : targets) {
    const Result r = Tool({"export", "--book", "1", "--dir", "data", "-o", target});
    EXPECT_EQ(r.status, 1) << target;
    EXPECT_EQ(r.err, "telvox-books: Cannot export to " + target +
                         ": it is one of Telvox's own files. Please choose another name.\n")
        << target;
  }
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadBytes(name), bytes) << name;
  EXPECT_FALSE(Exists("share/fonehelp.hlp"));
  // Any other file is written.
  EXPECT_EQ(Tool({"export", "--book", "1", "--dir", "data", "-o", "data/book1.vcf"}).status, 0);
  EXPECT_NE(ReadBytes("data/book1.vcf").find("FN:Jane Doe"), std::string::npos);
  platform::SetDataDirectories(nullptr);
}

// Export reads the book only while nothing changes it: not while Telvox
// runs in the directory.
TEST_F(BookToolImport, ExportIsRefusedWhileTelvoxRuns) {
  WriteBytes(bookdata::BookFileName(2), testsupport::Book2File({{"Keep Me", "555-0001"}}));
  std::string why;
  auto telvox = platform::LockDirectory(".", "Telvox", &why);
  ASSERT_TRUE(telvox);
  const Result r = Tool({"export", "--book", "2", "-o", "out.vcf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot export book 2: Telvox (process "), std::string::npos) << r.err;
  EXPECT_FALSE(Exists("out.vcf"));
  telvox.reset();
  EXPECT_EQ(Tool({"export", "--book", "2", "-o", "out.vcf"}).status, 0);
}

TEST_F(BookToolImport, BookOfAnOlderFormatIsNotWritten) {
  std::string old = testsupport::SettingsRecords();
  old.replace(137, 12, "1.5         ");
  WriteBytes(bookdata::BookFileName(1), old);
  const Result r = Tool({"import", "--book", "2", kFixtures + "rfc2426.vcf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("older version of Telvox"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(bookdata::BookFileName(2)));
}

TEST_F(BookToolImport, ExportAndFind) {
  WriteBytes(bookdata::BookFileName(1), testsupport::Book1File({}, {{"Jane Doe", "555-7777", "Acme"}}));
  WriteBytes(bookdata::BookFileName(2),
             testsupport::Book2File({{"Bob Smith", "555-1234", "", "Acme Falls"}}));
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
  ASSERT_EQ(unlink(bookdata::BookFileName(2).c_str()), 0);
  const Result none = Tool({"export", "--book", "2"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("There is no book 2: " + dir_ + "/DialLst2.Dat does not exist."), std::string::npos)
      << none.err;
}

}  // namespace
