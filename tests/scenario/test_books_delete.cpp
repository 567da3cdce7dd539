// Deleting names: one pick after another, then the book rebuilt in one step.
#include <sys/stat.h>

#include "common/callstate.h"
#include "test_books_fixture.h"

namespace bookstest {
namespace {

class BooksDelete : public BooksTest {
 protected:
  ino_t Inode(const std::string& name) {
    struct stat st {};
    if (stat((h.Dir().Path() + "/" + name).c_str(), &st) != 0) return 0;
    return st.st_ino;
  }
};

TEST(BooksDeleteRuns, DeletedNamesLeaveTheListAndTheFileKeepsOrderAndPositions) {
  struct Case {
    std::vector<std::string> picks;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{"B"}, {"A", "C"}},
      {{"B", "C"}, {"A"}},
      {{"B", "A"}, {"C"}},
      {{}, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.picks));
    testsupport::Harness local;
    const std::string bytes = BookBytes(1, {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    local.Dir().Write("DialLst1.Dat", bytes);
    local.StartTelvox();
    local.Alt('F');
    local.Type("D1");
    for (const std::string& name : c.picks) {
      ASSERT_EQ(local.ActiveForm()->Name(), "NameList");
      EXPECT_EQ(local.Form("NameList").Caption(), "Name Delete Mode");
      forms::Control& list = local.Ctl("NameList", "List1");
      int at = -1;
      for (int i = 0; i < list.ListCount(); ++i)
        if (platform::RTrim(list.List(i)) == name) at = i;
      ASSERT_GE(at, 0);
      local.Key(forms::kKeyHome);
      for (int i = 0; i < at; ++i) local.Key(forms::kKeyDown);
      local.Enter();
      // The pick is gone from the list at once; the file is not touched yet.
      for (int i = 0; i < list.ListCount(); ++i) EXPECT_NE(platform::RTrim(list.List(i)), name);
      EXPECT_EQ(local.Dir().Read("DialLst1.Dat"), bytes);
    }
    local.Esc();
    ASSERT_EQ(local.ActiveForm()->Name(), "Phone");
    const std::string after = local.Dir().Read("DialLst1.Dat");
    ASSERT_EQ(after.size(), (2 + c.left.size()) * 309);
    EXPECT_EQ(after.substr(0, 618), bytes.substr(0, 618));
    const auto records = Records(after);
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(records[2 + i].Get(bookdata::kName), c.left[i]);
      EXPECT_EQ(records[2 + i].GetInt(bookdata::kRecNumOffset), static_cast<int>(3 + i));
    }
    if (c.picks.empty()) {
      EXPECT_EQ(after, bytes);
    }
    EXPECT_FALSE(local.Dir().Exists("Dial.tmp"));
    EXPECT_EQ(local.Session().book.OpenNumber(), 0);
  }
}

TEST_F(BooksDelete, TheBookIsReplacedInOneStepAndNoScratchFileRemains) {
  Start({{"A", "1"}, {"B", "2"}});
  const ino_t before = Inode("DialLst1.Dat");
  DeleteNames(1);
  Pick("A");
  h.Esc();
  EXPECT_EQ(Names(Book(1), 3), (std::vector<std::string>{"B"}));
  // A new file was put in the book's place; nothing else is left behind.
  EXPECT_NE(Inode("DialLst1.Dat"), before);
  EXPECT_FALSE(h.Dir().Exists("Dial.tmp"));
  EXPECT_EQ(platform::ListDirectory(h.Dir().Path(), "*", false, true),
            (std::vector<std::string>{"DialLst1.Dat"}));
}

TEST_F(BooksDelete, DeletingTheOnlyEntryEndsAtOnce) {
  const std::vector<Contact> two = {{"Solo", "2"}};
  Start({{"Only", "1"}}, &two);
  DeleteNames(1);
  Pick("Only");
  EXPECT_EQ(Active(), "Phone");  // no picker again
  EXPECT_EQ(Book(1), SettingsRecords());
  DeleteNames(2);
  Pick("Solo");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(h.Dir().Exists("DialLst2.Dat"));
  EXPECT_EQ(Book(2).size(), 0u);
  DeleteNames(2);
  ExpectMessage("There are no records in this file.\r\rSelect <File> and <Add Name> from menu.");
}

TEST_F(BooksDelete, EqualNamesAndBadRecordNumbersDeleteThePickedRecord) {
  // The second Miller is picked; the first says RecNum 1 (a settings
  // record), the second says 0.
  std::string bytes = BookBytes(1, {{"Miller", "111"}, {"Miller", "222"}, {"Z", "9"}});
  platform::PutInt16(bytes, 2 * 309 + 303, 1);
  platform::PutInt16(bytes, 3 * 309 + 303, 0);
  h.Dir().Write("DialLst1.Dat", bytes);
  StartWithFiles();
  DeleteNames(1);
  forms::Control& list = List();
  ASSERT_EQ(platform::RTrim(list.List(1)), "Miller");
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyDown);
  h.Enter();  // the second Miller of the list: the one with 222
  h.Esc();
  const std::string after = Book(1);
  ASSERT_EQ(after.size(), 4u * 309u);
  EXPECT_EQ(after.substr(0, 618), bytes.substr(0, 618));
  EXPECT_EQ(after.substr(618, 309), bytes.substr(618, 309));  // in front: untouched
  const auto records = Records(after);
  EXPECT_EQ(records[3].Get(bookdata::kName), "Z");
  EXPECT_EQ(records[3].GetInt(bookdata::kRecNumOffset), 4);
}

TEST_F(BooksDelete, ReturnAddressIsForgottenForItsBookOnly) {
  // Return address: book 2, record 1 (2 + 4 * 1).
  const std::vector<Contact> two = {{"Home", "1"}, {"Away", "2"}};
  h.Dir().Write("DialLst1.Dat", BookBytes(1, {{"A", "1"}, {"B", "2"}}, 2 + 4 * 1));
  h.Dir().Write("DialLst2.Dat", BookBytes(2, two));
  StartWithFiles();
  DeleteNames(1);
  Pick("A");
  h.Esc();
  EXPECT_EQ(Records(Book(1))[0].GetInt(bookdata::kReturnAddressOffset), 6);
  DeleteNames(2);
  Pick("Away");
  h.Esc();
  EXPECT_EQ(Records(Book(1))[0].GetInt(bookdata::kReturnAddressOffset), 0);
  EXPECT_EQ(Records(Book(1))[0].GetInt(bookdata::kRecNumOffset), 1);
  EXPECT_EQ(h.Session().settings.return_record, 0);
  EXPECT_EQ(Names(Book(2), 1), (std::vector<std::string>{"Home"}));
}

TEST_F(BooksDelete, MainWindowNameAndNumberAreEmptiedAndPrevNextFindNoList) {
  Start({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  ChooseFromMenuBar(1);
  Pick("B");
  DeleteNames(1);
  Pick("C");
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "");
  h.Esc();
  EXPECT_TRUE(books::EntryShown(h.Session()));
  h.ClickControl("Phone", "NextNameBut");
  ExpectMessage("End of List - Use <Prev>");
  EXPECT_EQ(Names(Book(1), 3), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace bookstest
