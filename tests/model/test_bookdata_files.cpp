// Book files: the bytes of a new book 1, the settings taken into memory,
// the format upgrade, record counts and the number of a new entry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bookdata/bookfile.h"
#include "bookdata/identity.h"
#include "platform/files.h"
#include "support/case_name.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

using bookdata::Record;

// Tests the book layer from the outside: raw file images go into a scratch directory, a BookFile
// is driven over them, and the resulting bytes, settings and errors are compared. A file is a run
// of 309-byte records. Book 1 begins with two settings records, so its entries start at offset
// 618, while book 2 holds entries from offset 0. The static helpers build such images, and the
// parameterized upgrade tests inherit them. StartUp fills the shared settings and leaves book 1
// open, and tests that replace files between steps close the book first.
class BookFileTest : public platformtest::ScratchDirTest {
 protected:
  // The model as the program holds it: one book file and the settings in
  // memory, no window anywhere.
  bookdata::BookFile book;
  bookdata::Settings settings;

  // The book is closed before the base class tears down. An exception from Close is swallowed so
  // that the base TearDown still runs, even when a test has left the book in a failed state.
  void TearDown() override {
    try {
      book.Close();
    } catch (...) {
    }
    ScratchDirTest::TearDown();
  }

  static std::string Bytes(const std::string& name) { return ReadBytes(name); }

  // Settings records of an existing book 1 at a data version, and entries.
  static std::string Book1(const std::string& version, const std::vector<Record>& entries) {
    // The version sits in record 1 only, while the log titles and beep values sit in record 2.
    // Each record carries its own number in RecNum, which NextRecordNumber depends on.
    Record one;
    one.Set(bookdata::kDialMode, "DT");
    one.Set(bookdata::kDataVersionField, version);
    one.Set(bookdata::kScreenSaverSetting, "-10");
    one.SetInt(bookdata::kNoModemOffset, -1);
    one.SetInt(bookdata::kRecNumOffset, 1);
    Record two;
    two.Set(bookdata::kLog1Title, "Calls of book one");
    two.Set(bookdata::kLog2Title, "Calls of book two");
    two.SetInt(bookdata::kBeepOnOffset, -1);
    two.SetInt(bookdata::kBeepIntervalOffset, 30);
    two.SetInt(bookdata::kRecNumOffset, 2);
    std::string bytes = one.Bytes() + two.Bytes();
    for (const Record& e : entries) bytes += e.Bytes();
    return bytes;
  }

  // The state field is filled with text that differs from old_state, so a test can tell a
  // converted entry from one left alone. For rec_num 3 the serial is 0x30007, which puts 7 in the
  // first spare and 3 in the second.
  static Record Entry(const std::string& name, const std::string& old_state, int rec_num) {
    Record e;
    e.Set(bookdata::kName, name);
    e.Set(bookdata::kNumber, "555-0100");
    e.Set(bookdata::kOldState, old_state);
    e.Set(bookdata::kState, "leftover state text");
    e.SetInt(bookdata::kRecNumOffset, static_cast<std::int16_t>(rec_num));
    // An identity in both spares: the upgrade keeps it with the rest.
    bookdata::SetEntrySerial(e, 0x10000u * static_cast<std::uint32_t>(rec_num) + 7);
    return e;
  }

  // Joins entries with no settings records in front, which is the layout of book 2. An empty list
  // gives an empty string.
  static std::string Books(const std::vector<Record>& entries) {
    std::string bytes;
    for (const Record& e : entries) bytes += e.Bytes();
    return bytes;
  }
};

