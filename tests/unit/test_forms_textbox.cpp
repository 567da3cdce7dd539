// Text boxes, one-line and multi-line: typing, the caret keys, selection
// with Shift, deleting, the clipboard keys and the mouse, checked on the
// rows they draw and the cursor.
#include <vector>

#include "platform/utf8.h"
#include "test_forms_fixture.h"

namespace formstest {
namespace {

using forms::Kind;

// A one-line box on row 0 and a multi-line box of four rows on rows 2-5,
// both white, so that a selection shows black.
class TextBoxTest : public FormsKindTest {
 protected:
  void StartBoxes() {
    Start([this](forms::Form& f) {
      auto& one = f.Add(Kind::TextBox, "Text1", 0, 0, 10, 1);
      one.SetBackColor(15);
      one.OnChange = [this] {
        ++changes;
        if (C("Text1").UserEditing()) ++typed_changes;
      };
      auto& memo = f.Add(Kind::TextBox, "Memo", 0, 2, 12, 4);
      memo.SetMultiLine(true);
      memo.SetBackColor(15);
    });
  }
  // The memo with six lines, focused, the caret at its start.
  void StartMemo() {
    StartBoxes();
    h.Tab();
    C("Memo").SetText("first line\r\nab\r\nthird one\r\nfour\r\nfifth\r\nsixth");
    h.Key(forms::kKeyF12);  // any key lets the program draw
  }
  std::string Clipboard() { return forms::Runtime::Get().ClipboardText(); }
  int changes = 0, typed_changes = 0;
};

TEST_F(TextBoxTest, TypingScrollsAOneLineBoxAndHomeEndMove) {
  StartBoxes();
  EXPECT_EQ(Row(0), Pad("··········"));
  h.Type("hello");
  EXPECT_EQ(Row(0), Pad("hello·····"));
  EXPECT_EQ(Cursor(), std::make_pair(5, 0));
  h.Type(" world!");
  EXPECT_EQ(C("Text1").Text(), "hello world!");
  EXPECT_EQ(Row(0), Pad("lo world!·"));
  EXPECT_EQ(Cursor(), std::make_pair(9, 0));
  h.Key(forms::kKeyHome);
  EXPECT_EQ(Row(0), Pad("hello worl"));
  EXPECT_EQ(Cursor(), std::make_pair(0, 0));
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyRight);
  EXPECT_EQ(Cursor(), std::make_pair(2, 0));
  h.Key(forms::kKeyLeft);
  EXPECT_EQ(Cursor(), std::make_pair(1, 0));
  h.Key(forms::kKeyEnd);
  EXPECT_EQ(Row(0), Pad("lo world!·"));
  EXPECT_EQ(Cursor(), std::make_pair(9, 0));
  EXPECT_EQ(C("Text1").SelStart(), 12);
  // Each typed character is a change of the user's; moving the caret none.
  EXPECT_EQ(changes, 12);
  EXPECT_EQ(typed_changes, 12);
  C("Text1").SetText("set");
  EXPECT_EQ(changes, 13);
  EXPECT_EQ(typed_changes, 12);
}

TEST_F(TextBoxTest, ShiftSelectsFromTheCaretBothWays) {
  StartBoxes();
  h.Type("abcdefgh");
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyRight);
  Shift(forms::kKeyRight);
  Shift(forms::kKeyRight);
  Shift(forms::kKeyRight);
  EXPECT_EQ(C("Text1").SelText(), "bcd");
  EXPECT_EQ(Row(0), Pad("abcdefgh··"));
  EXPECT_EQ(Backs(0), "F000FFFFFF77777777777777777777");
  EXPECT_EQ(Fores(0).substr(0, 8), "0FFF0000");
  // Back over the anchor: the selection turns to its other side.
  for (int i = 0; i < 4; ++i) Shift(forms::kKeyLeft);
  EXPECT_EQ(C("Text1").SelStart(), 0);
  EXPECT_EQ(C("Text1").SelText(), "a");
  Shift(forms::kKeyEnd);
  EXPECT_EQ(C("Text1").SelText(), "bcdefgh");
  Shift(forms::kKeyHome);
  EXPECT_EQ(C("Text1").SelText(), "a");
  h.Key(forms::kKeyRight);  // a plain move drops the selection
  EXPECT_EQ(C("Text1").SelLength(), 0);
  EXPECT_EQ(Backs(0).substr(0, 10), "FFFFFFFFFF");
  Shift(forms::kKeyEnd);
  h.Type("X");  // typing replaces the selection
  EXPECT_EQ(C("Text1").Text(), "aX");
  EXPECT_EQ(Row(0), Pad("aX········"));
}

