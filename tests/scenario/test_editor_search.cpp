// Find, Find Next and Change in the running editor: wrap-around and case,
// Change All, the Y/N/Esc wait and what the rest of the program does
// meanwhile.
#include <string>

#include "app/phone.h"
#include "scenario/test_editor_fixture.h"

namespace editortest {
namespace {

const std::string CR = "\r";
const std::string kInstructions =
    "During change operation enter:" + CR + CR + "<Y> for yes" + CR + "<N> for no" + CR + "<Esc> to quit";

class SearchScenario : public EditorScenario {
 protected:
  void StartWith(const std::string& text) {
    h.Dir().Write("t.txt", text);
    Start();
    OpenFile("t.txt");
    ASSERT_EQ(Text().Text(), text);
    Select(0, 0);
  }
  void Find(const std::string& what) {
    Menu('S', 'f');
    ASSERT_EQ(h.Form("frmCmnDlg").Caption(), "Find");
    SetDlgText("txtSearchFind", what);
    h.Enter();  // Find Next
  }
  // Change: the two texts, then "Find and Verify" or "Change All".
  void Change(const std::string& find, const std::string& change, bool all) {
    Menu('S', 'c');
    ASSERT_EQ(h.Form("frmCmnDlg").Caption(), "Change");
    SetDlgText("txtSearchFind", find);
    SetDlgText("txtSearchChange", change);
    h.ClickControl("frmCmnDlg", all ? "cmdSearchChangeAll" : "cmdSearchFind");
  }
  void ExpectSelected(int start, int length) {
    EXPECT_EQ(Text().SelStart(), start);
    EXPECT_EQ(Text().SelLength(), length);
  }
};

TEST_F(SearchScenario, FindIgnoresCaseAndStartsAgainAtTheTopOnce) {
  StartWith("abc ABC x aBc");
  Find("abc");
  EXPECT_EQ(Active(), "frmSDINotePad");
  ExpectSelected(0, 3);
  h.Key(forms::kKeyF3);
  ExpectSelected(4, 3);
  h.Key(forms::kKeyF3);
  ExpectSelected(10, 3);
  h.Key(forms::kKeyF3);  // from the top again
  ExpectSelected(0, 3);
  EXPECT_EQ(Ed().SearchText(), "abc");
  EXPECT_EQ(Ed().FoundPosition(), 1);

  // The selection becomes the text to find.
  Select(8, 1);
  Menu('S', 'f');
  EXPECT_EQ(Dlg("txtSearchFind").Text(), "x");
  EXPECT_FALSE(Dlg("chkSearchCase").Visible());
  EXPECT_FALSE(Dlg("fraSearchDir").Visible());
  h.Esc();
  ExpectSelected(8, 1);

  // Nothing after the caret at the very start: a beep and the message.
  const int beeps = h.Beeps();
  Select(0, 0);
  Find("zzz");
  EXPECT_EQ(h.Beeps(), beeps + 1);
  ExpectMessage("Match not found");
  ExpectSelected(0, 0);
}

TEST_F(SearchScenario, FindNextWithoutASearchTextOpensFindAndAnEmptyEditorSaysSo) {
  StartWith("text");
  h.Key(forms::kKeyF3);
  EXPECT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(h.Form("frmCmnDlg").Caption(), "Find");
  h.Esc();
  Menu('F', 'n');
  for (char item : {'f', 'n', 'c'}) {
    Menu('S', item);
    ExpectMessage("There is no text in the Editor");
    EXPECT_EQ(Active(), "frmSDINotePad");
  }
}

TEST_F(SearchScenario, ChangeAllChangesWhatFollowsTheSelectionAndGoesOnAfterEachChange) {
  StartWith("abc one abc two ABC");
  Select(3, 0);  // the first abc stands before the caret
  Change("abc", "abcd", true);
  ExpectMessage(" 2 changes made");
  EXPECT_EQ(Text().Text(), "abc one abcd two abcd");
  ExpectSelected(21, 0);
  EXPECT_TRUE(Ed().Changed());

  Select(0, 0);
  Change("nothing", "x", true);
  ExpectMessage("Match not found");

  // No text to find: the window again.
  Menu('S', 'c');
  SetDlgText("txtSearchFind", "");
  h.ClickControl("frmCmnDlg", "cmdSearchChangeAll");
  ExpectMessage("No 'Find Text' entered");
  EXPECT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(h.Form("frmCmnDlg").Caption(), "Change");
  h.Esc();
}

TEST_F(SearchScenario, YesNoYesOnThreeMatchesMakesTwoChangesAndOtherKeysAreNotTyped) {
  StartWith("cat cat cat");
  Change("cat", "dog", false);
  ExpectMessage(kInstructions);
  // Waiting at the first match.
  EXPECT_TRUE(Ed().WaitingForKey());
  ExpectSelected(0, 3);
  int beeps = h.Beeps();
  h.Type("q");  // beeps, not typed
  EXPECT_EQ(h.Beeps(), beeps + 1);
  h.Key(forms::kKeyRight);
  EXPECT_EQ(Text().Text(), "cat cat cat");
  ExpectSelected(0, 3);
  h.Type("y");
  ExpectSelected(4, 3);
  h.Type("N");
  ExpectSelected(8, 3);
  h.Type("Y");
  ExpectMessage(" 2 changes made");
  EXPECT_FALSE(Ed().WaitingForKey());
  EXPECT_EQ(Text().Text(), "dog cat dog");
  ExpectSelected(11, 0);

  // The instructions once per opening of the editor; Esc ends at the match.
  Select(0, 0);
  Change("cat", "cow", false);
  EXPECT_EQ(Message(), "");
  ExpectSelected(4, 3);
  h.Esc();
  EXPECT_FALSE(Ed().WaitingForKey());
  EXPECT_EQ(Active(), "frmSDINotePad");
  ExpectSelected(4, 3);
  EXPECT_EQ(Text().Text(), "dog cat dog");

  h.Ctrl('S');
  CloseEditor();
  OpenEditor();
  OpenFile("t.txt");
  Change("dog", "cow", false);
  ExpectMessage(kInstructions);
  h.Esc();
}

TEST_F(SearchScenario, WhileChangeWaitsTheProgramRunsButTheEditorStaysAsItIs) {
  StartWith("cat cat");
  h.Type("x");  // changed: the editor may not be dropped under the wait
  Select(0, 0);
  Change("cat", "dog", false);
  ExpectMessage(kInstructions);
  ASSERT_TRUE(Ed().WaitingForKey());
  // Timers keep running: the main window's clock moves on.
  const std::string before = app::Phone(h.Session())("TimeWindow").Caption();
  h.AdvanceSeconds(61);
  EXPECT_NE(app::Phone(h.Session())("TimeWindow").Caption(), before);
  // New, Open and closing the editor wait until Change ends.
  const int beeps = h.Beeps();
  Menu('F', 'n');
  Menu('F', 'o');
  EXPECT_EQ(Active(), "frmSDINotePad");
  EXPECT_EQ(h.Beeps(), beeps + 2);
  EXPECT_EQ(Text().Text(), "xcat cat");
  // Exit in the main window stops at the editor.
  app::Phone(h.Session()).SetFocus();
  h.Alt('F');
  h.Type("x");
  EXPECT_TRUE(h.Running());
  EXPECT_TRUE(EditorLoaded());
  EXPECT_TRUE(Ed().WaitingForKey());
  h.Form("frmSDINotePad").SetFocus();
  h.Type("y");
  h.Type("y");
  ExpectMessage(" 2 changes made");
  EXPECT_EQ(Text().Text(), "xdog dog");
}

TEST_F(SearchScenario, ChangeAllStopsBeforeTheTextWouldPass32K) {
  // 32760 characters with four x: each change to xyz adds two.
  StartWith(std::string(32756, 'a') + "xxxx");
  Change("x", "xyz", true);
  ExpectMessage("Can't change text." + CR + CR + "File is greater than 32K");
  ExpectMessage(" 3 changes made");
  EXPECT_EQ(Text().Text(), std::string(32756, 'a') + "xyzxyzxyzx");
}

}  // namespace
}  // namespace editortest
