// Viewing and editing entries: paging, the save question, validation.
#include "common/callstate.h"
#include "test_books_fixture.h"

namespace bookstest {
namespace {

// Drives the entry view form as a user would, with picks, clicks and keys, then checks the active
// form, the messages and the bytes of the book file. A test puts a book in place, starts the
// program, opens an entry through View and reads or changes its boxes through Field and SetField.
// Leaving a changed entry that passes its checks brings up kSaveQuestion, which must be answered
// before the test can look at the next entry or the file. Book files consist of 309-byte records;
// the first two hold settings, so the first entry sits at index 2 and carries record number 3.
class BooksView : public BooksTest {
 protected:
  // Opens the view form on an entry of book 1.
  void View(const std::string& name, int from = 0) {
    ViewBook(1);
    ASSERT_EQ(Active(), "NameList");
    Pick(name, from);
    ASSERT_EQ(Active(), "ViewName");
  }
  std::string Field(const std::string& control) { return h.Ctl("ViewName", control).Text(); }
  void Click(const std::string& button) { h.ClickControl("ViewName", button); }
  const std::string kSaveQuestion = "You made changes to this record.\rDo you wish to save them?";
};

TEST_F(BooksView, ShowsEveryFieldAndDoneWithoutChangesWritesNothing) {
  std::string bytes = BookBytes(1, {{"Zed", "9"}, {"Amy", "555-1", "Paris", "~1", "Tilde=2", 1, 1}});
  // Amy is the second entry, so her record starts at 3 * 309 = 927 and these two bytes land at
  // 1052. No box is checked for them; the comparison of the whole file after Done covers them.
  bytes.replace(3 * 309 + 125, 2, "XY");  // OldState of Amy
  h.Dir().Write("DialLst1.Dat", bytes);
  StartWithFiles();
  View("Amy");
  EXPECT_EQ(h.Form("ViewName").Caption(), "Address Book");
  EXPECT_EQ(Field("NameInTxt"), "Amy");
  EXPECT_EQ(Field("NumberInTxt"), "555-1");
  EXPECT_EQ(Field("CityInTxt"), "Paris");
  EXPECT_EQ(Field("SpecInTxt"), "~1");
  EXPECT_EQ(Field("RemInTxt"), "Tilde=2");
  EXPECT_EQ(h.Ctl("ViewName", "LogItOpt").Value(), 1);
  EXPECT_EQ(h.Ctl("ViewName", "JobCodeOpt").Value(), 1);
  // The book is open for as long as the form shows an entry; Done has to bring this back to 0.
  EXPECT_EQ(h.Session().book.OpenNumber(), 1);
  Click("DoneBut");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(Book(1), bytes);
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);
  EXPECT_FALSE(h.Form("NameList").Loaded());
}

TEST_F(BooksView, ChangedFieldAsksAndYesWritesAtTheEntrysOwnRecord) {
  // Paging follows the sorted order Ann, Bob, Cid, while the file holds them the other way round.
  // Next from Bob therefore gives Cid, although Ann is stored after him.
  std::string bytes = BookBytes(1, {{"Cid", "3"}, {"Bob", "2", "Rome"}, {"Ann", "1"}});
  bytes.replace(3 * 309 + 125, 2, "OS");         // OldState of Bob
  platform::PutInt16(bytes, 3 * 309 + 305, 77);  // Spare1 of Bob
  h.Dir().Write("DialLst1.Dat", bytes);
  StartWithFiles();
  // Cid, not Bob, becomes the main window's entry. Saving Bob still clears it, so the clearing
  // checked below does not depend on which entry was changed.
  ChooseFromMenuBar(1);
  Pick("Cid");
  ASSERT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "Cid");
  View("Bob");
  SetField("ViewName", "CityInTxt", "Oslo");
  Click("NextBut");
  EXPECT_EQ(MessageText(), kSaveQuestion);
  Answer("YesBut");
  EXPECT_EQ(Field("NameInTxt"), "Cid");  // then the next name
  const auto records = Records(Book(1));
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[3].Get(bookdata::kCity), "Oslo");
  EXPECT_EQ(records[3].Raw(bookdata::kOldState), "OS");
  EXPECT_EQ(records[3].GetInt(bookdata::kSpare1Offset), 77);
  // Record numbers count from 1, so the record at index 3 holds 4.
  EXPECT_EQ(records[3].GetInt(bookdata::kRecNumOffset), 4);
  std::string expected = bytes;
  // The city takes 20 bytes at offset 105 of the record, padded with blanks. Comparing the whole
  // file shows that the save changed nothing else, OldState and Spare1 included.
  expected.replace(3 * 309 + 105, 20, "Oslo" + std::string(16, ' '));
  EXPECT_EQ(Book(1), expected);
  // The main window's entry was cleared.
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "");
  EXPECT_FALSE(books::EntryShown(h.Session()));

  // No discards the change, and still moves on.
  Click("PrevBut");
  EXPECT_EQ(Field("NameInTxt"), "Bob");
  SetField("ViewName", "CityInTxt", "Bern");
  Click("PrevBut");
  EXPECT_EQ(MessageText(), kSaveQuestion);
  Answer("NoBut");
  EXPECT_EQ(Field("NameInTxt"), "Ann");
  Click("DoneBut");
  EXPECT_EQ(Book(1), expected);
}