TEST_F(TextBoxTest, BackspaceDeleteLimitLockAndPassword) {
  StartBoxes();
  C("Text1").SetMaxLength(6);
  h.Type("abcdefgh");
  EXPECT_EQ(C("Text1").Text(), "abcdef");
  EXPECT_EQ(h.Beeps(), 2);
  h.Key(forms::kKeyBack, 0, 8);
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyDelete);
  EXPECT_EQ(C("Text1").Text(), "bcde");
  h.Key(forms::kKeyEnd);
  h.Key(forms::kKeyDelete);  // nothing after the caret
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyBack, 0, 8);  // nothing before it
  EXPECT_EQ(C("Text1").Text(), "bcde");
  C("Text1").SetPasswordChar('*');
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(0), Pad("****······"));
  C("Text1").SetLocked(true);
  h.Type("z");
  h.Key(forms::kKeyDelete);
  h.Key(forms::kKeyBack, 0, 8);
  EXPECT_EQ(C("Text1").Text(), "bcde");
  EXPECT_EQ(Row(0), Pad("****      "));  // a locked box shows no free cells
}

TEST_F(TextBoxTest, MultiLineUpDownHomeEndKeepInTheLines) {
  StartMemo();
  EXPECT_EQ(Row(2), Pad("first line  "));
  EXPECT_EQ(Row(3), Pad("ab          "));
  EXPECT_EQ(Row(4), Pad("third one   "));
  EXPECT_EQ(Row(5), Pad("four        "));
  EXPECT_EQ(Cursor(), std::make_pair(0, 2));
  h.Key(forms::kKeyEnd);
  EXPECT_EQ(Cursor(), std::make_pair(10, 2));
  h.Key(forms::kKeyDown);  // a shorter line: its end
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  h.Key(forms::kKeyDown);  // the column of before, or the end of a shorter line
  EXPECT_EQ(Cursor(), std::make_pair(9, 4));
  h.Key(forms::kKeyEnd);
  EXPECT_EQ(Cursor(), std::make_pair(9, 4));
  h.Key(forms::kKeyUp);
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  h.Key(forms::kKeyHome);
  EXPECT_EQ(Cursor(), std::make_pair(0, 3));
  EXPECT_EQ(C("Memo").SelStart(), 12);  // after "first line" and its CR LF
  h.Key(forms::kKeyUp);
  h.Key(forms::kKeyUp);  // the first line: it stays
  EXPECT_EQ(Cursor(), std::make_pair(0, 2));
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyDown);  // through "ab": the caret keeps its column 3
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  // Down past the last row shown scrolls by a line.
  for (int i = 0; i < 3; ++i) h.Key(forms::kKeyDown);
  EXPECT_EQ(Cursor(), std::make_pair(3, 5));
  EXPECT_EQ(Row(2), Pad("ab          "));
  EXPECT_EQ(Row(5), Pad("fifth       "));
  h.Key(forms::kKeyDown);
  h.Key(forms::kKeyDown);  // the last line: it stays
  EXPECT_EQ(Cursor(), std::make_pair(3, 5));
  EXPECT_EQ(Row(2), Pad("third one   "));
  EXPECT_EQ(Row(5), Pad("sixth       "));
  EXPECT_EQ(C("Memo").SelStart(), static_cast<int>(C("Memo").Text().size()) - 2);
  // A move sideways sets the column anew.
  h.Key(forms::kKeyLeft);
  h.Key(forms::kKeyUp);
  h.Key(forms::kKeyUp);
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  h.Key(forms::kKeyUp);
  EXPECT_EQ(Cursor(), std::make_pair(2, 2));
}

