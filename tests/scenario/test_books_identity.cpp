// The identity of each entry through the program's own writers: Add Name
// gives one (two entries of the same name and number get two), View keeps
// it through an edit of the name and number, Delete Name's moves keep the
// others', and a serial is never given twice.
#include <set>

#include "bookdata/identity.h"
#include "test_books_fixture.h"

namespace bookstest {
namespace {

class BooksIdentity : public BooksTest {
 protected:
  void Add(const std::string& name, const std::string& number, const char* button) {
    h.Type(name);
    h.Enter();
    h.Type(number);
    h.ClickControl("NameIn", button);
  }
  std::vector<std::uint32_t> Serials(int book) {
    std::vector<std::uint32_t> out;
    const auto records = Records(Book(book));
    for (std::size_t i = static_cast<std::size_t>(bookdata::FirstEntryRecord(book) - 1); i < records.size();
         ++i)
      out.push_back(bookdata::EntrySerial(records[i]));
    return out;
  }
  bookdata::IdentityFile Ids(int book) { return bookdata::ReadIdentities(bookdata::IdentityFileName(book)); }
  // Each entry's UID as the book model gives it.
  std::vector<std::string> Uids(int book) { return bookdata::EntryUids(Book(book), book, Ids(book)); }
};

TEST_F(BooksIdentity, EveryWriterOfTheProgramKeepsIt) {
  Start();
  AddNames(2);
  Add("Ann Lee", "555-1", "MoreBut");
  Add("Ann Lee", "555-1", "MoreBut");
  Add("Bo Ek", "555-2", "OkBut");
  ASSERT_EQ(Active(), "Phone");
  EXPECT_EQ(Serials(2), (std::vector<std::uint32_t>{1, 2, 3}));
  const bookdata::IdentityFile ids = Ids(2);
  ASSERT_EQ(ids.uids.size(), 3u);
  const std::vector<std::string> uids = Uids(2);
  EXPECT_EQ(uids, (std::vector<std::string>{ids.uids.at(1), ids.uids.at(2), ids.uids.at(3)}));
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 3u);  // the same name twice, two UIDs

  // An edit of the name and number keeps who the entry is.
  ViewBook(2);
  Pick("Bo Ek");
  SetField("ViewName", "NameInTxt", "Bo Eklund");
  SetField("ViewName", "NumberInTxt", "555-9");
  h.ClickControl("ViewName", "DoneBut");
  Answer("YesBut");
  ASSERT_EQ(Active(), "Phone");
  EXPECT_EQ(Records(Book(2))[2].Get(bookdata::kName), "Bo Eklund");
  EXPECT_EQ(Uids(2), uids);

  // Deleting the first Ann and Bo, the highest serial: the other Ann
  // moves to record 1 with her own UID, and a name added afterwards takes
  // a serial never given before.
  DeleteNames(2);
  Pick("Ann Lee");
  Pick("Bo Eklund");
  h.Esc();
  ASSERT_EQ(Active(), "Phone");
  ASSERT_EQ(Records(Book(2)).size(), 1u);
  const std::vector<std::string> left = Uids(2);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0] == uids[0] || left[0] == uids[1]) << left[0];
  EXPECT_EQ(Records(Book(2))[0].GetInt(bookdata::kRecNumOffset), 1);
  AddNames(2);
  Add("Cy Dee", "555-3", "OkBut");
  EXPECT_EQ(Serials(2).back(), 4u);
  EXPECT_EQ(Uids(2)[1], Ids(2).uids.at(4));
  EXPECT_EQ(std::set<std::string>({left[0], Uids(2)[1], uids[0], uids[1], uids[2]}).size(), 4u);
}

TEST_F(BooksIdentity, ANameIsAddedEvenWhenItsIdentityCannotBeKept) {
  h.Dir().Write("DialLst2.uid", "damaged\n");
  Start();
  AddNames(2);
  Add("Dee", "555-4", "OkBut");
  EXPECT_EQ(Active(), "MymsgboxForm");
  EXPECT_EQ(MessageText().rfind("The name was added, but its identity could not be kept in DialLst2.uid.\r"
                                "Line 1 of DialLst2.uid is not",
                                0),
            0u)
      << MessageText();
  h.Enter();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(Records(Book(2)).at(0).Get(bookdata::kName), "Dee");
  EXPECT_EQ(Serials(2), std::vector<std::uint32_t>{0});
  EXPECT_EQ(h.Dir().Read("DialLst2.uid"), "damaged\n");
}

}  // namespace
}  // namespace bookstest
