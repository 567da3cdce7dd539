// The run time's events and text boxes as the whole program uses them:
// the editor's Edit menu set up as it drops open, its text boxes refitted
// when the terminal changes size and its word wrap on the rows shown, and
// the calculator's Paste following the clipboard as its menu opens.
#include <gtest/gtest.h>

#include <string>

#include "accessories/calc.h"
#include "editor/notepad.h"
#include "forms/forms.h"
#include "platform/codepage.h"
#include "support/harness.h"

namespace {

class AccessoryEvents : public ::testing::Test {
 protected:
  void OpenEditor() {
    h.StartTelvox();
    ASSERT_TRUE(h.Running());
    h.Alt('E');
    ASSERT_EQ(Active(), "frmSDINotePad");
  }
  std::string Active() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : std::string();
  }
  forms::Control& Text() { return editor::NotePad(h.Session()).TextBox(); }
  // Screen row y as its glyphs.
  std::string Row(int y) {
    forms::CellGrid grid = h.Terminal().Grid();
    std::string text;
    for (int x = 0; x < grid.Width(); ++x) text += forms::CellUtf8(grid.At(x, y));
    return text;
  }
  // Text colours of row y from column x on, n cells.
  std::string Fores(int y, int x, int n) {
    forms::CellGrid grid = h.Terminal().Grid();
    std::string out;
    for (int i = x; i < x + n; ++i) out += "0123456789ABCDEF"[grid.At(i, y).fg & 15];
    return out;
  }
  bool Enabled(const std::string& item) { return h.Form("frmSDINotePad").MenuNamed(item).Enabled(); }
  // A row inside a window as wide as the screen: the text between the
  // window's borders.
  static std::string Inside(const std::string& text, int width) {
    return "║" + text + std::string(static_cast<std::size_t>(width - 2) - text.size(), ' ') + "║";
  }

  testsupport::Harness h;
};

TEST_F(AccessoryEvents, TheEditorsEditMenuIsSetUpAsItDropsOpen) {
  OpenEditor();
  h.Type("hello");
  // The rows of the Edit menu, and the colours of "Copy" on them.
  auto rows = [this] {
    std::string out;
    for (int y = 2; y <= 6; ++y) out += Row(y) + "\n";
    return out;
  };
  const std::string menu =
      "║hello  ┌────────────────────┐                                                 ║\n"
      "║       │ Cut         Ctrl+X │                                                 ║\n"
      "║       │ Copy        Ctrl+C │                                                 ║\n"
      "║       │ Paste       Ctrl+V │                                                 ║\n"
      "║       │ Delete             │                                                 ║\n";
  const char* hex = "0123456789ABCDEF";
  forms::Runtime& rt = forms::Runtime::Get();
  const std::string grey(4, hex[rt.Setting(forms::kDisabledFore) & 15]);
  const std::string lit = std::string(1, hex[rt.Setting(forms::kAccessKeyColor) & 15]) +
                          std::string(3, hex[rt.Setting(forms::kMenuFore) & 15]);
  // Nothing selected, nothing on the clipboard.
  h.Alt('E');
  EXPECT_EQ(rows(), menu);
  EXPECT_EQ(Fores(4, 10, 4), grey);
  for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditDelete", "mnuEditPaste"})
    EXPECT_FALSE(Enabled(item)) << item;
  h.Esc();
  h.Esc();
  h.Key(forms::kKeyHome, forms::kShift);
  h.Ctrl('C');
  EXPECT_EQ(rt.ClipboardText(), "hello");
  // The same menu by F10 and the arrows, now with a selection and text to
  // paste.
  h.F10();
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyDown);
  EXPECT_EQ(rows(), menu);
  EXPECT_EQ(Fores(4, 10, 4), lit);
  for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditDelete", "mnuEditPaste"})
    EXPECT_TRUE(Enabled(item)) << item;
  h.Esc();
  h.Esc();
  // Without a selection Ctrl+X cuts nothing and keeps the clipboard.
  h.Key(forms::kKeyEnd);
  h.Ctrl('X');
  EXPECT_EQ(Text().Text(), "hello");
  EXPECT_EQ(rt.ClipboardText(), "hello");
  h.Ctrl('V');
  EXPECT_EQ(Text().Text(), "hellohello");
}

TEST_F(AccessoryEvents, TheEditorsWordWrapFollowsANewTerminalSize) {
  OpenEditor();
  std::string line;
  for (int i = 0; i < 23; ++i) line += "word" + std::to_string(i) + " ";
  h.Type(line);
  h.Alt('E');
  h.Type("w");
  ASSERT_TRUE(editor::NotePad(h.Session()).WordWrapOn());
  EXPECT_EQ(Row(2), Inside("word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11 ", 80));
  EXPECT_EQ(Row(3),
            Inside("word12 word13 word14 word15 word16 word17 word18 word19 word20 word21 word22 ", 80));
  EXPECT_EQ(Row(4), Inside("", 80));
  // The maximized editor fills the larger screen and wraps at its edge.
  h.Terminal().Resize(100, 30);
  h.WaitIdle();
  EXPECT_EQ(Text().Width(), 98);
  EXPECT_EQ(Text().Height(), 26);  // above the status line
  EXPECT_EQ(Row(2), Inside("word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11 word12 "
                           "word13 word14 ",
                           100));
  EXPECT_EQ(Row(3), Inside("word15 word16 word17 word18 word19 word20 word21 word22 ", 100));
  EXPECT_EQ(Row(29).substr(0, 3), "╚");
  // The caret keeps to the rows: Up to the first, End to its end.
  h.Key(forms::kKeyUp);
  h.Key(forms::kKeyEnd);
  EXPECT_EQ(Text().SelStart(), 94);  // before the blank the row ends in
  EXPECT_EQ(h.Terminal().CursorX(), 95);
  EXPECT_EQ(h.Terminal().CursorY(), 2);
  EXPECT_EQ(Text().Text(), line);
}

TEST_F(AccessoryEvents, TheCalculatorsPasteFollowsTheClipboardAsItsMenuOpens) {
  h.StartTelvox();
  h.Ctrl('C');
  ASSERT_EQ(Active(), "frmCalc");
  forms::Runtime& rt = forms::Runtime::Get();
  forms::MenuItem& paste = h.Form("frmCalc").MenuNamed("PasteMenu");
  EXPECT_FALSE(paste.Enabled());
  rt.SetClipboardText("42");  // as another window would
  h.Alt('D');
  EXPECT_TRUE(paste.Enabled());
  h.Type("p");
  EXPECT_EQ(accessories::Calc(h.Session()).Rules().Readout(), "42");
  rt.ClearClipboard();
  h.Alt('D');
  EXPECT_FALSE(paste.Enabled());
  h.Esc();
  h.Esc();
  rt.SetClipboardText("7");
  h.Ctrl('V');  // the shortcut looks as the menu would
  EXPECT_EQ(accessories::Calc(h.Session()).Rules().Readout(), "7");
}

}  // namespace