TEST_F(TextBoxTest, MultiLinePagesMoveByTheHeightLessOne) {
  StartMemo();
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyPageDown);  // line 0 to line 3
  EXPECT_EQ(Cursor(), std::make_pair(2, 5));
  EXPECT_EQ(Row(2), Pad("first line  "));
  h.Key(forms::kKeyPageDown);  // to line 5, the last
  EXPECT_EQ(Cursor(), std::make_pair(2, 5));
  EXPECT_EQ(Row(2), Pad("third one   "));
  EXPECT_EQ(Row(5), Pad("sixth       "));
  h.Key(forms::kKeyPageUp);  // to line 2, the top row
  EXPECT_EQ(Cursor(), std::make_pair(2, 2));
  EXPECT_EQ(Row(2), Pad("third one   "));
  h.Key(forms::kKeyPageUp);  // past the first line: the first line
  EXPECT_EQ(Cursor(), std::make_pair(2, 2));
  EXPECT_EQ(Row(2), Pad("first line  "));
  EXPECT_EQ(Row(5), Pad("four        "));
  EXPECT_EQ(C("Memo").SelStart(), 2);
  // In a one-line box the page and line keys do nothing.
  h.Tab();
  h.Type("abc");
  h.Key(forms::kKeyPageUp);
  h.Key(forms::kKeyUp);
  EXPECT_EQ(C("Text1").SelStart(), 3);
}

TEST_F(TextBoxTest, ShiftSelectsAcrossLines) {
  StartMemo();
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyRight);
  h.Key(forms::kKeyRight);
  Shift(forms::kKeyDown);
  EXPECT_EQ(C("Memo").SelText(), "st line\r\nab");
  EXPECT_EQ(Backs(2), "FFF0000000FF777777777777777777");
  EXPECT_EQ(Backs(3), "00FFFFFFFFFF777777777777777777");
  Shift(forms::kKeyPageDown);  // the column of before "ab" again
  EXPECT_EQ(C("Memo").SelText(), "st line\r\nab\r\nthird one\r\nfour\r\nfif");
  Shift(forms::kKeyUp);
  Shift(forms::kKeyUp);
  Shift(forms::kKeyUp);
  Shift(forms::kKeyUp);
  EXPECT_EQ(C("Memo").SelText(), "");
  Shift(forms::kKeyLeft);
  EXPECT_EQ(C("Memo").SelText(), "r");
  Shift(forms::kKeyHome);
  EXPECT_EQ(C("Memo").SelText(), "fir");
  h.Type("X");
  EXPECT_EQ(C("Memo").Text().substr(0, 9), "Xst line\r");
}

TEST_F(TextBoxTest, MultiLineEnterDeleteAndBackspaceTakeLineBreaksWhole) {
  StartMemo();
  h.Key(forms::kKeyEnd);
  h.Key(forms::kKeyDelete);  // joins "ab" on
  EXPECT_EQ(Row(2), Pad("first lineab"));
  EXPECT_EQ(Row(3), Pad("third one   "));
  h.Enter();  // breaks it again
  EXPECT_EQ(Row(2), Pad("first line  "));
  EXPECT_EQ(Row(3), Pad("ab          "));
  EXPECT_EQ(Cursor(), std::make_pair(0, 3));
  h.Key(forms::kKeyBack, 0, 8);
  EXPECT_EQ(C("Memo").Text().substr(0, 14), "first lineab\r\n");
  EXPECT_EQ(Cursor(), std::make_pair(10, 2));
  // A click puts the caret where it lands, at a line's end past it.
  h.Click(8, 3);
  EXPECT_EQ(Cursor(), std::make_pair(8, 3));
  h.Click(11, 4);
  EXPECT_EQ(Cursor(), std::make_pair(4, 4));
  h.Click(5, 0);
  EXPECT_TRUE(C("Text1").HasFocus());
  EXPECT_EQ(Cursor(), std::make_pair(0, 0));
}

