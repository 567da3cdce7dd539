// The number display and the key pad from the keyboard alone: the keys a
// user moves and clears with keep working while the display has the focus.
#include "common/callstate.h"
#include "scenario/test_dialer_fixture.h"

namespace dialertest {
namespace {

TEST_F(DialerScenario, TabLeavesTheNumberDisplay) {
  Start(Config{});
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("555");
  h.Tab();
  EXPECT_NE(h.Form("Phone").ActiveControl(), &Phone("NumberDisplay"));
  EXPECT_EQ(Phone("NumberDisplay").Text(), "555");
  h.Key(forms::kKeyTab, forms::kShift);
  EXPECT_EQ(h.Form("Phone").ActiveControl(), &Phone("NumberDisplay"));
}

TEST_F(DialerScenario, EscInTheNumberDisplayClearsIt) {
  Start(Config{});
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("555");
  ASSERT_TRUE(Phone("DialKey", 12).Visible());
  h.Esc();
  EXPECT_EQ(Phone("NumberDisplay").Text(), "");
  EXPECT_FALSE(Phone("DialKey", 14).Visible());
  EXPECT_EQ(h.Form("Phone").ActiveControl(), &Phone("NumberDisplay"));
}

}  // namespace
}  // namespace dialertest

namespace dialertest {
namespace {

// Delete empties the display without a typed character: the main window
// still goes back to its empty state, as Backspace does.
TEST_F(DialerScenario, DeleteThatEmptiesTheNumberClearsTheMainWindow) {
  Start(Config{});
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("55");
  ASSERT_TRUE(Phone("DialKey", 14).Visible());
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyDelete);
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "5");
  EXPECT_TRUE(Phone("DialKey", 14).Visible());
  h.Key(forms::kKeyDelete);
  EXPECT_EQ(Phone("NumberDisplay").Text(), "");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "");
  EXPECT_FALSE(Phone("DialKey", 12).Visible());
  EXPECT_FALSE(Phone("DialKey", 14).Visible());
}

// The number display is the one copy of the number: the box's own editing
// (caret, selection, its limit of 32767 characters) decides the text, and
// Clear and Dial follow what it holds.
TEST_F(DialerScenario, TheBoxEditsTheNumberAndTheKeysFollowIt) {
  Start(Config{});
  h.ClickControl("Phone", "NumberDisplay");
  h.Type("5551");
  forms::Control& box = Phone("NumberDisplay");
  box.SetSelStart(1);
  box.SetSelLength(2);
  h.Type("9");  // in place of the selection
  EXPECT_EQ(box.Text(), "591");
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyBack, 0, 8);  // nothing before the caret
  EXPECT_EQ(box.Text(), "591");
  EXPECT_TRUE(Phone("DialKey", 14).Visible());

  // A full box takes no more: the number stays, so do the keys.
  box.SetText(std::string(32767, '1'));
  box.SetSelStart(32767);
  h.Type("2");
  EXPECT_EQ(box.Text(), std::string(32767, '1'));
  EXPECT_TRUE(Phone("DialKey", 12).Visible());
  EXPECT_TRUE(Phone("DialKey", 14).Visible());
}

// An entry without a number: Backspace in the empty box leaves it empty,
// and the main window goes back to its empty state.
TEST_F(DialerScenario, BackspaceInTheEmptyBoxOfAnEntryClearsTheMainWindow) {
  Start(Config{}, {{.name = "Nobody", .number = ""}});
  Pick('N');
  ASSERT_EQ(Phone("NameDisplay").Text(), "Nobody");
  ASSERT_EQ(Phone("NumberDisplay").Text(), "");
  h.Key(forms::kKeyBack, 0, 8);
  EXPECT_EQ(Phone("NameDisplay").Text(), "");
  EXPECT_FALSE(Phone("PrevNameBut").Visible());
  EXPECT_FALSE(Phone("DialKey", 14).Visible());
  // A digit typed then starts a number of its own.
  h.Type("7");
  EXPECT_EQ(Phone("NumberDisplay").Text(), "7");
  EXPECT_TRUE(Phone("DialKey", 14).Visible());
}

}  // namespace
}  // namespace dialertest
