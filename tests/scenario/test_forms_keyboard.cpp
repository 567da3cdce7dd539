// The keyboard across the program: names found by typing their first
// letters in the Book1 picker, and moving between the main window and the
// notes pad, whose menus are the main window's.
#include "test_books_fixture.h"

namespace bookstest {
namespace {

class KeyboardScenario : public BooksTest {
 protected:
  void StartWithNames() {
    Start({{"Sanders", "555-0001"},
           {"Smith", "555-0002"},
           {"Smithers", "555-0003"},
           {"Stone", "555-0004"},
           {"Adams", "555-0005"}});
  }
  std::string Chosen() { return platform::RTrim(List().Text()); }
  void OpenNotes() { h.Alt('N'); }
  void NextWindow(int shift = 0) { h.Key(forms::kKeyF6, shift); }
};

TEST_F(KeyboardScenario, TypedLettersFindANameInThePicker) {
  StartWithNames();
  ChooseFromMenuBar(1);
  ASSERT_EQ(Active(), "NameList");
  h.Type("smi");
  EXPECT_EQ(Chosen(), "Smith");
  // After a pause a letter starts afresh; the same letter again goes on.
  h.AdvanceSeconds(1.5);
  h.Type("s");
  EXPECT_EQ(Chosen(), "Smithers");
  h.Type("s");
  EXPECT_EQ(Chosen(), "Stone");
  h.AdvanceSeconds(1.5);
  h.Type("SMI");
  EXPECT_EQ(Chosen(), "Smith");
  h.Enter();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "Smith");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "555-0002");
}

TEST_F(KeyboardScenario, TheSwitchKeysGoBetweenTheNotesPadAndTheMainWindow) {
  Start();
  OpenNotes();
  ASSERT_EQ(Active(), "Notes");
  h.Type("kept");
  NextWindow();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(h.Form("Notes").Visible());
  EXPECT_TRUE(h.Ctl("Phone", "NumberDisplay").HasFocus());
  h.Type("5");  // the keys are the main window's now
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "5");
  NextWindow();
  EXPECT_EQ(Active(), "Notes");
  EXPECT_TRUE(h.Ctl("Notes", "Text1").HasFocus());
  h.Key(forms::kKeyF6, forms::kCtrl);
  EXPECT_EQ(Active(), "Phone");
  h.Key(forms::kKeyTab, forms::kCtrl);
  EXPECT_EQ(Active(), "Notes");
  h.Key(forms::kKeyTab, forms::kCtrl | forms::kShift);
  EXPECT_EQ(Active(), "Phone");
  NextWindow(forms::kShift);
  EXPECT_EQ(Active(), "Notes");
  EXPECT_NE(h.Ctl("Notes", "Text1").Text().find("kept"), std::string::npos);
  // With a modal window open the keys do nothing.
  h.Alt('X');  // Exit
  EXPECT_EQ(Active(), "MymsgboxForm");
  NextWindow();
  h.Key(forms::kKeyF6, forms::kCtrl);
  h.Key(forms::kKeyTab, forms::kCtrl);
  EXPECT_EQ(Active(), "MymsgboxForm");
}

TEST_F(KeyboardScenario, F10AndAltLettersInTheNotesPadOpenTheMainWindowsMenus) {
  StartWithNames();
  OpenNotes();
  ASSERT_EQ(Active(), "Notes");
  h.F10();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(forms::Runtime::Get().MenuOpen());
  h.Key(forms::kKeyDown);
  EXPECT_TRUE(h.ScreenHas("Add Name"));
  h.Esc();
  h.Esc();
  EXPECT_FALSE(forms::Runtime::Get().MenuOpen());
  NextWindow();
  ASSERT_EQ(Active(), "Notes");
  // Alt with a letter of the main window's menu bar: that menu.
  h.Alt('F');
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(forms::Runtime::Get().MenuOpen());
  EXPECT_TRUE(h.ScreenHas("View Addr Book"));
  h.Esc();
  h.Esc();
  NextWindow();
  // A bar item without a menu is chosen at once: Book1 opens the picker.
  h.Alt('1');
  EXPECT_EQ(Active(), "NameList");
  h.Esc();
  ASSERT_EQ(Active(), "Phone");
  NextWindow();
  // The notes pad's own buttons keep their letters.
  h.Type("typed");
  h.Alt('C');
  EXPECT_EQ(Active(), "Notes");
  EXPECT_EQ(h.Ctl("Notes", "Text1").Text().find("typed"), std::string::npos);
  h.Alt('Q');  // a letter of neither: nothing
  EXPECT_EQ(Active(), "Notes");
  EXPECT_FALSE(forms::Runtime::Get().MenuOpen());
}

}  // namespace
}  // namespace bookstest