TEST_F(TextBoxTest, ClipboardKeysCutCopyAndPaste) {
  StartBoxes();
  h.Type("hello world");
  h.Key(forms::kKeyHome);
  for (int i = 0; i < 6; ++i) h.Key(forms::kKeyRight);
  Shift(forms::kKeyEnd);
  Ctrl('C');
  EXPECT_EQ(Clipboard(), "world");
  EXPECT_EQ(C("Text1").Text(), "hello world");
  Ctrl('X');
  EXPECT_EQ(Clipboard(), "world");
  EXPECT_EQ(C("Text1").Text(), "hello ");
  Ctrl('V');
  Ctrl('V');
  EXPECT_EQ(C("Text1").Text(), "hello worldworld");
  Shift(forms::kKeyLeft);
  Shift(forms::kKeyLeft);
  h.Key(forms::kKeyInsert, forms::kCtrl);  // Ctrl+Ins copies
  EXPECT_EQ(Clipboard(), "ld");
  h.Key(forms::kKeyHome);
  Shift(forms::kKeyRight);
  h.Key(forms::kKeyDelete, forms::kShift);  // Shift+Del cuts
  EXPECT_EQ(Clipboard(), "h");
  EXPECT_EQ(C("Text1").Text(), "ello worldworld");
  h.Key(forms::kKeyEnd);
  h.Key(forms::kKeyInsert, forms::kShift);  // Shift+Ins pastes
  EXPECT_EQ(C("Text1").Text(), "ello worldworldh");
  EXPECT_EQ(Row(0), Pad("rldworldh·"));
  // Copying nothing leaves the clipboard as it was.
  Ctrl('C');
  EXPECT_EQ(Clipboard(), "h");
}

TEST_F(TextBoxTest, PastedLineBreaksStayOnlyInAMultiLineBox) {
  StartBoxes();
  forms::Runtime::Get().SetClipboardText("one\r\ntwo");
  Ctrl('V');
  EXPECT_EQ(C("Text1").Text(), "onetwo");
  h.Key(forms::kKeyInsert, forms::kShift);
  EXPECT_EQ(C("Text1").Text(), "onetwoonetwo");
  h.Tab();
  h.Key(forms::kKeyInsert, forms::kShift);
  EXPECT_EQ(C("Memo").Text(), "one\r\ntwo");
  EXPECT_EQ(Row(2), Pad("one         "));
  EXPECT_EQ(Row(3), Pad("two         "));
  // A locked box lets its text be copied, nothing more.
  C("Memo").SetLocked(true);
  h.Key(forms::kKeyHome);
  Shift(forms::kKeyEnd);
  Ctrl('X');
  h.Key(forms::kKeyDelete, forms::kShift);
  forms::Runtime::Get().SetClipboardText("new");
  Ctrl('V');
  h.Key(forms::kKeyInsert, forms::kShift);
  h.Enter();
  EXPECT_EQ(C("Memo").Text(), "one\r\ntwo");
  Ctrl('C');
  EXPECT_EQ(Clipboard(), "two");
}

// A memo of three rows, ten cells wide, with word wrap.
class WrapTest : public FormsKindTest {
 protected:
  void StartWrapped(const std::string& text) {
    Start([this](forms::Form& f) {
      auto& memo = f.Add(Kind::TextBox, "Memo", 0, 0, 10, 3);
      memo.SetMultiLine(true);
      memo.SetWordWrap(true);
      memo.SetBackColor(15);
      memo.OnChange = [this] { ++changes; };
    });
    C("Memo").SetText(text);
    changes = 0;
    h.Key(forms::kKeyF12);
  }
  int changes = 0;
};

