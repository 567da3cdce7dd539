// Adding names: the form, the records it writes, the length warnings.
#include "bookdata/identity.h"
#include "test_books_fixture.h"

namespace bookstest {
namespace {

class BooksAdd : public BooksTest {
 protected:
  // Fills the form with Enter between the fields, as the user would.
  void TypeContact(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
      h.Type(t);
      h.Enter();
    }
  }
};

TEST_F(BooksAdd, FirstContactCreatesBook2WithEveryFieldInPlace) {
  Start();
  ASSERT_FALSE(h.Dir().Exists("DialLst2.Dat"));
  AddNames(2);
  ASSERT_EQ(Active(), "NameIn");
  EXPECT_EQ(h.Form("NameIn").Caption(), "Input Data");
  EXPECT_TRUE(h.Ctl("NameIn", "NameInTxt").HasFocus());
  // Name, Phone, Company, Street, City, State, Zip, Country, CServe, Fax,
  // Special, Remarks: the order Enter moves in.
  TypeContact({"Smith", "555-1234", "Acme", "1 Main St", "Springfield", "IL", "62701", "USA", "7000,1",
               "555-9999", "123~456", "Tilde=4"});
  EXPECT_TRUE(h.Ctl("NameIn", "LogItOpt").HasFocus());
  h.Type(" ");  // tick Logging
  h.Enter();
  EXPECT_TRUE(h.Ctl("NameIn", "JobCodeOpt").HasFocus());
  h.Enter();
  EXPECT_TRUE(h.Ctl("NameIn", "MoreBut").HasFocus());
  h.ClickControl("NameIn", "OkBut");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);

  const std::string bytes = Book(2);
  ASSERT_EQ(bytes.size(), 309u);
  auto pad = [](const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); };
  EXPECT_EQ(bytes.substr(0, 25), pad("Smith", 25));
  EXPECT_EQ(bytes.substr(25, 20), pad("555-1234", 20));
  EXPECT_EQ(bytes.substr(45, 35), pad("Acme", 35));
  EXPECT_EQ(bytes.substr(80, 25), pad("1 Main St", 25));
  EXPECT_EQ(bytes.substr(105, 20), pad("Springfield", 20));
  EXPECT_EQ(bytes.substr(125, 2), "  ");
  EXPECT_EQ(bytes.substr(127, 10), pad("62701", 10));
  EXPECT_EQ(bytes.substr(137, 12), pad("7000,1", 12));
  EXPECT_EQ(bytes.substr(149, 20), pad("USA", 20));
  EXPECT_EQ(bytes.substr(169, 20), pad("555-9999", 20));
  EXPECT_EQ(bytes.substr(189, 50), pad("123~456", 50));
  EXPECT_EQ(bytes.substr(239, 40), pad("Tilde=4", 40));
  EXPECT_EQ(bytes.substr(279, 20), pad("IL", 20));
  EXPECT_EQ(platform::GetInt16(bytes, 299), 1);  // LogIt
  EXPECT_EQ(platform::GetInt16(bytes, 301), 0);  // JobCode
  EXPECT_EQ(platform::GetInt16(bytes, 303), 1);  // RecNum
  // Spare1 and Spare2: the entry's serial number, whose UID the file
  // beside the book keeps.
  EXPECT_EQ(platform::GetInt16(bytes, 305), 1);
  EXPECT_EQ(platform::GetInt16(bytes, 307), 0);
  const bookdata::IdentityFile ids = bookdata::ReadIdentities("DialLst2.uid");
  ASSERT_EQ(ids.uids.size(), 1u);
  EXPECT_EQ(ids.uids.at(1).rfind("urn:uuid:", 0), 0u);
}

TEST_F(BooksAdd, MoreMoreDoneAppendsWithTheirOwnRecordNumbers) {
  Start({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}});
  AddNames(1);
  for (const char* name : {"Eve", "Fay"}) {
    h.Type(name);
    h.ClickControl("NameIn", "MoreBut");
    EXPECT_EQ(h.Ctl("NameIn", "NameInTxt").Text(), "");
    EXPECT_TRUE(h.Ctl("NameIn", "NameInTxt").HasFocus());
  }
  h.Type("Gus");
  h.ClickControl("NameIn", "OkBut");
  const auto records = Records(Book(1));
  ASSERT_EQ(records.size(), 9u);
  const char* names[] = {"Eve", "Fay", "Gus"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[6 + i].Get(bookdata::kName), names[i]);
    EXPECT_EQ(records[6 + i].GetInt(bookdata::kRecNumOffset), 7 + i);
  }
  EXPECT_EQ(Book(1).substr(0, 618), SettingsRecords());
}

TEST_F(BooksAdd, EnterOnMorePressesItAndCancelKeepsWhatMoreStored) {
  Start();
  AddNames(1);
  h.Type("One");
  h.ClickControl("NameIn", "MoreBut");
  h.Type("Two");
  h.ClickControl("NameIn", "JobCodeOpt");
  h.Enter();
  ASSERT_TRUE(h.Ctl("NameIn", "MoreBut").HasFocus());
  h.Enter();  // More
  EXPECT_EQ(h.Ctl("NameIn", "NameInTxt").Text(), "");
  h.Type("Three");
  h.Esc();  // Cancel
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(Names(Book(1), 3), (std::vector<std::string>{"One", "Two"}));
  const auto records = Records(Book(1));
  EXPECT_EQ(records[3].GetInt(bookdata::kJobCodeOffset), 1);
  EXPECT_EQ(records[3].GetInt(bookdata::kRecNumOffset), 4);
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);
}

