// Book entries on the model alone: a BookFile the test holds, with no
// window and no terminal. Entries written where the program writes them
// and read back one by one and all at once, the texts of the entry forms
// to and from a record, the current entry's flags, the settings records
// written field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "bookdata/bookread.h"
#include "bookdata/entrytexts.h"
#include "platform/files.h"
#include "unit/platform_fixture.h"

namespace {

using bookdata::Record;

Record Entry(const std::string& name, int rec_num) {
  Record rec;
  rec.Set(bookdata::kName, name);
  rec.Set(bookdata::kNumber, "555-" + name);
  rec.SetInt(bookdata::kRecNumOffset, static_cast<std::int16_t>(rec_num));
  return rec;
}

class BookEntries : public platformtest::ScratchDirTest {
 protected:
  void TearDown() override {
    book.Close();
    ScratchDirTest::TearDown();
  }
  // Book 1 as start-up leaves a new one, then closed.
  void NewBook1() {
    book.StartUp(settings);
    book.Close();
  }

  bookdata::BookFile book;
  bookdata::Settings settings;
};

// Where each new entry goes and what the file holds afterwards: an entry
// taken over in the last record when that one is vacant, else one more
// record; the settings records of book 1 are never given to an entry.
TEST_F(BookEntries, NewEntriesGoAfterTheLastOrIntoAVacantLastRecord) {
  struct Case {
    const char* what;
    int book;
    std::vector<Record> before;  // records after the settings records (book 1)
    int next;                    // NextRecordNumber
    int count_after;             // records once the entry is written there
  } cases[] = {
      {"book 1 without entries", 1, {}, 3, 3},
      {"book 1 with two entries", 1, {Entry("A", 3), Entry("B", 4)}, 5, 5},
      {"book 1, the last record vacant", 1, {Entry("A", 3), Record()}, 4, 4},
      {"book 2, new", 2, {}, 1, 1},
      {"book 2 with one entry", 2, {Entry("A", 1)}, 2, 2},
  };
  for (const Case& c : cases) {
    if (c.book == 1) {
      std::string bytes = bookdata::NewSettingsRecords();
      for (const Record& r : c.before) bytes += r.Bytes();
      WriteBytes("DialLst1.Dat", bytes);
    } else {
      std::string bytes;
      for (const Record& r : c.before) bytes += r.Bytes();
      WriteBytes("DialLst2.Dat", bytes);
    }
    const int next = book.NextRecordNumber(c.book);
    EXPECT_EQ(next, c.next) << c.what;
    ASSERT_EQ(book.OpenNumber(), c.book) << c.what;
    book.Buffer() = Entry("New", next);
    book.Write(next);
    book.Open(c.book);  // the count is taken by Open
    EXPECT_EQ(book.RecordCount(c.book), c.count_after) << c.what;
    EXPECT_EQ(book.EntryCount(c.book), c.count_after - (bookdata::FirstEntryRecord(c.book) - 1)) << c.what;
    book.Read(next);
    EXPECT_EQ(book.Buffer().Get(bookdata::kName), "New") << c.what;
    EXPECT_EQ(book.Buffer().GetInt(bookdata::kRecNumOffset), next) << c.what;
    book.Close();
  }
}

TEST_F(BookEntries, AllRecordsAtOnceMatchTheRecordsOneByOne) {
  NewBook1();
  std::string bytes = bookdata::NewSettingsRecords();
  for (int k = 3; k <= 7; ++k) bytes += Entry(std::string(1, static_cast<char>('A' + k)), k).Bytes();
  bytes += std::string(200, 'x');  // most of a record: it counts, zero-padded
  WriteBytes("DialLst1.Dat", bytes);
  book.Open(1);
  ASSERT_EQ(book.RecordCount(1), 8);
  const std::string image = bookdata::ReadBookImage(book, 8);
  ASSERT_EQ(image.size(), 8u * bookdata::kRecordLength);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(
        book.ReadCopy(k).Bytes(),
        image.substr(static_cast<std::size_t>(k - 1) * bookdata::kRecordLength, bookdata::kRecordLength))
        << "record " << k;
  }
  std::vector<std::string> names;
  std::vector<long> positions;
  bookdata::ReadBookNames(book, 3, 5, names, positions);
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "D" + std::string(24, ' '));
  EXPECT_EQ(names[4], "H" + std::string(24, ' '));
  EXPECT_EQ(positions, (std::vector<long>{3, 4, 5, 6, 7}));
  // Nothing read from a closed book.
  book.Close();
  EXPECT_EQ(bookdata::ReadBookImage(book, 8), "");
}