TEST_F(WrapTest, RowsBreakAtBlanksAndTheCaretKeysMoveOnThem) {
  const std::string text = "The quick brown fox jumps\r\nover the lazy dog";
  StartWrapped(text);
  EXPECT_EQ(Row(0), Pad("The quick "));
  EXPECT_EQ(Row(1), Pad("brown fox "));
  EXPECT_EQ(Row(2), Pad("jumps"));
  EXPECT_EQ(Cursor(), std::make_pair(0, 0));
  h.Key(forms::kKeyEnd);  // the end of the row: before the blank it ends in
  EXPECT_EQ(Cursor(), std::make_pair(9, 0));
  EXPECT_EQ(C("Memo").SelStart(), 9);
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Cursor(), std::make_pair(9, 1));
  h.Key(forms::kKeyDown);  // the end of the line
  EXPECT_EQ(Cursor(), std::make_pair(5, 2));
  h.Key(forms::kKeyDown);  // scrolls by a row; the column of before where it fits
  EXPECT_EQ(Cursor(), std::make_pair(8, 2));
  EXPECT_EQ(Row(0), Pad("brown fox "));
  EXPECT_EQ(Row(2), Pad("over the "));
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Cursor(), std::make_pair(8, 2));
  EXPECT_EQ(Row(2), Pad("lazy dog"));
  EXPECT_EQ(C("Memo").SelStart(), static_cast<int>(text.size()));
  h.Key(forms::kKeyUp);
  EXPECT_EQ(Cursor(), std::make_pair(8, 1));
  h.Key(forms::kKeyHome);
  EXPECT_EQ(Cursor(), std::make_pair(0, 1));
  EXPECT_EQ(C("Memo").SelStart(), 27);
  h.Key(forms::kKeyPageUp);  // two rows up
  EXPECT_EQ(Cursor(), std::make_pair(0, 0));
  EXPECT_EQ(Row(0), Pad("brown fox "));
  Shift(forms::kKeyEnd);
  EXPECT_EQ(C("Memo").SelText(), "brown fox");
  EXPECT_EQ(Backs(0), "000000000F77777777777777777777");
  Shift(forms::kKeyDown);
  EXPECT_EQ(C("Memo").SelText(), "brown fox jumps");
  h.Key(forms::kKeyPageDown);  // column 9 kept from the end of "brown fox"
  EXPECT_EQ(Cursor(), std::make_pair(8, 2));
  EXPECT_EQ(Row(2), Pad("lazy dog"));
  // Wrapping is only how the text shows.
  EXPECT_EQ(C("Memo").Text(), text);
  EXPECT_EQ(changes, 0);
}

TEST_F(WrapTest, TypingWrapsAsItGoesAndClicksFindTheRows) {
  StartWrapped("");
  h.Type("hello world");
  EXPECT_EQ(Row(0), Pad("hello "));
  EXPECT_EQ(Row(1), Pad("world"));
  EXPECT_EQ(Cursor(), std::make_pair(5, 1));
  // A word longer than the width breaks at the width; nothing scrolls
  // sideways.
  h.Type(" abcdefghijklmn");
  EXPECT_EQ(Row(0), Pad("world "));
  EXPECT_EQ(Row(1), Pad("abcdefghij"));
  EXPECT_EQ(Row(2), Pad("klmn"));
  EXPECT_EQ(Cursor(), std::make_pair(4, 2));
  h.Click(7, 0);  // past the end of a wrapped row: before its last blank
  EXPECT_EQ(Cursor(), std::make_pair(5, 0));
  EXPECT_EQ(C("Memo").SelStart(), 11);
  ShiftClick(3, 1);
  EXPECT_EQ(C("Memo").SelText(), " abc");
  EXPECT_EQ(Backs(0).substr(0, 10), "FFFFF0FFFF");
  EXPECT_EQ(Backs(1).substr(0, 10), "000FFFFFFF");
  h.Type("X");
  EXPECT_EQ(C("Memo").Text(), "hello worldXdefghijklmn");
  EXPECT_EQ(Row(0), Pad("worldXdefg"));
  EXPECT_EQ(Row(1), Pad("hijklmn"));
  EXPECT_EQ(Cursor(), std::make_pair(6, 0));
  const int typed = changes;
  // Word wrap off: one line scrolled to the caret; on again: the rows.
  // Neither changes the text.
  C("Memo").SetWordWrap(false);
  h.Key(forms::kKeyF12);
  // (the page of the caret: 6 columns of context before it)
  EXPECT_EQ(Row(0), Pad("worldXdefg"));
  EXPECT_EQ(Row(1), Pad(""));
  EXPECT_EQ(Cursor(), std::make_pair(6, 0));
  C("Memo").SetWordWrap(true);
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(0), Pad("hello "));
  EXPECT_EQ(Row(1), Pad("worldXdefg"));
  EXPECT_EQ(Cursor(), std::make_pair(6, 1));
  EXPECT_EQ(C("Memo").Text(), "hello worldXdefghijklmn");
  EXPECT_EQ(changes, typed);
}

}  // namespace
}  // namespace formstest