TEST_F(BooksAdd, EmptyNameIsRefusedAndOneBlankIsStoredAsBlanks) {
  Start();
  AddNames(1);
  h.ClickControl("NameIn", "NumberInTxt");
  h.Type("555");
  h.ClickControl("NameIn", "OkBut");
  ExpectMessage("No Name entered");
  EXPECT_EQ(Active(), "NameIn");
  EXPECT_TRUE(h.Ctl("NameIn", "NameInTxt").HasFocus());
  EXPECT_EQ(Book(1).size(), 618u);
  h.Type(" ");
  h.ClickControl("NameIn", "OkBut");
  EXPECT_EQ(Active(), "Phone");
  const std::string bytes = Book(1);
  ASSERT_EQ(bytes.size(), 3u * 309u);
  EXPECT_EQ(bytes.substr(618, 25), std::string(25, ' '));
  EXPECT_EQ(bytes.substr(618 + 25, 3), "555");
}

TEST_F(BooksAdd, TooLongTextWarnsOnEveryChangeAndIsCutWhenStored) {
  Start();
  AddNames(1);
  h.Type(std::string(25, 'N'));
  EXPECT_EQ(Active(), "NameIn");
  const int beeps = h.Beeps();
  h.Type("X");
  EXPECT_EQ(h.Beeps(), beeps + 1);
  ExpectMessage(" 26 characters entered.\rmax =  25");
  EXPECT_EQ(h.Ctl("NameIn", "NameInTxt").Text().size(), 26u);  // the box keeps it
  h.Type("Y");
  ExpectMessage(" 27 characters entered.\rmax =  25");
  // The zip box has its own width.
  h.ClickControl("NameIn", "ZipInTxt");
  h.Type("12345678901");
  ExpectMessage(" 11 characters entered.\rmax =  10");
  h.ClickControl("NameIn", "OkBut");
  const std::string bytes = Book(1);
  ASSERT_EQ(bytes.size(), 3u * 309u);
  EXPECT_EQ(bytes.substr(618, 25), std::string(25, 'N'));
  EXPECT_EQ(bytes.substr(618 + 127, 10), "1234567890");
}

TEST_F(BooksAdd, ANameShortEnoughAgainShowsWholeInItsBox) {
  Start();
  AddNames(1);
  const std::string name = "A" + std::string(23, 'b') + "Z";  // 25 characters
  h.Type(name + "!");
  ExpectMessage(" 26 characters entered.\rmax =  25");
  EXPECT_FALSE(h.ScreenHas(name));  // the box scrolled to show the caret
  h.Key(forms::kKeyBack, 0, 8);
  EXPECT_EQ(Active(), "NameIn");
  EXPECT_TRUE(h.ScreenHas(" " + name + "\xFA")) << h.Screen();  // and the free cell after it
}

TEST_F(BooksAdd, NewEntryNeverOverwritesAnEntryOrASettingsRecord) {
  // The last record says RecNum 0 but holds an entry: it is kept and the
  // new one is appended. A vacant last record with RecNum 0 is reused.
  std::string bytes = BookBytes(1, {{"Keep", "1"}});
  platform::PutInt16(bytes, 2 * 309 + 303, 0);
  h.Dir().Write("DialLst1.Dat", bytes);
  Record vacant;  // blank name, RecNum 0
  h.Dir().Write("DialLst2.Dat", EntryRecord({"Two", "2"}, 1).Bytes() + vacant.Bytes());
  StartWithFiles();
  AddNames(1);
  h.Type("New");
  h.ClickControl("NameIn", "OkBut");
  EXPECT_EQ(Names(Book(1), 3), (std::vector<std::string>{"Keep", "New"}));
  EXPECT_EQ(Records(Book(1))[3].GetInt(bookdata::kRecNumOffset), 4);

  AddNames(2);
  h.Type("Reuse");
  h.ClickControl("NameIn", "OkBut");
  EXPECT_EQ(Names(Book(2), 1), (std::vector<std::string>{"Two", "Reuse"}));
  EXPECT_EQ(Records(Book(2))[1].GetInt(bookdata::kRecNumOffset), 2);

  // Book 1 whose settings record 2 says RecNum 0: the entry still goes to 3.
  std::string settings = SettingsRecords();
  platform::PutInt16(settings, 309 + 303, 0);
  h.Dir().Write("DialLst1.Dat", settings);
  AddNames(1);
  h.Type("Third");
  h.ClickControl("NameIn", "OkBut");
  const std::string after = Book(1);
  ASSERT_EQ(after.size(), 3u * 309u);
  EXPECT_EQ(after.substr(0, 618), settings);
  EXPECT_EQ(Records(after)[2].Get(bookdata::kName), "Third");
}

}  // namespace
}  // namespace bookstest