TEST_F(BooksView, EndAndStartOfListKeepTheShownEntry) {
  Start({{"B", "2"}, {"A", "1"}});
  View("B");
  Click("NextBut");
  ExpectMessage("End of List - Use <Prev>");
  EXPECT_EQ(Field("NameInTxt"), "B");
  Click("PrevBut");
  EXPECT_EQ(Field("NameInTxt"), "A");
  // Taken after the end-of-list message, so that only the message at the start of the list can
  // change the count.
  const int beeps = h.Beeps();
  Click("PrevBut");
  ExpectMessage("Start of List - Use <Next>");
  EXPECT_EQ(h.Beeps(), beeps);  // no beep here
  EXPECT_EQ(Field("NameInTxt"), "A");
  h.Esc();  // Escape is Done
  EXPECT_EQ(Active(), "Phone");
}

TEST_F(BooksView, EqualNamesArePagedOntoEachInTurn) {
  // Sorted, Abel comes first and the two Millers follow in stored order. Their numbers are what
  // tells them apart.
  Start({{"Miller", "111"}, {"Miller", "222"}, {"Abel", "000"}});
  View("Abel");
  Click("NextBut");
  EXPECT_EQ(Field("NumberInTxt"), "111");
  Click("NextBut");
  EXPECT_EQ(Field("NumberInTxt"), "222");
  SetField("ViewName", "NumberInTxt", "333");
  Click("DoneBut");
  Answer("YesBut");
  // The change belongs to the second Miller, at index 3. A save that found its record by name
  // could have overwritten 111 at index 2.
  EXPECT_EQ(Names(Book(1), 3), (std::vector<std::string>{"Miller", "Miller", "Abel"}));
  EXPECT_EQ(Records(Book(1))[2].Get(bookdata::kNumber), "111");
  EXPECT_EQ(Records(Book(1))[3].Get(bookdata::kNumber), "333");
}

TEST_F(BooksView, MissingBook2IsReportedAndNotCreated) {
  Start({{"A", "1"}});
  // Called directly because View expects the name list to open, and here a message comes instead.
  ViewBook(2);
  ExpectMessage("No Book2 File exists.\r\rYou must create it first with <Add Name> on the <File> menu.");
  EXPECT_FALSE(h.Dir().Exists("DialLst2.Dat"));
  EXPECT_EQ(Active(), "Phone");
}

