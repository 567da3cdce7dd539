// The Options form: log titles, log modes and the call-active beep.
#include <gtest/gtest.h>

#include "calllog_fixture.h"

namespace {

using namespace calllogtest;

// A test puts its files in the harness directory, starts Telvox with a book and then opens the
// form. What the form stored is judged from the bytes of the book file, read again at each call,
// so a copy for comparison has to be taken before OkBut is clicked.
class OptionsForm : public CallLogScenario {
 protected:
  void Open() {
    FileMenu("eo");
    // A failed ASSERT returns from Open alone; the test that called it goes on.
    ASSERT_EQ(ActiveName(), "Options");
  }
  forms::Control& C(const std::string& name) { return h.Ctl("Options", name); }
  // Settings record 2 as stored.
  std::string Record2() { return h.Dir().Read("DialLst1.Dat").substr(309, 309); }
  int Int16At(const std::string& rec, int offset) { return platform::GetInt16(rec, offset); }
  // Replaces a text box's text as typing does: the whole text selected.
  void Retype(const std::string& box, const std::string& text) {
    h.ClickControl("Options", box);
    C(box).SetSelStart(0);
    C(box).SetSelLength(static_cast<int>(C(box).Text().size()));
    // Typing an empty text presses no key, so the selected old text would stay; Delete removes it.
    if (text.empty()) h.Key(forms::kKeyDelete);
    h.Type(text);
  }
};

TEST_F(OptionsForm, LoadShowsTheSettingsInMemory) {
  // Log modes are one bit for each book: 2 for book 1, 1 for book 2, set for Extended. The value 1
  // is therefore book 1 Normal, book 2 Extended.
  StartWith(Book1({}, /*log_modes=*/1, "Calls", "Book Two Calls"));
  Open();
  EXPECT_TRUE(h.ScreenHas("Telvox Options"));
  EXPECT_TRUE(h.ScreenHas("New Log Titles take effect when creating a new log file."));
  EXPECT_EQ(C("Log1Text").Text(), "Calls");
  EXPECT_EQ(C("Log2Text").Text(), "Book Two Calls");
  EXPECT_EQ(C("Norm1Option").Value(), 1);
  EXPECT_EQ(C("Ext2Option").Value(), 1);
  EXPECT_EQ(C("BeepOn").Value(), 1);
  EXPECT_EQ(C("BeepOff").Value(), 0);
  // The number is shown with a leading blank, though a typed one such as 45 needs none.
  EXPECT_EQ(C("BeepIntvl").Text(), " 30");
  forms::Form& f = h.Form("Options");
  // Centred on a screen of 80 by 25; the division drops the odd half cell.
  EXPECT_EQ(f.Left(), (80 - f.Width()) / 2);
  EXPECT_EQ(f.Top(), (25 - f.Height()) / 2);
  h.Esc();
  EXPECT_EQ(ActiveName(), "Phone");
}

TEST_F(OptionsForm, SetWritesRecordTwoAndMemory) {
  StartWith(Book1({{"John Smith", "555", "", "", ""}}));
  const std::string before = Record2();
  Open();
  Retype("Log1Text", "Calls made from book one:");  // 25 characters
  EXPECT_EQ(Message(), "");
  h.Type("1");  // the 26th: a warning, and the text is kept
  EXPECT_EQ(Message(), " 26 characters entered.\rmax =  25");
  h.Enter();
  EXPECT_EQ(C("Log1Text").Text(), "Calls made from book one:1");
  h.ClickControl("Options", "BeepOff");
  Retype("BeepIntvl", "45");
  h.ClickControl("Options", "Ext2Option");
  h.ClickControl("Options", "OkBut");
  EXPECT_EQ(ActiveName(), "Phone");

  const std::string rec = Record2();
  // The record has room for 25 characters, so the 26th, the "1", is cut off here but stays in
  // memory.
  EXPECT_EQ(rec.substr(0, 25), "Calls made from book one:");
  EXPECT_EQ(rec.substr(80, 25), Field("Phone Log for Book 2", 25));
  EXPECT_EQ(Int16At(rec, 299), 0);   // beep off
  EXPECT_EQ(Int16At(rec, 301), 45);  // interval
  EXPECT_EQ(Int16At(rec, 303), 2);
  EXPECT_EQ(Int16At(rec, 305), 1);  // book 2 Extended
  // Everything else in the record is as it was.
  EXPECT_EQ(rec.substr(25, 55), before.substr(25, 55));
  // The gaps between the fields are compared too: 105 + 194 = 299, where four two-byte integers
  // begin, and 307 is the first byte after them.
  EXPECT_EQ(rec.substr(105, 194), before.substr(105, 194));
  EXPECT_EQ(rec.substr(307), before.substr(307));

  // The whole typed title is used by the next new log.
  Choose(1, "J");
  DialAndConnect();
  h.AdvanceSeconds(5);
  Stop();
  const auto lines = LogLines("Telvox1.txt");
  ASSERT_FALSE(lines.empty());
  // The heading has all 26 characters, which shows that it comes from memory and not from the
  // record.
  EXPECT_EQ(lines[0], Blanks(26) + "Calls made from book one:1");
}

TEST_F(OptionsForm, ChangingModeOfExistingLogAsksToDeleteIt) {
  h.Dir().Write("Telvox1.txt", "old log\r\n");
  StartWith(Book1({{"John Smith", "555", "", "", ""}}));
  Open();
  h.ClickControl("Options", "Ext1Option");
  h.ClickControl("Options", "OkBut");
  EXPECT_EQ(Message(),
            "In order to change logging modes you must \rfirst delete the present logging "
            "file.\r\rOK to delete file Telvox1.txt?");
  h.Alt('Y');
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
  // Book 1 Extended is the bit worth 2, and book 2 stays Normal: 2 + 0.
  EXPECT_EQ(Int16At(Record2(), 305), 2);

  // The next logged call of book 1 starts an Extended log.
  Choose(1, "J");
  DialAndConnect();
  h.AdvanceSeconds(5);
  Stop();
  h.Enter();  // empty purpose
  const auto lines = LogLines("Telvox1.txt");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], std::string(155, '='));
  // The purpose starts at column 127, so an empty one leaves a line of exactly 127 characters.
  EXPECT_EQ(lines[6].size(), 127u);
}