TEST_F(BookFileTest, NewBook1HasTwoSettingsRecordsWithTheirDefaults) {
  book.StartUp(settings);
  const std::string file = Bytes("DialLst1.Dat");
  ASSERT_EQ(file.size(), 618u);

  // Builds the expected record 1 by byte offset instead of through Record, so a wrong field offset
  // cannot cancel itself out. The last ten bytes are five little-endian 16-bit integers: -1 for no
  // modem at 299, 0 at 301, RecNum 1 at 303, then two zeros.
  std::string one(309, ' ');
  one.replace(125, 2, "DT");
  one.replace(137, 12, "2.12        ");
  one.replace(169, 20, "-10                 ");
  one.replace(189, 50, std::string(50, '\0'));
  one.replace(279, 20, std::string(20, '\0'));
  one.replace(299, 10, std::string("\xff\xff\0\0\x01\0\0\0\0\0", 10));
  EXPECT_EQ(file.substr(0, 309), one);

  // Record 2 starts as a copy of record 1, so "DT" and "-10" are expected in it as well. It
  // differs in the two titles, a blank version, the beep interval 30 (0x1e) at 301 and RecNum 2.
  std::string two = one;
  two.replace(0, 25, "Phone Log for Book 1     ");
  two.replace(80, 25, "Phone Log for Book 2     ");
  two.replace(137, 12, std::string(12, ' '));
  two.replace(299, 10, std::string("\xff\xff\x1e\0\x02\0\0\0\0\0", 10));
  EXPECT_EQ(file.substr(309), two);

  EXPECT_EQ(book.OpenNumber(), 1);
  EXPECT_EQ(book.RecordCount(1), 2);
  // The entry count of book 1 leaves out its two settings records, so 2 records mean 0 entries.
  EXPECT_EQ(book.EntryCount(1), 0);
  EXPECT_EQ(book.Buffer().Bytes(), one);

  const bookdata::Settings& s = settings;
  EXPECT_EQ(s.dial_command, "ATDT");
  EXPECT_EQ(s.no_modem, -1);
  EXPECT_EQ(s.beep_on, -1);
  EXPECT_EQ(s.beep_interval, 30.0);
  EXPECT_EQ(s.log_mode[1], 0);
  EXPECT_EQ(s.log_mode[2], 0);
  EXPECT_EQ(s.log_title[1], "Phone Log for Book 1");
  EXPECT_EQ(s.log_title[2], "Phone Log for Book 2");
  EXPECT_EQ(s.redial_hi, 0);
  EXPECT_EQ(s.redial_lo, 0);
  EXPECT_EQ(s.return_book, 0);
  EXPECT_EQ(s.password, std::string(10, ' '));
  EXPECT_EQ(platform::RTrim(s.screen_saver), "-10");
}

TEST_F(BookFileTest, StoredSettingsAreTakenIntoMemory) {
  Record one;
  one.Set(bookdata::kPreModemSetUpStr, "ATM1");
  one.Set(bookdata::kPostModemSetUpStr, "ATZ");
  one.Set(bookdata::kDialPrefix, "9,");
  one.Set(bookdata::kDialMode, "DP");
  one.Set(bookdata::kComPortName, "COM2:");
  one.Set(bookdata::kDataVersionField, "2.12");
  // The slot receives 14 characters, but the password in memory is the first ten, "secretpw12".
  one.Set(bookdata::kPasswordSlot, "secretpw12tail");
  one.Set(bookdata::kScreenSaverSetting, "15");
  one.SetInt(bookdata::kNoModemOffset, 0);
  one.SetInt(bookdata::kRecNumOffset, 1);
  // Book and record share one integer as book + 4 * record. Here 2 + 4 * 7 = 30, which must come
  // back as book 2 and record 7.
  one.SetInt(bookdata::kReturnAddressOffset, 2 + 4 * 7);
  // The two redial values are packed as hundreds and remainder: 305 gives hi 3 and lo 5.
  one.SetInt(bookdata::kRedialVolumeOffset, 305);
  Record two;
  two.Set(bookdata::kLog1Title, "Office calls");
  two.Set(bookdata::kLog2Title, "Home calls");
  two.SetInt(bookdata::kBeepOnOffset, 0);
  two.SetInt(bookdata::kBeepIntervalOffset, 45);
  two.SetInt(bookdata::kRecNumOffset, 2);
  // One stored integer covers the log modes of both books: 2 must come back as mode 1 for book 1
  // and mode 0 for book 2.
  two.SetInt(bookdata::kLogModesOffset, 2);
  WriteBytes("DialLst1.Dat", one.Bytes() + two.Bytes());

  book.StartUp(settings);
  const bookdata::Settings& s = settings;
  EXPECT_EQ(s.pre_modem, "ATM1");
  EXPECT_EQ(s.post_modem, "ATZ");
  EXPECT_EQ(s.dial_prefix, "9,");
  EXPECT_EQ(s.dial_command, "ATDP");
  EXPECT_EQ(s.port_name, "COM2:");
  EXPECT_EQ(s.no_modem, 0);
  EXPECT_EQ(s.password, "secretpw12");
  EXPECT_EQ(s.screen_saver, "15                  ");
  EXPECT_EQ(s.return_book, 2);
  EXPECT_EQ(s.return_record, 7);
  EXPECT_EQ(s.redial_hi, 3);
  EXPECT_EQ(s.redial_lo, 5);
  EXPECT_EQ(s.log_title[1], "Office calls");
  EXPECT_EQ(s.log_title[2], "Home calls");
  EXPECT_EQ(s.log_mode[1], 1);
  EXPECT_EQ(s.log_mode[2], 0);
  EXPECT_EQ(s.beep_on, 0);
  EXPECT_EQ(s.beep_interval, 45.0);
  // An existing book is not rewritten.
  EXPECT_EQ(Bytes("DialLst1.Dat"), one.Bytes() + two.Bytes());
}