TEST_F(BooksView, ChangedEntryNeedsNameAndNumberButAnUntouchedOneCanBeLeft) {
  // Entries stored without a number (the add form allows it) or with a
  // blank name.
  Start({{"NoNumber", ""}, {" ", "555"}, {"Full", "1"}});
  View("NoNumber");
  Click("DoneBut");  // nothing changed: the form closes
  EXPECT_EQ(Active(), "Phone");
  View("", 0);  // the blank name sorts first
  // An untouched entry is not checked, so Next passes from the blank name to Full without a
  // complaint.
  Click("NextBut");
  EXPECT_EQ(Field("NameInTxt"), "Full");
  SetField("ViewName", "NumberInTxt", "");
  // The check comes before the save question: with a change pending, Done shows this message and
  // not kSaveQuestion.
  Click("DoneBut");
  ExpectMessage("No Number entered");
  EXPECT_EQ(Active(), "ViewName");
  EXPECT_TRUE(h.Ctl("ViewName", "NumberInTxt").HasFocus());
  // Name and number are now both empty, and the name is the one complained about first.
  SetField("ViewName", "NameInTxt", "");
  Click("NextBut");
  ExpectMessage("No Name entered");
  EXPECT_TRUE(h.Ctl("ViewName", "NameInTxt").HasFocus());
  Click("EnvBut");  // the envelope cannot save an empty name either
  ExpectMessage("No Name entered");
  // The typing lands in the name box because the refusal put the focus there; the number needs a
  // click of its own.
  h.Type("Fuller");
  h.ClickControl("ViewName", "NumberInTxt");
  h.Type("2");
  Click("DoneBut");
  Answer("YesBut");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(Records(Book(1))[4].Get(bookdata::kName), "Fuller");
  EXPECT_EQ(Records(Book(1))[4].Get(bookdata::kNumber), "2");
}

TEST_F(BooksView, BadRecordNumbersDoNotRedirectTheSave) {
  // RecNum 0, 1 (a settings record) and 999 (beyond the file).
  std::string bytes = BookBytes(1, {{"Zero", "0"}, {"One", "1"}, {"Far", "9"}});
  // The record number is at offset 303. All three are wrong for their place: the entries are
  // records 3, 4 and 5 of a five-record file.
  platform::PutInt16(bytes, 2 * 309 + 303, 0);
  platform::PutInt16(bytes, 3 * 309 + 303, 1);
  platform::PutInt16(bytes, 4 * 309 + 303, 999);
  h.Dir().Write("DialLst1.Dat", bytes);
  StartWithFiles();
  View("Far");
  // This is the sorted order, the reverse of the stored one. Next on Zero first saves it and then
  // reports the end of the list.
  for (const char* name : {"Far", "One", "Zero"}) {
    ASSERT_EQ(Field("NameInTxt"), name);
    SetField("ViewName", "CityInTxt", std::string("in ") + name);
    Click("NextBut");
    // A question that does not come is passed over here; the cities compared below show whether
    // each save took place.
    if (MessageText() == kSaveQuestion) Answer("YesBut");
  }
  ExpectMessage("End of List - Use <Prev>");
  Click("DoneBut");
  const std::string after = Book(1);
  // A write at record 999 would have made the file longer, and one at record 1 would have changed
  // the first 2 * 309 = 618 bytes.
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(after.substr(0, 618), bytes.substr(0, 618));
  const auto records = Records(after);
  const char* names[] = {"Zero", "One", "Far"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[2 + i].Get(bookdata::kName), names[i]);
    EXPECT_EQ(records[2 + i].Get(bookdata::kCity), std::string("in ") + names[i]);
    EXPECT_EQ(records[2 + i].GetInt(bookdata::kRecNumOffset), 3 + i);  // set right again
  }
}

TEST_F(BooksView, ViewingLeavesTheCurrentEntryAndBookAlone) {
  const std::vector<Contact> two = {{"Other", "222"}};
  Start({{"Mine", "111", "", "5~5", ""}}, &two);
  // Mine becomes the main window's entry and its special number the active one. Looking at Other
  // in book 2 must replace neither.
  ChooseFromMenuBar(1);
  Pick("Mine");
  ViewBook(2);
  Pick("Other");
  EXPECT_EQ(Field("NameInTxt"), "Other");
  Click("DoneBut");
  EXPECT_EQ(h.Session().entry.book, 1);
  EXPECT_EQ(h.Session().entry.record.Get(bookdata::kName), "Mine");
  EXPECT_TRUE(h.Session().call.SpecialNumberActive);
  EXPECT_EQ(h.Session().call.SpecialNumberText, "5~5");
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "Mine");
}

TEST_F(BooksView, ClosingTheWindowAsksLikeDone) {
  Start({{"A", "1", "Rome"}});
  View("A");
  SetField("ViewName", "CityInTxt", "Oslo");
  forms::Form& form = h.Form("ViewName");
  h.Click(form.Left() + 2, form.Top());  // the close box
  EXPECT_EQ(MessageText(), kSaveQuestion);
  Answer("YesBut");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(Records(Book(1))[2].Get(bookdata::kCity), "Oslo");
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);
}

