#pragma once
// The kinds of control on the headless terminal: a window of the test's
// own, without a border, fills a small screen, so that each screen row is
// a row of the window as the user sees it. Rows are read back as UTF-8
// text of their glyphs (a faint dot is "·", a scroll bar "↑░█↓") and
// compared whole; the background colours of a row show what is selected.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "forms/forms.h"
#include "platform/codepage.h"
#include "support/harness.h"

namespace formstest {

class TestWindow : public forms::Form {
 public:
  explicit TestWindow(std::function<void(forms::Form&)> build) : Form("Test"), build_(std::move(build)) {}
  void Build() override {
    SetBorderStyle(forms::kBorderNone);
    SetBackColor(7);
    SetForeColor(0);
    forms::Runtime& rt = forms::Runtime::Get();
    Move(0, 0, rt.ScreenWidth(), rt.ScreenHeight());
    build_(*this);
  }

 private:
  std::function<void(forms::Form&)> build_;
};

class FormsKindTest : public ::testing::Test {
 protected:
  explicit FormsKindTest(int width = 30, int height = 8) : h(width, height) {}

  // Runs a program of one window whose controls `build` adds.
  void Start(std::function<void(forms::Form&)> build) {
    h.Start([this, build] {
      window = std::make_unique<TestWindow>(build);
      window->Show();
      return forms::Runtime::Get().Run();
    });
    ASSERT_TRUE(h.Running());
  }

  // Screen row y as the glyphs it shows.
  std::string Row(int y) {
    forms::CellGrid grid = h.Terminal().Grid();
    std::string text;
    for (int x = 0; x < grid.Width(); ++x) text += forms::CellUtf8(grid.At(x, y));
    return text;
  }
  // Background colours of row y, one hex digit a cell.
  std::string Backs(int y) {
    forms::CellGrid grid = h.Terminal().Grid();
    std::string out;
    for (int x = 0; x < grid.Width(); ++x) out += "0123456789ABCDEF"[grid.At(x, y).bg & 15];
    return out;
  }
  // Text colours of row y.
  std::string Fores(int y) {
    forms::CellGrid grid = h.Terminal().Grid();
    std::string out;
    for (int x = 0; x < grid.Width(); ++x) out += "0123456789ABCDEF"[grid.At(x, y).fg & 15];
    return out;
  }
  // Underlined cells of row y: "_" for each, "." for the others.
  std::string Underlines(int y) {
    forms::CellGrid grid = h.Terminal().Grid();
    std::string out;
    for (int x = 0; x < grid.Width(); ++x) out += (grid.At(x, y).attr & forms::kUnderline) ? '_' : '.';
    return out;
  }
  // A row of the screen's width: text, then blanks.
  std::string Pad(const std::string& utf8_text, const std::string& fill = " ") {
    int glyphs = 0;
    for (unsigned char b : utf8_text)
      if ((b & 0xC0) != 0x80) ++glyphs;
    std::string out = utf8_text;
    for (int i = glyphs; i < h.Terminal().Width(); ++i) out += fill;
    return out;
  }

  forms::Control& C(const std::string& name, int index = -1) { return h.Ctl("Test", name, index); }
  // The cell of the text cursor.
  std::pair<int, int> Cursor() { return {h.Terminal().CursorX(), h.Terminal().CursorY()}; }

  void Shift(int key) { h.Key(key, forms::kShift); }
  // A click with Shift held.
  void ShiftClick(int x, int y) {
    forms::InputEvent e;
    e.type = forms::InputType::MouseDown;
    e.x = x;
    e.y = y;
    e.button = 1;
    e.shift = forms::kShift;
    h.Terminal().Push(e);
    e.type = forms::InputType::MouseUp;
    h.Terminal().Push(e);
    h.WaitIdle();
  }
  void Ctrl(char letter) { h.Ctrl(letter); }

  // Declared first so that the program thread has ended before the window
  // it uses goes away.
  std::unique_ptr<TestWindow> window;
  testsupport::Harness h;
};

}  // namespace formstest