namespace formstest {
namespace {

// A UTF-8 one-line box of ten cells on row 0, a code-page one on row 2,
// and a UTF-8 memo of three rows, ten cells wide, wrapping, on rows 4-6.
class Utf8BoxTest : public FormsKindTest {
 protected:
  void StartBoxes() {
    Start([this](forms::Form& f) {
      auto& one = f.Add(Kind::TextBox, "Text1", 0, 0, 10, 1);
      one.SetEncoding(platform::TextEncoding::Utf8);
      one.SetBackColor(15);
      f.Add(Kind::TextBox, "Plain", 0, 2, 10, 1).SetBackColor(15);
      auto& memo = f.Add(Kind::TextBox, "Memo", 0, 4, 10, 3);
      memo.SetMultiLine(true);
      memo.SetWordWrap(true);
      memo.SetEncoding(platform::TextEncoding::Utf8);
      memo.SetBackColor(15);
      f.OnSubstitute = [this](forms::Control& box, const std::vector<platform::Substitution>& subs) {
        for (const auto& s : subs) told.push_back(box.Name() + ":" + platform::Utf8Of(s.from) + ">" + s.to);
      };
    });
  }
  // A row without the blanks and free cells at its end.
  std::string Shown(int y) {
    std::string row = Row(y);
    for (;;) {
      if (!row.empty() && row.back() == ' ') {
        row.pop_back();
      } else if (row.size() >= 2 && row.compare(row.size() - 2, 2, "\xC2\xB7") == 0) {
        row.resize(row.size() - 2);  // a faint dot
      } else {
        return row;
      }
    }
  }
  std::vector<std::string> told;
};

TEST_F(Utf8BoxTest, TheCaretStepsOverWideCharactersAndAccentsWhole) {
  StartBoxes();
  forms::Control& box = C("Text1");
  h.TypeUtf8("a\u65E5be\u0301\U0001F600");
  EXPECT_EQ(box.Text(), "a\u65E5be\u0301\U0001F600");
  // The accent shares the cell of its letter; the wide ones take two.
  EXPECT_EQ(Shown(0), "a\u65E5be\u0301\U0001F600");
  EXPECT_EQ(Cursor(), std::make_pair(7, 0));
  EXPECT_EQ(box.SelStart(), 6);  // characters: a, 日, b, e, the accent, 😀
  h.Key(forms::kKeyHome);
  const int columns[] = {1, 3, 4, 5, 7, 7};
  for (int column : columns) {
    h.Key(forms::kKeyRight);
    EXPECT_EQ(Cursor().first, column);
  }
  h.Key(forms::kKeyBack, 0, 8);  // the emoji goes whole
  EXPECT_EQ(box.Text(), "a\u65E5be\u0301");
  h.Key(forms::kKeyLeft);  // before the e with its accent
  EXPECT_EQ(Cursor().first, 4);
  EXPECT_EQ(box.SelStart(), 3);
  Shift(forms::kKeyRight);
  EXPECT_EQ(box.SelText(), "e\u0301");
  EXPECT_EQ(box.SelLength(), 2);
  EXPECT_EQ(box.SelByteStart(), 5);
  EXPECT_EQ(box.SelByteLength(), 3);
  h.Key(forms::kKeyDelete);
  EXPECT_EQ(box.Text(), "a\u65E5b");
  // Positions set by the program count characters and never split one.
  box.SetText("a\u00F1b\u65E5c");
  box.SetSelStart(3);
  box.SetSelLength(1);
  EXPECT_EQ(box.SelText(), "\u65E5");
  EXPECT_EQ(box.SelByteStart(), 4);
  box.SelectBytes(5, 1);  // inside 日: the whole of it
  EXPECT_EQ(box.SelText(), "\u65E5");
  // A click on the right half of a wide character puts the caret before it.
  h.Click(4, 0);
  EXPECT_EQ(box.SelStart(), 3);
}

TEST_F(Utf8BoxTest, ScrollingSidewaysShowsNoHalfCharacter) {
  StartBoxes();
  h.TypeUtf8("\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E");  // twelve columns
  // Scrolled by three columns: the right half of 本 shows as a blank.
  EXPECT_EQ(Shown(0), " \u8A9E\u65E5\u672C\u8A9E");
  EXPECT_EQ(Cursor(), std::make_pair(9, 0));
  h.Key(forms::kKeyHome);
  // A wide character that would pass the right edge shows as a blank.
  EXPECT_EQ(Shown(0), "\u65E5\u672C\u8A9E\u65E5\u672C");
  C("Text1").SetText("abcdefghi\u65E5");
  h.Key(forms::kKeyHome);
  EXPECT_EQ(Shown(0), "abcdefghi");
}

TEST_F(Utf8BoxTest, RowsWrapByColumnsAndUpDownKeepTheColumn) {
  StartBoxes();
  forms::Control& memo = C("Memo");
  const std::string text =
      "Gr\u00FC\u00DFe aus M\u00FCnchen \u2014 \u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8";
  memo.SetText(text);
  memo.SetFocus();
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Shown(4), "Gr\u00FC\u00DFe aus");
  EXPECT_EQ(Shown(5), "M\u00FCnchen \u2014");
  EXPECT_EQ(Shown(6), "\u65E5\u672C\u8A9E\u30C6\u30AD");  // broken at the width, between characters
  h.Key(forms::kKeyEnd);                                  // before the blank the row ends in
  EXPECT_EQ(Cursor(), std::make_pair(9, 4));
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Cursor(), std::make_pair(9, 5));
  h.Key(forms::kKeyDown);  // column 9 is the right half of キ
  EXPECT_EQ(Cursor(), std::make_pair(8, 6));
  EXPECT_EQ(memo.SelText(), "");
  Shift(forms::kKeyRight);
  EXPECT_EQ(memo.SelText(), "\u30AD");
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Shown(6), "\u30B9\u30C8");
  EXPECT_EQ(memo.Text(), text);
}