// A stored 7 would split into hi 0 and lo 7, but a hi of zero forces lo to zero too, so the 7 is
// dropped.
TEST_F(BookFileTest, RedialVolumeWithHiZeroHasLoZero) {
  Record one;
  one.Set(bookdata::kDataVersionField, "2.12");
  one.SetInt(bookdata::kRedialVolumeOffset, 7);
  WriteBytes("DialLst1.Dat", one.Bytes() + Record().Bytes());
  book.StartUp(settings);
  EXPECT_EQ(settings.redial_hi, 0);
  EXPECT_EQ(settings.redial_lo, 0);
}

// The two flags are separate because the upgrade has two independent effects: converted means each
// entry's state is refilled from its old state, and version_rewritten means settings record 1 is
// stamped 2.12. Version 2.05 gets the stamp without the conversion.
struct UpgradeCase {
  const char* version;
  bool converted;
  bool version_rewritten;
};

class BookUpgradeTest : public BookFileTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(BookUpgradeTest, OldBooksAreUpgradedOnce) {
  const UpgradeCase c = GetParam();
  const std::string book1 = Book1(c.version, {Entry("Adams", "NY", 3), Entry("Baker", "CA", 4)});
  const std::string book2 = Books({Entry("Clark", "TX", 1)});
  WriteBytes("DialLst1.Dat", book1);
  WriteBytes("DialLst2.Dat", book2);

  book.StartUp(settings);
  book.Close();
  const std::string after1 = Bytes("DialLst1.Dat");
  const std::string after2 = Bytes("DialLst2.Dat");
  ASSERT_EQ(after1.size(), book1.size());
  ASSERT_EQ(after2.size(), book2.size());

  // This local record hides the fixture's settings member from here on. It holds settings record 1
  // as found in the file after the upgrade.
  const Record settings(after1.substr(0, 309));
  EXPECT_EQ(
      settings.Raw(bookdata::kDataVersionField),
      c.version_rewritten ? "2.12        " : Record(book1.substr(0, 309)).Raw(bookdata::kDataVersionField));
  // Everything but the data version stays as it was.
  Record expected_settings(book1.substr(0, 309));
  if (c.version_rewritten) expected_settings.Set(bookdata::kDataVersionField, "2.12");
  EXPECT_EQ(settings.Bytes(), expected_settings.Bytes());
  EXPECT_EQ(after1.substr(309, 309), book1.substr(309, 309));

  struct Where {
    const std::string& before;
    const std::string& after;
    std::size_t offset;
    const char* old_state;
  };
  // Offsets 618 and 927 are records 3 and 4 of book 1, the first two after its settings. Offset 0
  // is the first record of book 2.
  for (const Where& w :
       {Where{book1, after1, 618, "NY"}, Where{book1, after1, 927, "CA"}, Where{book2, after2, 0, "TX"}}) {
    Record before(w.before.substr(w.offset, 309));
    Record now(w.after.substr(w.offset, 309));
    // The expected record is the old one with only the state replaced, so comparing whole records
    // also proves that name, number, RecNum and both spares survive the conversion.
    if (c.converted) before.Set(bookdata::kState, w.old_state);
    EXPECT_EQ(now.Bytes(), before.Bytes()) << "record at " << w.offset;
    EXPECT_EQ(now.Raw(bookdata::kOldState), w.old_state);
  }
  if (c.converted) {
    EXPECT_EQ(Record(after2.substr(0, 309)).Raw(bookdata::kState), "TX" + std::string(18, ' '));
  }
  // Book 1 is open again afterwards with settings record 1 in the buffer.
}

