// A label's new caption composes and presents only the label's rows, and
// what those rows then show is what composing the whole screen shows:
// windows above the label keep their place, as do the shadows and the
// open menus.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/terminal.h"

namespace {

using forms::Kind;

// Keeps the frames presented, whole or by rows.
class FrameLog : public forms::Terminal {
 public:
  int Width() const override { return 80; }
  int Height() const override { return 25; }
  void Present(const forms::CellGrid& grid, const forms::Caret&) override {
    shown = grid;
    rows.push_back({0, 25});
  }
  void PresentRows(const forms::CellGrid& grid, const forms::Caret&, int top, int bottom) override {
    shown = grid;
    rows.push_back({top, bottom});
  }
  void SetCursor(int, int, bool) override {}
  bool WaitInput(forms::InputEvent&, std::optional<platform::Nanos>) override { return false; }
  bool InputPending() override { return false; }
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}

  forms::CellGrid shown;
  std::vector<std::pair<int, int>> rows;
};

// The rows where the two grids differ, as "row: text" lines.
std::string Differences(const forms::CellGrid& a, const forms::CellGrid& b) {
  std::string out;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (!(a.At(x, y) == b.At(x, y))) {
        out += std::to_string(y) + "," + std::to_string(x) + " ";
      }
  return out;
}

TEST(RowsRedraw, ALabelsCaptionComposesItsRowsAloneAndMatchesTheWholeScreen) {
  FrameLog term;
  forms::Runtime& rt = forms::Runtime::Get();
  rt.Attach(&term);
  {
    forms::Form back("Back");
    back.SetCaption("Back");
    back.Move(0, 0, 60, 12);
    forms::Control& clock = back.Add(Kind::Label, "Clock");
    clock.Move(2, 3, 20, 1);
    clock.SetCaption("12:00:00");
    forms::Control& wide = back.Add(Kind::Label, "Wide");
    wide.Move(2, 5, 20, 1);
    forms::Form front("Front");
    front.SetCaption("Front");
    front.Move(8, 2, 30, 6);  // over the right half of both labels, its shadow below
    back.Show();
    front.Show();
    rt.DoEvents();
    rt.Redraw();
    struct Case {
      forms::Control* label;
      std::string caption;
      int row;
    };
    const std::vector<Case> cases = {
        {&clock, "12:00:01", 4},
        {&clock, "12:00:01 and a long tail", 4},   // longer than the label
        {&wide, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E text", 6},  // wide characters cut by the window above
        {&clock, "", 4},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.caption);
      term.rows.clear();
      c.label->SetCaption(c.caption);
      rt.RunOnce();  // presents what was marked
      ASSERT_EQ(term.rows.size(), 1u);
      EXPECT_EQ(term.rows[0], std::make_pair(c.row, c.row + 1));
      const forms::CellGrid by_rows = term.shown;
      rt.Invalidate();
      rt.Redraw();
      EXPECT_EQ(Differences(by_rows, term.shown), "");
    }
    // The same caption again draws nothing.
    term.rows.clear();
    clock.SetCaption("");
    rt.DoEvents();
    EXPECT_TRUE(term.rows.empty());
    // Any other change still draws the whole screen.
    front.Move(10, 2, 30, 6);
    clock.SetCaption("12:00:02");
    rt.RunOnce();
    ASSERT_EQ(term.rows.size(), 1u);
    EXPECT_EQ(term.rows[0], std::make_pair(0, 25));
    front.Unload();
    back.Unload();
  }
  rt.Detach();
}

}  // namespace
