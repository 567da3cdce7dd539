// Choosing an entry for the main window and browsing with Prev and Next.
#include "common/callstate.h"
#include "test_books_fixture.h"

namespace bookstest {
namespace {

class BooksPick : public BooksTest {
 protected:
  std::string ShownName() { return h.Ctl("Phone", "NameDisplay").Text(); }
  std::string ShownNumber() { return h.Ctl("Phone", "NumberDisplay").Text(); }
  void Next() { h.ClickControl("Phone", "NextNameBut"); }
  void Prev() { h.ClickControl("Phone", "PrevNameBut"); }
};

TEST_F(BooksPick, ListIsSortedAndThePickBecomesTheCurrentEntry) {
  Start({{"Smith", "555-0001", "", "", "", 1, 0},
         {"adams", "555-0002", "", "", "", 0, 1},
         {"Brown", "555-0003"}});
  EXPECT_FALSE(h.Ctl("Phone", "PrevNameBut").Visible());
  ChooseFromMenuBar(1);
  ASSERT_EQ(Active(), "NameList");
  EXPECT_EQ(h.Form("NameList").Caption(), "Book1");
  EXPECT_EQ(ListItems(), (std::vector<std::string>{"adams", "Brown", "Smith"}));
  EXPECT_EQ(List().List(0).size(), 25u);  // the full field, blanks included
  EXPECT_TRUE(h.ScreenHas("Sel Name & press <OK> or dbl click"));
  EXPECT_TRUE(h.ScreenHas("or key 1st char and press Enter"));
  Pick("adams");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(ShownName(), "adams");
  EXPECT_EQ(ShownNumber(), "555-0002");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "555-0002");
  EXPECT_EQ(h.Session().entry.book, 1);
  EXPECT_FALSE(h.Session().entry.logging);
  EXPECT_TRUE(h.Session().entry.job_code);
  EXPECT_TRUE(books::EntryShown(h.Session()));
  EXPECT_TRUE(h.Ctl("Phone", "PrevNameBut").Visible());
  EXPECT_TRUE(h.Ctl("Phone", "NextNameBut").Visible());
  EXPECT_TRUE(h.Ctl("Phone", "DialKey", 12).Visible());
  EXPECT_TRUE(h.Ctl("Phone", "DialKey", 14).Visible());
  EXPECT_TRUE(h.Ctl("Phone", "NumberDisplay").HasFocus());
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);

  Next();
  EXPECT_EQ(ShownName(), "Brown");
  Next();
  EXPECT_EQ(ShownName(), "Smith");
  EXPECT_TRUE(h.Session().entry.logging);
  EXPECT_FALSE(h.Session().entry.job_code);
  EXPECT_EQ(h.Session().book.OpenNumber(), 1);  // browsing keeps the book open
  const int beeps = h.Beeps();
  Next();
  EXPECT_EQ(h.Beeps(), beeps + 1);
  ExpectMessage("End of List - Use <Prev>");
  EXPECT_EQ(ShownName(), "Smith");
  Prev();
  Prev();
  EXPECT_EQ(ShownName(), "adams");
  Prev();
  ExpectMessage("Start of List - Use <Next>");
  EXPECT_EQ(ShownName(), "adams");
  EXPECT_TRUE(h.Ctl("Phone", "NumberDisplay").HasFocus());
}

TEST_F(BooksPick, EqualNamesEachLeadToTheirOwnEntry) {
  Start({{"Miller", "111"}, {"Abel", "000"}, {"Miller", "222"}});
  ChooseFromMenuBar(1);
  EXPECT_EQ(ListItems(), (std::vector<std::string>{"Abel", "Miller", "Miller"}));
  Pick("Miller", 2);  // the second Miller of the list
  EXPECT_EQ(ShownNumber(), "222");
  Prev();
  EXPECT_EQ(ShownNumber(), "111");
  Prev();
  EXPECT_EQ(ShownNumber(), "000");
  Next();
  Next();
  EXPECT_EQ(ShownNumber(), "222");
}

TEST_F(BooksPick, SpecialNumberStateFollowsTheCurrentEntry) {
  Start({{"A", "1", "", "123~456", "Tilde=4"}, {"B", "2", "", ":a note", "Tilde=7"}, {"C", "3"}});
  ChooseFromMenuBar(1);
  Pick("A");
  EXPECT_TRUE(h.Session().call.SpecialNumberActive);
  EXPECT_EQ(h.Session().call.SpecialNumberText, "123~456");
  EXPECT_EQ(h.Session().call.TildePause, 4);
  Next();
  EXPECT_FALSE(h.Session().call.SpecialNumberActive);
  EXPECT_EQ(h.Session().call.SpecialNumberText, "");
  EXPECT_EQ(h.Session().call.TildePause, 0);
}

TEST_F(BooksPick, CancelAndEscapeChooseNothing) {
  Start({{"A", "1"}, {"B", "2"}});
  ChooseFromMenuBar(1);
  Pick("B");
  ChooseFromMenuBar(1);
  h.Key(forms::kKeyHome);
  h.ClickControl("NameList", "Command2");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(ShownName(), "B");
  ChooseFromMenuBar(1);
  h.Esc();
  EXPECT_EQ(ShownName(), "B");
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);
  Prev();  // the browse position is still that of B
  EXPECT_EQ(ShownName(), "A");
}