// The cases lie on both sides of two limits: 1.5 and a blank version are converted, 2.05 is only
// stamped, and 2.1 already counts as current and keeps its own version text.
INSTANTIATE_TEST_SUITE_P(Versions, BookUpgradeTest,
                         ::testing::Values(UpgradeCase{"1.5", true, true}, UpgradeCase{"", true, true},
                                           UpgradeCase{"2.05", false, true},
                                           UpgradeCase{"2.12", false, false},
                                           UpgradeCase{"2.1", false, false}),
                         [](const ::testing::TestParamInfo<UpgradeCase>& info) {
                           return "version_" + testsupport::CaseName(info.param.version);
                         });

// The conversion has to move on to book 2, so StartUp must come back to book 1 and reload record
// 1, now holding the new version, before it returns.
TEST_F(BookFileTest, UpgradeLeavesBook1OpenWithSettingsRecord1) {
  WriteBytes("DialLst1.Dat", Book1("1.5", {}));
  book.StartUp(settings);
  EXPECT_EQ(book.OpenNumber(), 1);
  EXPECT_EQ(book.Buffer().Get(bookdata::kDataVersionField), "2.12");
  EXPECT_EQ(book.Buffer().GetInt(bookdata::kRecNumOffset), 1);
  // The conversion opened book 2, which creates it empty.
  EXPECT_TRUE(platform::FileLength("DialLst2.Dat").has_value());
  EXPECT_EQ(*platform::FileLength("DialLst2.Dat"), 0);
}

// The version may be stamped only after both books are converted. If it were written earlier, a
// failure in book 2 would leave that book unconverted for good, since the next start would see
// 2.12 and skip the work. Running again does no harm to book 1, because the old state field is
// kept.
TEST_F(BookFileTest, UpgradeCutShortKeepsTheOldVersionSoItRunsAgain) {
  WriteBytes("DialLst1.Dat", Book1("1.5", {Entry("Adams", "NY", 3)}));
  ASSERT_EQ(mkdir("DialLst2.Dat", 0755), 0);  // book 2 cannot be opened
  EXPECT_THROW(book.StartUp(settings), platform::FileError);
  book.Close();
  const Record record1(Bytes("DialLst1.Dat").substr(0, 309));
  EXPECT_EQ(record1.Get(bookdata::kDataVersionField), "1.5");

  ASSERT_EQ(rmdir("DialLst2.Dat"), 0);
  book.StartUp(settings);
  book.Close();
  const std::string after = Bytes("DialLst1.Dat");
  EXPECT_EQ(Record(after.substr(0, 309)).Get(bookdata::kDataVersionField), "2.12");
  EXPECT_EQ(Record(after.substr(618, 309)).Raw(bookdata::kState), "NY" + std::string(18, ' '));
}

TEST_F(BookFileTest, RecordCountIsRoundedAndAPartialRecordReadsZeroPadded) {
  struct Case {
    std::size_t length;
    int count;
  };
  // Lengths are divided by 309 and rounded to the nearest whole record: 154 bytes give 0 and 155
  // give 1, while 1081 give 3 and 1082 give 4. Book 2 has no settings records, so both counts
  // agree.
  for (const Case c : {Case{0, 0}, Case{154, 0}, Case{155, 1}, Case{618, 2}, Case{1081, 3}, Case{1082, 4}}) {
    WriteBytes("DialLst2.Dat", std::string(c.length, 'x'));
    book.Open(2);
    EXPECT_EQ(book.RecordCount(2), c.count) << c.length << " bytes";
    EXPECT_EQ(book.EntryCount(2), c.count);
    book.Close();
  }
  // 1082 bytes: record 4 holds 155 bytes, the rest reads as zero bytes.
  book.Open(2);
  book.Read(4);
  EXPECT_EQ(book.Buffer().Bytes(), std::string(155, 'x') + std::string(154, '\0'));
}