TEST_F(BooksView, EscapeAtTheSaveQuestionKeepsTheChangeAndTheEntry) {
  const std::string bytes = BookBytes(1, {{"A", "1", "Rome"}, {"B", "2"}});
  h.Dir().Write("DialLst1.Dat", bytes);
  StartWithFiles();
  View("A");
  SetField("ViewName", "CityInTxt", "Oslo");
  // Next, Done (Escape) and the close box: Escape answers the question
  // and the form stays on the changed entry.
  Click("NextBut");
  ASSERT_EQ(MessageText(), kSaveQuestion);
  // This Escape answers the question. The next one reaches the form itself, where it means Done
  // and brings the question up again.
  h.Esc();
  EXPECT_EQ(Active(), "ViewName");
  EXPECT_EQ(Field("NameInTxt"), "A");
  EXPECT_EQ(Field("CityInTxt"), "Oslo");
  h.Esc();
  ASSERT_EQ(MessageText(), kSaveQuestion);
  h.Esc();
  EXPECT_EQ(Active(), "ViewName");
  forms::Form& form = h.Form("ViewName");
  h.Click(form.Left() + 2, form.Top());
  ASSERT_EQ(MessageText(), kSaveQuestion);
  h.Esc();
  EXPECT_EQ(Active(), "ViewName");
  EXPECT_EQ(Field("CityInTxt"), "Oslo");
  EXPECT_EQ(Book(1), bytes);
  // The change is still there to be saved.
  Click("DoneBut");
  ASSERT_EQ(MessageText(), kSaveQuestion);
  Answer("YesBut");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(Records(Book(1))[2].Get(bookdata::kCity), "Oslo");
}

TEST_F(BooksView, TheMainWindowKeepsAFocusWhenSavingHidesItsFocusedButton) {
  Start({{"A", "1"}, {"B", "2"}});
  ChooseFromMenuBar(1);
  Pick("A");
  // Two tabs put the focus on a button that the save will hide; the assertion makes sure the test
  // really starts from that state.
  h.Tab();
  h.Tab();
  ASSERT_TRUE(h.Ctl("Phone", "NextNameBut").HasFocus());
  View("A");
  SetField("ViewName", "CityInTxt", "Oslo");
  h.Esc();
  Answer("YesBut");  // clears the main window, hiding Prev and Next
  ASSERT_EQ(Active(), "Phone");
  // The focus has to move to a control that can be seen. The pointer is asserted first because the
  // checks after it dereference it.
  forms::Control* focused = h.Form("Phone").ActiveControl();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(focused->EffectivelyVisible());
  EXPECT_TRUE(focused->HasFocus());
}

TEST_F(BooksView, EnterMovesAlongTheFieldsToNext) {
  Start({{"A", "1"}, {"B", "2"}});
  View("A");
  // The controls in the order Enter reaches them, starting after the name box. Fourteen presses
  // end on NextBut, so the fifteenth pages on to B.
  const char* chain[] = {"NumberInTxt", "CompanyInTxt", "StreetInTxt", "CityInTxt", "StateInTxt",
                         "ZipInTxt",    "CountryInTxt", "CserveInTxt", "FaxInTxt",  "SpecInTxt",
                         "RemInTxt",    "LogItOpt",     "JobCodeOpt",  "NextBut"};
  for (const char* next : chain) {
    h.Enter();
    EXPECT_TRUE(h.Ctl("ViewName", next).HasFocus()) << next;
  }
  h.Enter();  // presses Next
  EXPECT_EQ(Field("NameInTxt"), "B");
  EXPECT_TRUE(h.Ctl("ViewName", "NameInTxt").HasFocus());
  // Env starts an envelope; cancelled at its instructions, nothing is
  // printed and the form stays on the entry.
  Click("EnvBut");
  // With a start of 0, rfind can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(MessageText().rfind("1.  Turn on LaserJet printer", 0), 0u);
  h.Esc();
  EXPECT_EQ(Active(), "ViewName");
  EXPECT_EQ(h.Printer().OpenCount(), 0);
  EXPECT_EQ(Field("NameInTxt"), "B");
}

}  // namespace
}  // namespace bookstest