TEST_F(OptionsForm, KeepingTheLogKeepsTheModeAndTheFormOpen) {
  h.Dir().Write("Telvox1.txt", "old log\r\n");
  StartWith(Book1({}));
  Open();
  // A second change, unrelated to the mode, shows that answering No holds back only the mode.
  Retype("Log2Text", "Second");
  h.ClickControl("Options", "Ext1Option");
  h.ClickControl("Options", "OkBut");
  EXPECT_TRUE(MessageHas("OK to delete file Telvox1.txt?"));
  h.Enter();  // No has the focus
  ASSERT_EQ(ActiveName(), "Options");
  EXPECT_EQ(C("Norm1Option").Value(), 1);
  EXPECT_EQ(C("Ext1Option").Value(), 0);
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), "old log\r\n");
  const std::string rec = Record2();
  EXPECT_EQ(Int16At(rec, 305), 0);
  EXPECT_EQ(rec.substr(80, 25), Field("Second", 25));  // the rest was saved
  h.Esc();
}

TEST_F(OptionsForm, ModeOfABookWithoutLogChangesWithoutQuestion) {
  h.Dir().Write("Telvox1.txt", "old log\r\n");
  StartWith(Book1({}));
  Open();
  h.ClickControl("Options", "Ext2Option");
  // Only book 1 has a log file, so a new mode for book 2 puts nothing at risk.
  h.ClickControl("Options", "OkBut");
  EXPECT_EQ(ActiveName(), "Phone");
  EXPECT_EQ(Int16At(Record2(), 305), 1);
  EXPECT_TRUE(h.Dir().Exists("Telvox1.txt"));
}

TEST_F(OptionsForm, BeepIntervalMustBeWholeSecondsInRange) {
  StartWith(Book1({}));
  const std::string before = Record2();
  // These fail in different ways: 2.5 is not whole, 0 and -3 are too low, 40000 is too high, and
  // 1e3 is refused although it could be read as 1000.
  for (const char* bad : {"2.5", "0", "-3", "abc", "40000", "", "1e3"}) {
    Open();
    Retype("BeepIntvl", bad);
    h.ClickControl("Options", "OkBut");
    EXPECT_EQ(Message(), "The beep interval must be a whole number of seconds from 1 to 32767.") << bad;
    h.Enter();
    EXPECT_EQ(ActiveName(), "Options") << bad;
    // The whole record is compared, since a refused interval must keep the other settings from
    // being written as well.
    EXPECT_EQ(Record2(), before) << bad;
    h.Esc();
  }
  Open();
  Retype("BeepIntvl", "32767");
  h.ClickControl("Options", "OkBut");
  EXPECT_EQ(ActiveName(), "Phone");
  // The largest value a signed 16-bit field can hold.
  EXPECT_EQ(Int16At(Record2(), 301), 32767);
  Open();
  EXPECT_EQ(C("BeepIntvl").Text(), " 32767");
  h.Esc();
}

TEST_F(OptionsForm, CorruptLogModesReadAsLowestBits) {
  // 5 is 101 in bits: book 1 Normal, book 2 Extended.
  h.Dir().Write("DialLst2.Dat", Book2({{"Zed", "42", "", "", ""}}));
  StartWith(Book1({}, /*log_modes=*/5));
  Open();
  EXPECT_EQ(C("Norm1Option").Value(), 1);
  EXPECT_EQ(C("Ext2Option").Value(), 1);
  h.Esc();
  Choose(2, "Z");
  DialAndConnect();
  h.AdvanceSeconds(5);
  Stop();
  h.Enter();  // the purpose is asked: Extended
  const auto lines = LogLines("Telvox2.txt");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], std::string(155, '='));
  // Set writes a clean value.
  Open();
  h.ClickControl("Options", "OkBut");
  // The stray bit worth 4 is dropped: 5 becomes 1, with both modes unchanged.
  EXPECT_EQ(Int16At(Record2(), 305), 1);
}

TEST(OptionsFormModes, EachModeIsItsBit) {
  // In bits 6 is 110, so book 1 is Extended and book 2 Normal; -1 has all bits set and reads like
  // 7; 4 sets neither book's bit.
  struct Case {
    int log_modes;
    const char* book1;
    const char* book2;
  } cases[] = {{6, "Ext1Option", "Norm2Option"},
               {7, "Ext1Option", "Ext2Option"},
               {-1, "Ext1Option", "Ext2Option"},
               {4, "Norm1Option", "Norm2Option"}};
  for (const Case& c : cases) {
    // Each case needs a program started on its own settings, so the harness is made inside the
    // loop and the fixture is not used.
    testsupport::Harness h;
    h.Dir().Write("DialLst1.Dat", Book1({}, c.log_modes));
    h.StartTelvox();
    h.Alt('F');
    h.Type("e");
    h.Type("o");
    // Checked first because the next line dereferences the pointer.
    ASSERT_NE(h.ActiveForm(), nullptr);
    ASSERT_EQ(h.ActiveForm()->Name(), "Options");
    EXPECT_EQ(h.Ctl("Options", c.book1).Value(), 1) << c.log_modes;
    EXPECT_EQ(h.Ctl("Options", c.book2).Value(), 1) << c.log_modes;
  }
}

}  // namespace
