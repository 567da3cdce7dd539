// A multi-line text box on the real curses terminal: what typing past its
// right edge costs in bytes sent to the terminal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forms/curses_display.h"
#include "forms/curses_terminal.h"
#include "forms/forms.h"
#include "support/pty_screen.h"

namespace {

// 200 characters typed at the end of the first line of ten lines of 62
// characters in a box of 62 columns and 10 rows, without word wrap. Each
// key that stays in view sends its cell and the caret (a few dozen bytes);
// a key that leaves the box brings the next page of the text, 54 columns
// on, so that the box's rows are drawn again once every 54 keys and not at
// every key.
TEST(TextBoxOnTerminal, TypingPastTheRightEdgeRedrawsTheBoxRarely) {
  testsupport::PtyScreen pty;
  std::unique_ptr<forms::Terminal> term = forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), "xterm-256color");
  forms::Runtime& rt = forms::Runtime::Get();
  rt.Attach(term.get());
  std::size_t bytes = 0;
  {
    forms::Form form("Editor");
    form.SetCaption("Editor");
    form.Move(0, 0, 80, 14);
    forms::Control& box = form.Add(forms::Kind::TextBox, "Text");
    box.SetMultiLine(true);
    box.Move(2, 1, 62, 10);
    std::string text;
    for (int i = 0; i < 10; ++i) {
      std::string line = "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog";
      line.resize(62, '.');
      text += line + (i < 9 ? "\r\n" : "");
    }
    box.SetText(text);
    form.Show();
    box.SetFocus();
    box.SetSelStart(62);
    rt.DoEvents();
    rt.Redraw();
    pty.Drain();
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < 200; ++i) {
      const std::size_t before = box.Text().size();
      pty.Type(std::string(1, letters[i % letters.size()]));
      while (box.Text().size() == before && rt.GetTerminal()) rt.RunOnce();
      rt.Redraw();
      bytes += pty.Drain();
      // The caret stays in the box.
      int x = 0, y = 0;
      const int bx = box.ScreenLeft(), by = box.ScreenTop();
      ASSERT_TRUE(box.CaretPosition(x, y));
      ASSERT_GE(x, bx);
      ASSERT_LT(x, bx + 62);
      ASSERT_EQ(y, by);
    }
    EXPECT_EQ(box.Text().substr(62, 4), "abcd");
    form.Unload();
  }
  rt.Detach();
  term->Shutdown();
  // About 5 KB in all here (36.8 KB when the text moved by a column a key).
  EXPECT_LT(bytes, 200u * 40);
}

}  // namespace