TEST_F(BookEntries, TextsOfTheFormsRoundTripAndKeepTheOtherBytes) {
  Record base;
  base.Set(bookdata::kOldState, "NY");
  base.SetInt(bookdata::kRecNumOffset, 9);
  base.SetInt(bookdata::kSpare1Offset, 77);
  bookdata::EntryTexts texts;
  texts.text = {"Smith  ", "555-0100", "Acme ",     "1 Main St", "Springfield", "IL",
                "62701",   "USA",      "71234,567", "555-0199",  "1~2",         "Tilde=3"};
  texts.log_it = 1;
  texts.job_code = 1;
  const Record rec = bookdata::RecordOfTexts(texts, base);
  const bookdata::EntryTexts back = bookdata::TextsOfRecord(rec);
  // Name, Phone and Company lose their trailing blanks when stored; every
  // text reads back without them.
  for (std::size_t i = 0; i < texts.text.size(); ++i)
    EXPECT_EQ(back.text[i], platform::RTrim(texts.text[i])) << "field " << i;
  EXPECT_EQ(back.log_it, 1);
  EXPECT_EQ(back.job_code, 1);
  EXPECT_EQ(rec.Raw(bookdata::kOldState), "NY");
  EXPECT_EQ(rec.GetInt(bookdata::kRecNumOffset), 9);
  EXPECT_EQ(rec.GetInt(bookdata::kSpare1Offset), 77);
  EXPECT_EQ(rec.Raw(bookdata::kState), "IL" + std::string(18, ' '));
}

TEST_F(BookEntries, TheCurrentEntrysFlagsFollowItsRecord) {
  struct Case {
    std::int16_t log_it, job_code;
    bool logging, asks_job_code;
  } cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}, {2, -1, false, false}};
  for (const Case& c : cases) {
    Record rec = Entry("A", 3);
    rec.SetInt(bookdata::kLogItOffset, c.log_it);
    rec.SetInt(bookdata::kJobCodeOffset, c.job_code);
    bookdata::CurrentEntry entry;
    entry.book = 2;
    entry.Set(rec);
    EXPECT_EQ(entry.logging, c.logging) << c.log_it;
    EXPECT_EQ(entry.job_code, c.asks_job_code) << c.job_code;
    EXPECT_EQ(entry.record.Bytes(), rec.Bytes());
    EXPECT_EQ(entry.book, 2);  // the book is the chooser's to set
  }
}

TEST_F(BookEntries, ASettingsRecordIsWrittenWholeAndTheNextStartReadsIt) {
  NewBook1();
  Record one = book.ReadSettingsRecord(1);
  one.Set(bookdata::kComPortName, "COM2:");
  one.SetInt(bookdata::kNoModemOffset, 0);
  one.SetInt(bookdata::kRedialVolumeOffset, 305);
  one.SetInt(bookdata::kRecNumOffset, 99);  // set again by the write
  book.WriteSettingsRecord(1, one);
  book.Close();

  bookdata::BookFile next;
  bookdata::Settings read;
  next.StartUp(read);
  next.Close();
  EXPECT_EQ(read.port_name, "COM2:");
  EXPECT_EQ(read.no_modem, 0);
  EXPECT_EQ(read.redial_hi, 3);
  EXPECT_EQ(read.redial_lo, 5);
  EXPECT_EQ(read.dial_command, "ATDT");  // the fields not written kept theirs
  EXPECT_EQ(read.log_title[1], "Phone Log for Book 1");
  const Record stored(ReadBytes("DialLst1.Dat").substr(0, bookdata::kRecordLength));
  EXPECT_EQ(stored.GetInt(bookdata::kRecNumOffset), 1);
}

TEST_F(BookEntries, ClearingTheReservedSettingsGivesWhatANewBookHolds) {
  Record rec(std::string(bookdata::kRecordLength, 'x'));
  bookdata::ClearReservedSettings(rec);
  const Record fresh(bookdata::NewSettingsRecords().substr(0, bookdata::kRecordLength));
  for (const bookdata::Field f :
       {bookdata::kReservedZeros1, bookdata::kReservedBlanks, bookdata::kReservedZeros2})
    EXPECT_EQ(rec.Raw(f), fresh.Raw(f)) << f.offset;
  EXPECT_EQ(rec.Raw(bookdata::kReservedZeros1), std::string(50, '\0'));
  EXPECT_EQ(rec.Raw(bookdata::kReservedBlanks), std::string(40, ' '));
  EXPECT_EQ(rec.Raw(bookdata::kPasswordSlot), std::string(20, 'x'));  // the rest untouched
}

}  // namespace
