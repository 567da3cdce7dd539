// List boxes and combo boxes: the rows they draw with the scroll bar, the
// moving keys, the mouse, letters typed to find an item, and the combo
// box's drop-down list by keyboard and mouse.
#include <vector>

#include "test_forms_fixture.h"

namespace formstest {
namespace {

using forms::Kind;

const std::vector<std::string> kNames = {"Smith", "adams",  "Brown", "Miller",
                                         "Baker", "Carter", "Young", "Sanders"};

class ListTest : public FormsKindTest {
 protected:
  // A sorted list of eight names in five rows, focused.
  void StartList(bool sorted = true) {
    Start([this, sorted](forms::Form& f) {
      auto& list = f.Add(Kind::ListBox, "List1", 0, 0, 12, 5);
      list.SetSorted(sorted);
      list.SetItems(kNames);
      list.OnClick = [this] { ++clicks; };
      list.OnDblClick = [this] { ++double_clicks; };
    });
  }
  forms::Control& List() { return C("List1"); }
  std::string Chosen() { return List().Text(); }
  int clicks = 0, double_clicks = 0;
};

TEST_F(ListTest, RowsAndScrollBarFollowTheMovingKeys) {
  StartList();
  EXPECT_EQ(Row(0), Pad("adams      ↑"));
  EXPECT_EQ(Row(1), Pad("Baker      █"));
  EXPECT_EQ(Row(2), Pad("Brown      ░"));
  EXPECT_EQ(Row(3), Pad("Carter     ░"));
  EXPECT_EQ(Row(4), Pad("Miller     ↓"));
  EXPECT_EQ(Row(5), Pad(""));
  h.Key(forms::kKeyDown);  // nothing chosen yet: the first
  EXPECT_EQ(Chosen(), "adams");
  EXPECT_EQ(Backs(0).substr(0, 12), "000000000007");
  EXPECT_EQ(Fores(0).substr(0, 11), "77777777777");
  h.Key(forms::kKeyEnd);
  EXPECT_EQ(Chosen(), "Young");
  EXPECT_EQ(Row(0), Pad("Carter     ↑"));
  EXPECT_EQ(Row(1), Pad("Miller     ░"));
  EXPECT_EQ(Row(2), Pad("Sanders    ░"));
  EXPECT_EQ(Row(3), Pad("Smith      █"));
  EXPECT_EQ(Row(4), Pad("Young      ↓"));
  EXPECT_EQ(Cursor(), std::make_pair(0, 4));
  h.Key(forms::kKeyDown);  // the last stays
  EXPECT_EQ(Chosen(), "Young");
  h.Key(forms::kKeyHome);
  EXPECT_EQ(Chosen(), "adams");
  EXPECT_EQ(Row(0), Pad("adams      ↑"));
  h.Key(forms::kKeyUp);  // the first stays
  EXPECT_EQ(Chosen(), "adams");
  h.Key(forms::kKeyPageDown);
  EXPECT_EQ(Chosen(), "Sanders");
  EXPECT_EQ(Row(0), Pad("Baker      ↑"));
  EXPECT_EQ(Row(4), Pad("Sanders    ↓"));
  h.Key(forms::kKeyPageDown);
  EXPECT_EQ(Chosen(), "Young");
  h.Key(forms::kKeyPageUp);
  EXPECT_EQ(Chosen(), "Brown");
  EXPECT_EQ(Row(0), Pad("Brown      ↑"));
  EXPECT_EQ(Cursor(), std::make_pair(0, 0));
  h.Key(forms::kKeyUp);
  EXPECT_EQ(Chosen(), "Baker");
  EXPECT_EQ(Row(0), Pad("Baker      ↑"));
  EXPECT_EQ(Row(1), Pad("Brown      █"));
  EXPECT_EQ(Row(2), Pad("Carter     ░"));
  // Each move to another item is a click; none more.
  EXPECT_EQ(clicks, 7);
}

TEST_F(ListTest, MouseChoosesItemsAndScrolls) {
  StartList();
  h.Click(3, 2);
  EXPECT_EQ(Chosen(), "Brown");
  EXPECT_EQ(double_clicks, 0);
  h.DoubleClick(3, 3);
  EXPECT_EQ(Chosen(), "Carter");
  EXPECT_EQ(double_clicks, 1);
  h.Click(11, 4);  // the down arrow: a line
  EXPECT_EQ(List().TopIndex(), 1);
  EXPECT_EQ(Row(0), Pad("Baker      ↑"));
  h.Click(11, 3);  // the lower track: a page, as far as it goes
  EXPECT_EQ(List().TopIndex(), 3);
  EXPECT_EQ(Row(4), Pad("Young      ↓"));
  h.Click(11, 0);  // the up arrow
  EXPECT_EQ(List().TopIndex(), 2);
  h.Click(11, 1);  // the upper track
  EXPECT_EQ(List().TopIndex(), 0);
  EXPECT_EQ(Chosen(), "Carter");  // scrolling chooses nothing
  h.Click(3, 5);                  // below the list: nothing
  EXPECT_EQ(Chosen(), "Carter");
}

TEST_F(ListTest, LettersTypedQuicklyMakeAPrefix) {
  StartList();
  h.Type("smi");
  EXPECT_EQ(Chosen(), "Smith");
  h.AdvanceSeconds(1.5);
  h.Type("SMI");  // without regard to case
  EXPECT_EQ(Chosen(), "Smith");
  h.AdvanceSeconds(1.5);
  h.Type("sa");
  EXPECT_EQ(Chosen(), "Sanders");
  h.AdvanceSeconds(1.5);
  h.Type("smx");  // no name begins so: the choice stays
  EXPECT_EQ(Chosen(), "Smith");
  h.AdvanceSeconds(1.5);
  h.Type("y");
  EXPECT_EQ(Chosen(), "Young");
}

TEST_F(ListTest, OneLetterOrTheSameAgainGoesToTheNextWithIt) {
  StartList();
  h.Type("b");
  EXPECT_EQ(Chosen(), "Baker");
  h.Type("b");
  EXPECT_EQ(Chosen(), "Brown");
  h.Type("b");  // round to the first again
  EXPECT_EQ(Chosen(), "Baker");
  h.Type("c");  // after going round, another letter starts afresh
  EXPECT_EQ(Chosen(), "Carter");
  h.AdvanceSeconds(1.5);
  h.Type("s");
  EXPECT_EQ(Chosen(), "Sanders");
  h.AdvanceSeconds(1.5);
  h.Type("s");  // after a pause: the next with the letter
  EXPECT_EQ(Chosen(), "Smith");
}

TEST_F(ListTest, APauseOrAMovingKeyEndsThePrefix) {
  StartList();
  h.Type("s");
  h.AdvanceSeconds(1.0);  // still within the second
  h.Type("m");
  EXPECT_EQ(Chosen(), "Smith");
  h.Key(forms::kKeyHome);
  h.Type("s");
  h.AdvanceSeconds(1.01);
  h.Type("m");
  EXPECT_EQ(Chosen(), "Miller");
  h.Type("s");
  EXPECT_EQ(Chosen(), "Miller");  // "ms" begins no name
  h.AdvanceSeconds(2);
  h.Type("s");
  EXPECT_EQ(Chosen(), "Sanders");
  h.Key(forms::kKeyDown);  // Smith
  h.Type("m");             // a new start: the next with "m", round
  EXPECT_EQ(Chosen(), "Miller");
  h.Click(3, 0);  // a click too: Brown, shown at the top
  EXPECT_EQ(Chosen(), "Brown");
  h.Type("a");
  EXPECT_EQ(Chosen(), "adams");
}

TEST_F(ListTest, BlanksBelongToANameOnlyWithinOne) {
  Start([](forms::Form& f) {
    auto& list = f.Add(Kind::ListBox, "List1", 0, 0, 12, 5);
    list.SetSorted(true);
    list.SetItems({"Vance", "Van Halen", "Van Dyke", "Abel"});
  });
  h.Type("van h");
  EXPECT_EQ(List().Text(), "Van Halen");
  h.AdvanceSeconds(2);
  h.Type(" ");  // a blank on its own finds nothing
  EXPECT_EQ(List().Text(), "Van Halen");
  h.Type("a");
  EXPECT_EQ(List().Text(), "Abel");
}

TEST_F(ListTest, AnUnsortedListGoesByTheFirstLetterOnly) {
  StartList(false);
  EXPECT_EQ(Row(0), Pad("Smith      ↑"));
  h.Type("sm");
  EXPECT_EQ(Chosen(), "Miller");
  h.Type("s");
  EXPECT_EQ(Chosen(), "Sanders");
  h.Type("s");
  EXPECT_EQ(Chosen(), "Smith");
}

// A drop-down list (style 2) and a drop-down combo (style 0) beside the
// window's OK and Cancel buttons.
class ComboTest : public FormsKindTest {
 protected:
  ComboTest() : FormsKindTest(30, 8) {}
  void StartCombos() {
    Start([this](forms::Form& f) {
      auto& ports = f.Add(Kind::ComboBox, "PortCmb", 0, 0, 10, 1);
      ports.SetComboStyle(2);
      for (const char* p : {"COM1:", "COM2:", "COM3:", "COM4:"}) ports.AddItem(p);
      ports.OnDropDown = [this] { events.push_back("drop"); };
      ports.OnClick = [this] { events.push_back("pick " + C("PortCmb").Text()); };
      auto& dial = f.Add(Kind::ComboBox, "DialCmb", 0, 6, 10, 1);
      dial.AddItem("Tone");
      dial.AddItem("Pulse");
      dial.OnChange = [this] { events.push_back("change " + C("DialCmb").Text()); };
      auto& ok = f.Add(Kind::CommandButton, "OkBut", 18, 0, 8, 1, "&OK");
      ok.SetDefault(true);
      ok.OnClick = [this] { events.push_back("ok"); };
      auto& cancel = f.Add(Kind::CommandButton, "CancelBut", 18, 2, 8, 1, "&Cancel");
      cancel.SetCancel(true);
      cancel.OnClick = [this] { events.push_back("cancel"); };
    });
  }
  forms::Control& Ports() { return C("PortCmb"); }
  std::vector<std::string> events;
};

TEST_F(ComboTest, AltDownOpensTheListArrowsChooseEnterCloses) {
  StartCombos();
  ASSERT_TRUE(Ports().HasFocus());
  EXPECT_EQ(Row(0), "         ↓        [  OK  ]▄   ");
  h.Key(forms::kKeyDown, forms::kAlt);
  EXPECT_TRUE(Ports().DroppedDown());
  EXPECT_EQ(Row(1), "COM1:                         ");
  EXPECT_EQ(Row(2), "COM2:             [Cancel]▄   ");
  EXPECT_EQ(Row(4), "COM4:                         ");
  EXPECT_EQ(Row(5), Pad(""));
  h.Key(forms::kKeyDown);
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Ports().Text(), "COM2:");
  EXPECT_EQ(Row(0), "COM2:    ↓        [  OK  ]▄   ");
  // The chosen item is marked in the menu colours.
  EXPECT_EQ(Backs(2).substr(0, 10), "8888888888");
  EXPECT_EQ(Backs(1).substr(0, 10), "7777777777");
  h.Key(forms::kKeyUp);
  h.Key(forms::kKeyUp);  // the first stays
  EXPECT_EQ(Ports().Text(), "COM1:");
  h.Key(forms::kKeyDown);
  h.Enter();  // closes the list, keeps the choice, presses no button
  EXPECT_FALSE(Ports().DroppedDown());
  EXPECT_EQ(Ports().Text(), "COM2:");
  EXPECT_EQ(Row(1), Pad(""));
  EXPECT_EQ(events,
            (std::vector<std::string>{"drop", "pick COM1:", "pick COM2:", "pick COM1:", "pick COM2:"}));
  h.Enter();  // closed: the default button
  EXPECT_EQ(events.back(), "ok");
}

TEST_F(ComboTest, F4OpensAndClosesEscClosesWithoutCancel) {
  StartCombos();
  h.Key(forms::kKeyF4);
  EXPECT_TRUE(Ports().DroppedDown());
  h.Key(forms::kKeyF4);
  EXPECT_FALSE(Ports().DroppedDown());
  h.Key(forms::kKeyF4);
  h.Key(forms::kKeyDown);
  h.Esc();
  EXPECT_FALSE(Ports().DroppedDown());
  EXPECT_EQ(Ports().Text(), "COM1:");
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "drop", "pick COM1:"}));
  h.Esc();  // closed: the cancel button
  EXPECT_EQ(events.back(), "cancel");
  // Closed, the arrows choose too, and letters go round the items.
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Ports().Text(), "COM2:");
  h.Type("c");
  EXPECT_EQ(Ports().Text(), "COM3:");
  // Leaving the box closes its list.
  h.Key(forms::kKeyF4);
  h.Tab();
  EXPECT_FALSE(Ports().DroppedDown());
}