TEST_F(Utf8BoxTest, TheLimitCountsTheBytesHeld) {
  StartBoxes();
  forms::Control& box = C("Text1");
  box.SetMaxLength(5);
  h.TypeUtf8("\u65E5\u672Cab");  // 本 would make 6 bytes
  EXPECT_EQ(box.Text(), "\u65E5ab");
  EXPECT_EQ(h.Beeps(), 1);
  h.Type("c");
  EXPECT_EQ(h.Beeps(), 2);
  // The whole limit of 32767 bytes, never cut inside a character.
  std::string long_text;
  for (int i = 0; i < 10923; ++i) long_text += "\u65E5";
  C("Memo").SetText(long_text);
  EXPECT_EQ(C("Memo").Text().size(), 32766u);
  C("Memo").SetSelStart(0);
  C("Memo").SetSelText("ab");  // one byte of room
  EXPECT_EQ(C("Memo").Text().size(), 32767u);
  EXPECT_EQ(C("Memo").Text().substr(0, 4), "a\u65E5");
}

TEST_F(Utf8BoxTest, ACodePageBoxTransliteratesWhatItLacksAndTellsTheWindow) {
  StartBoxes();
  C("Plain").SetFocus();
  h.TypeUtf8("\u2014\u20AC\u65E5\u00E9");
  EXPECT_EQ(C("Plain").Text(), "-EUR?\x82");
  EXPECT_EQ(told, (std::vector<std::string>{"Plain:\u2014>-", "Plain:\u20AC>EUR", "Plain:\u65E5>?"}));
  // The clipboard keeps Unicode: copied from a UTF-8 box it pastes whole
  // into another and transliterated into a code-page box.
  told.clear();
  C("Text1").SetText("\u201Cx\u201D \u65E5");
  C("Text1").SetFocus();
  h.Key(forms::kKeyHome);
  Shift(forms::kKeyEnd);
  Ctrl('C');
  C("Memo").SetFocus();
  Ctrl('V');
  EXPECT_EQ(C("Memo").Text(), "\u201Cx\u201D \u65E5");
  C("Plain").SetText("");
  C("Plain").SetFocus();
  Ctrl('V');
  EXPECT_EQ(C("Plain").Text(), "\"x\" ?");
  EXPECT_EQ(told, (std::vector<std::string>{"Plain:\u201C>\"", "Plain:\u201D>\"", "Plain:\u65E5>?"}));
  // Code-page text on the clipboard is its characters.
  C("Plain").SetText("J\x81rgen");
  C("Plain").SetSelStart(0);
  C("Plain").SetSelLength(6);
  Ctrl('C');
  EXPECT_EQ(forms::Runtime::Get().ClipboardText(platform::TextEncoding::Utf8), "J\u00FCrgen");
}

}  // namespace
}  // namespace formstest