// Opening book 2 replaces book 1 without a Close in between. Number 0 means that no book is open,
// and a read in that state throws.
TEST_F(BookFileTest, OneBookOpenAtATime) {
  book.StartUp(settings);
  book.Open(2);
  EXPECT_EQ(book.OpenNumber(), 2);
  book.Close();
  EXPECT_EQ(book.OpenNumber(), 0);
  EXPECT_THROW(book.Read(1), platform::FileError);
}

// Record numbers start at 1. Number 0 must be refused for reading and writing alike, and the
// refused write must leave the file's bytes unchanged.
TEST_F(BookFileTest, RecordZeroIsNeverReadOrWritten) {
  book.StartUp(settings);
  const std::string before = Bytes("DialLst1.Dat");
  EXPECT_THROW(book.Read(0), platform::FileError);
  EXPECT_THROW(book.Write(0), platform::FileError);
  EXPECT_EQ(Bytes("DialLst1.Dat"), before);
}

// The new number follows the RecNum of the last record, but a last record with RecNum 0 is vacant
// and its own place is reused. In book 1 the answer is never below 3, which protects the settings
// records even when record 2 is damaged or absent.
TEST_F(BookFileTest, NextRecordNumber) {
  struct Case {
    const char* what;
    int book;
    std::string book1, book2;
    int expected;
  };
  Record settings_two_vacant;  // settings record 2 with RecNum 0 (damaged)
  const std::vector<Case> cases = {
      {"no book 2 yet", 2, "", "", 1},
      {"book 2 whose last entry carries its number", 2, "", Books({Entry("A", "", 1), Entry("B", "", 2)}), 3},
      {"book 2 whose last record is vacant", 2, "", Books({Entry("A", "", 1), Entry("B", "", 0)}), 2},
      {"book 1 with its settings only", 1, Book1("2.12", {}), "", 3},
      {"book 1 with entries", 1, Book1("2.12", {Entry("A", "", 3)}), "", 4},
      {"book 1 whose last entry is vacant", 1, Book1("2.12", {Entry("A", "", 3), Entry("B", "", 0)}), "", 4},
      {"book 1 whose settings record 2 has RecNum 0", 1,
       Book1("2.12", {}).substr(0, 309) + settings_two_vacant.Bytes(), "", 3},
      {"book 1 with settings record 1 only", 1, Book1("2.12", {}).substr(0, 309), "", 3},
  };
  for (const Case& c : cases) {
    // Each case starts without the files of the one before. The unlink results are ignored because
    // a file may not exist.
    unlink("DialLst1.Dat");
    unlink("DialLst2.Dat");
    if (!c.book1.empty()) WriteBytes("DialLst1.Dat", c.book1);
    if (!c.book2.empty()) WriteBytes("DialLst2.Dat", c.book2);
    EXPECT_EQ(book.NextRecordNumber(c.book), c.expected) << c.what;
    // Asking for the number also opens the book, and creates its file if there was none, so
    // callers are left with that book open.
    EXPECT_EQ(book.OpenNumber(), c.book) << c.what;
    book.Close();
    EXPECT_TRUE(platform::FileLength(bookdata::BookFileName(c.book)).has_value()) << c.what;
  }
}

// Text is cut or blank-padded to the field width: 30 characters become 25 in the name, and "123"
// fills ten in the zip. Raw returns the padding and Get drops it. A record built from too few
// bytes is filled with zero bytes, not blanks.
TEST_F(BookFileTest, FieldsAreCutOrBlankPadded) {
  Record r;
  r.Set(bookdata::kName, "A name of thirty characters xx");
  EXPECT_EQ(r.Raw(bookdata::kName), "A name of thirty characte");
  r.Set(bookdata::kZip, "123");
  EXPECT_EQ(r.Raw(bookdata::kZip), "123       ");
  EXPECT_EQ(r.Get(bookdata::kZip), "123");
  r.SetInt(bookdata::kRecNumOffset, -2);
  EXPECT_EQ(r.Bytes().substr(303, 2), std::string("\xfe\xff", 2));
  EXPECT_EQ(r.GetInt(bookdata::kRecNumOffset), -2);
  EXPECT_EQ(Record("short").Bytes(), "short" + std::string(304, '\0'));
}