TEST_F(ComboTest, TheMouseOpensChoosesAndCloses) {
  StartCombos();
  h.Click(9, 0);  // the arrow
  EXPECT_TRUE(Ports().DroppedDown());
  h.Click(2, 3);  // the third item
  EXPECT_FALSE(Ports().DroppedDown());
  EXPECT_EQ(Ports().Text(), "COM3:");
  h.Click(2, 0);  // a drop-down list opens anywhere on it
  EXPECT_TRUE(Ports().DroppedDown());
  EXPECT_EQ(Backs(3).substr(0, 10), "8888888888");
  h.Click(15, 5);  // outside: closes, chooses nothing
  EXPECT_FALSE(Ports().DroppedDown());
  EXPECT_EQ(Ports().Text(), "COM3:");
}

TEST_F(ComboTest, ADropDownComboEditsItsTextAndTakesItems) {
  StartCombos();
  h.Click(2, 6);
  forms::Control& dial = C("DialCmb");
  ASSERT_TRUE(dial.HasFocus());
  EXPECT_FALSE(dial.DroppedDown());  // only the arrow opens it
  h.Type("Ab");
  EXPECT_EQ(dial.Text(), "Ab");
  EXPECT_EQ(Row(6), Pad("Ab       ↓"));
  EXPECT_EQ(Cursor(), std::make_pair(2, 6));
  h.Key(forms::kKeyDown);  // an item: its text, selected
  EXPECT_EQ(dial.Text(), "Tone");
  EXPECT_EQ(dial.SelLength(), 4);
  h.Type("x");
  EXPECT_EQ(dial.Text(), "x");
  h.Key(forms::kKeyDown, forms::kAlt);
  EXPECT_TRUE(dial.DroppedDown());
  h.Key(forms::kKeyDown);
  h.Enter();
  EXPECT_EQ(dial.Text(), "Pulse");
  EXPECT_EQ(events,
            (std::vector<std::string>{"change A", "change Ab", "change Tone", "change x", "change Pulse"}));
}

}  // namespace
}  // namespace formstest
