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
  EXPECT_EQ(h.Session().call.TypedNumber, "5");
  EXPECT_TRUE(Phone("DialKey", 14).Visible());
  h.Key(forms::kKeyDelete);
  EXPECT_EQ(Phone("NumberDisplay").Text(), "");
  EXPECT_EQ(h.Session().call.TypedNumber, "");
  EXPECT_FALSE(Phone("DialKey", 12).Visible());
  EXPECT_FALSE(Phone("DialKey", 14).Visible());
}

}  // namespace
}  // namespace dialertest