TEST_F(BookFileTest, SettingsRecordsAreWrittenWholeWithTheirNumber) {
  book.StartUp(settings);
  book.Close();
  Record two = book.ReadSettingsRecord(2);
  EXPECT_EQ(book.OpenNumber(), 1);
  two.Set(bookdata::kLog1Title, "Changed");
  // The caller's RecNum is deliberately spoiled. WriteSettingsRecord must store the number it was
  // given as an argument, so 2 is expected in the file.
  two.SetInt(bookdata::kRecNumOffset, 0);
  book.WriteSettingsRecord(2, two);
  book.Close();
  const Record stored(Bytes("DialLst1.Dat").substr(309, 309));
  EXPECT_EQ(stored.Get(bookdata::kLog1Title), "Changed");
  EXPECT_EQ(stored.Get(bookdata::kLog2Title), "Phone Log for Book 2");
  EXPECT_EQ(stored.GetInt(bookdata::kRecNumOffset), 2);
}

TEST_F(BookFileTest, ScratchFileStartsEmpty) {
  WriteBytes("Dial.tmp", std::string(700, 'x'));
  platform::RecordFile scratch = bookdata::OpenScratchFile();
  EXPECT_EQ(scratch.Length(), 0);
  EXPECT_EQ(scratch.RecordLength(), 309u);
}

TEST_F(BookFileTest, BookThatCannotBeWrittenReportsTheFile) {
  // A directory under the book's name makes the open fail whatever rights the user has.
  ASSERT_EQ(mkdir("DialLst1.Dat", 0755), 0);
  try {
    book.StartUp(settings);
    FAIL() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_NE(std::string(e.what()).find("DialLst1.Dat"), std::string::npos) << e.what();
  }
}

TEST_F(BookFileTest, AFullDiskIsReportedWithTheSystemsReason) {
  // A full disk: a file-size limit of 0 in a child, SIGXFSZ as the
  // program has it.
  EXPECT_EQ(testsupport::InChild([&] {
              // The limit is set in the child process so that it cannot affect later tests. The
              // lambda returns an empty string on success and otherwise the text of what went
              // wrong.
              if (!testsupport::LimitFileSize(0)) return std::string("no file size limit");
              try {
                book.StartUp(settings);
              } catch (const platform::FileError& e) {
                const std::string what = e.what();
                return what.find("DialLst1.Dat") != std::string::npos &&
                               what.find("space") != std::string::npos
                           ? std::string()
                           : "the error reads " + what;
              }
              return std::string("no error");
            }),
            "");
}

TEST_F(BookFileTest, ABookThatIsNoRegularFileIsRefusedWithoutWaitingOnIt) {
  // Opening a FIFO can block until another process opens its other end, and /dev/zero never
  // reaches an end. The symlink also shows that the file type checked is that of the target.
  ASSERT_EQ(mkfifo("DialLst1.Dat", 0666), 0);
  ASSERT_EQ(symlink("/dev/zero", "DialLst2.Dat"), 0);
  for (const char* name : {"DialLst1.Dat", "DialLst2.Dat"}) {
    try {
      platform::RecordFile file(name, bookdata::kRecordLength);
      ADD_FAILURE() << name << " was opened";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot open file " + std::string(name) + ": it is not a regular file.");
    }
  }
}

TEST_F(BookFileTest, ReadOnlyBookReportsWhenWritten) {
  WriteBytes("DialLst1.Dat", "");
  ASSERT_EQ(chmod("DialLst1.Dat", 0444), 0);
  // The superuser is not bound by permission bits, so the attempt has to run as an ordinary user.
  // The empty book makes StartUp try to write the default settings records, which must fail and
  // leave the file empty.
  EXPECT_EQ(testsupport::AsOrdinaryUser([this] {
              try {
                book.StartUp(settings);
              } catch (const platform::FileError&) {
                return std::string();
              }
              return std::string("the read-only book was written");
            }),
            "");
  EXPECT_EQ(Bytes("DialLst1.Dat"), "");
}

}  // namespace