TEST_F(BooksPick, EmptyBooksSayHowToAddNames) {
  Start();
  const std::string none = "There are no records in this file.\r\rSelect <File> and <Add Name> from menu.";
  ChooseFromMenuBar(1);
  ExpectMessage(none);
  EXPECT_EQ(Active(), "Phone");
  ChooseFromMenuBar(2);
  ExpectMessage(none);
  EXPECT_TRUE(h.Dir().Exists("DialLst2.Dat"));  // opening book 2 creates it
  EXPECT_EQ(Book(2).size(), 0u);
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);
  EXPECT_FALSE(books::EntryShown(h.Session()));
}

TEST_F(BooksPick, FirstLetterAndEnterPickAndDoubleClickToo) {
  Start({{"Carter", "3"}, {"Baker", "2"}, {"Able", "1"}, {"Cole", "4"}});
  ChooseFromMenuBar(1);
  h.Type("c");
  EXPECT_EQ(platform::RTrim(List().Text()), "Carter");
  h.Type("c");
  EXPECT_EQ(platform::RTrim(List().Text()), "Cole");
  h.Enter();
  EXPECT_EQ(ShownName(), "Cole");
  ChooseFromMenuBar(1);
  forms::Control& list = List();
  h.DoubleClick(list.ScreenLeft() + 2, list.ScreenTop() + 1);  // Baker
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(ShownName(), "Baker");
}

TEST_F(BooksPick, PrevAndNextFindNoListAfterThePickerWasUnloaded) {
  Start({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  ChooseFromMenuBar(1);
  Pick("B");
  ViewBook(1);  // viewing unloads the picker when it ends
  h.Esc();
  ASSERT_EQ(Active(), "Phone");
  Next();
  ExpectMessage("End of List - Use <Prev>");
  Prev();
  ExpectMessage("End of List - Use <Prev>");
  EXPECT_EQ(ShownName(), "B");
}

TEST_F(BooksPick, ACancelledPickFromTheOtherBookLeavesNothingToWalk) {
  const std::vector<Contact> two = {{"X", "9"}, {"Y", "8"}, {"Z", "7"}};
  Start({{"A", "1"}, {"B", "2"}}, &two);
  ChooseFromMenuBar(1);
  Pick("A");
  ChooseFromMenuBar(2);
  h.Esc();
  Next();
  ExpectMessage("End of List - Use <Prev>");
  EXPECT_EQ(ShownName(), "A");
  EXPECT_EQ(h.Session().entry.book, 1);
}

TEST_F(BooksPick, RefusedWhileACallIsTimed) {
  Start({{"A", "1"}});
  // A call being timed, as the Start key leaves it.
  h.ClickControl("Phone", "DialKey", 15);
  ASSERT_TRUE(common::CallRunning(h.Session()));
  ChooseFromMenuBar(1);
  ExpectMessage("Timer running - Stop it first");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(h.Ctl("Phone", "DialKey", 16).HasFocus());
}

TEST_F(BooksPick, StrangeBookContentListsWithoutACrash) {
  // Names holding every byte value, odd integers, and a partial last record.
  std::string bytes = SettingsRecords();
  for (int k = 0; k < 11; ++k) {
    std::string rec(309, '\0');
    for (int i = 0; i < 309; ++i) rec[i] = static_cast<char>((k * 25 + i * 7) & 0xFF);
    if (k == 10) rec[0] = static_cast<char>(0xE1);  // a name beginning with the glyph for beta
    bytes += rec;
  }
  bytes += std::string(200, '\xFF');  // counts as a record (at least half of one)
  h.Dir().Write("DialLst1.Dat", bytes);
  StartWithFiles();
  ChooseFromMenuBar(1);
  ASSERT_EQ(Active(), "NameList");
  EXPECT_EQ(List().ListCount(), 12);
  for (int i = 0; i < 12; ++i) {
    h.Key(forms::kKeyDown);
    ASSERT_EQ(Active(), "NameList");
  }
  h.Key(forms::kKeyEnd);
  h.Enter();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(books::EntryShown(h.Session()));
  for (int i = 0; i < 12; ++i) {
    Prev();
    if (Active() != "Phone") h.Enter();
  }
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat"), bytes);  // only read
  // The view form pages through them too, and Done writes nothing.
  ViewBook(1);
  h.Key(forms::kKeyHome);
  h.Enter();
  ASSERT_EQ(Active(), "ViewName");
  for (int i = 0; i < 12; ++i) {
    h.ClickControl("ViewName", "NextBut");
    if (Active() != "ViewName") h.Enter();
  }
  h.ClickControl("ViewName", "DoneBut");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat"), bytes);
  // The names show as their bytes (the terminal draws each as its glyph).
  ChooseFromMenuBar(1);
  const std::string beta_name = bytes.substr(12 * 309, 6);
  EXPECT_NE(h.Screen().find(beta_name), std::string::npos);
  h.Esc();
}

}  // namespace
}  // namespace bookstest
