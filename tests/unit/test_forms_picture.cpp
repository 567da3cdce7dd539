// Picture boxes: a grid of cells the program prints into, cleared, read
// back and drawn; clicks and keys reach the program's handlers.
#include "test_forms_fixture.h"

namespace formstest {
namespace {

using forms::Kind;

class PictureTest : public FormsKindTest {
 protected:
  // A blue picture box of 8 by 3 cells with yellow text, and a text box.
  void StartPicture() {
    Start([this](forms::Form& f) {
      f.Add(Kind::TextBox, "Text1", 20, 0, 8, 1);
      auto& pic = f.Add(Kind::PictureBox, "Picture1", 2, 1, 8, 3);
      pic.SetBackColor(1);
      pic.SetForeColor(14);
      // The program draws where the mouse goes down and what is typed.
      pic.OnMouseDown = [this](int button, int shift, int x, int y) { C("Picture1").PrintAt(x, y, "*"); };
      pic.OnKeyPress = [this](int& key) {
        if (key < 32) return;
        C("Picture1").PrintAt(0, 2, std::string(1, static_cast<char>(key)), 15);
        key = 0;
      };
      pic.OnClick = [this] { ++clicks; };
      pic.OnDblClick = [this] { ++double_clicks; };
    });
  }
  forms::Control& Pic() { return C("Picture1"); }
  int clicks = 0, double_clicks = 0;
};

TEST_F(PictureTest, PrintAtDrawsInTheBoxAndClipsAtItsEdges) {
  StartPicture();
  EXPECT_EQ(Row(1), Pad(""));
  EXPECT_EQ(Backs(1), "771111111177777777777777777777");
  Pic().PrintAt(0, 0, "Hello");
  Pic().PrintAt(-2, 2, "xyz");
  Pic().PrintAt(5, 1, "World!", 12, 0);  // "ld!" is cut, not carried over
  Pic().PrintAt(0, 3, "below");
  Pic().PrintAt(0, -1, "above");
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(0), Pad("                    ········"));
  EXPECT_EQ(Row(1), Pad("  Hello"));
  EXPECT_EQ(Row(2), Pad("       Wor"));
  EXPECT_EQ(Row(3), Pad("  z"));
  EXPECT_EQ(Row(4), Pad(""));
  EXPECT_EQ(Fores(1).substr(0, 10), "00EEEEEEEE");
  EXPECT_EQ(Fores(2).substr(0, 10), "00EEEEECCC");
  EXPECT_EQ(Backs(2).substr(0, 11), "77111110007");
  const forms::Cell h_cell = Pic().CellAt(0, 0);
  EXPECT_EQ(h_cell.ch, 'H');
  EXPECT_EQ(h_cell.fg, 14);
  EXPECT_EQ(h_cell.bg, 1);
  EXPECT_EQ(Pic().CellAt(7, 1).ch, 'r');
  EXPECT_EQ(Pic().CellAt(7, 1).fg, 12);
  EXPECT_EQ(Pic().CellAt(8, 0).ch, ' ');  // outside: a blank of the box
  EXPECT_EQ(Pic().CellAt(8, 0).bg, 1);
}

TEST_F(PictureTest, ClsClearsInTheBoxColoursAndAResizeStartsClear) {
  StartPicture();
  Pic().PrintAt(0, 0, "Hello");
  Pic().SetBackColor(4);
  Pic().Cls();
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(1), Pad(""));
  EXPECT_EQ(Backs(1), "774444444477777777777777777777");
  EXPECT_EQ(Pic().CellAt(0, 0).ch, ' ');
  EXPECT_EQ(Pic().CellAt(0, 0).bg, 4);
  Pic().PrintAt(0, 1, "12345678");
  Pic().Move(2, 1, 4, 2);  // the grid no longer fits: the box shows blank
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(2), Pad(""));
  EXPECT_EQ(Backs(2), "774444777777777777777777777777");
  Pic().PrintAt(1, 1, "abcdef");
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(2), Pad("   abc"));
  EXPECT_EQ(Pic().CellAt(0, 1).ch, ' ');
}

TEST_F(PictureTest, TheMouseAndKeysReachTheProgram) {
  StartPicture();
  h.Click(4, 2);  // cell 2, 1 of the box
  EXPECT_TRUE(Pic().HasFocus());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Row(2), Pad("    *"));
  h.DoubleClick(9, 3);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(double_clicks, 1);
  h.Type("q");
  EXPECT_EQ(Row(3), Pad("  q      *"));
  EXPECT_EQ(Fores(3).substr(2, 1), "F");
  h.Tab();
  EXPECT_TRUE(C("Text1").HasFocus());
  h.Type("q");  // the text box's own now
  EXPECT_EQ(C("Text1").Text(), "q");
}

}  // namespace
}  // namespace formstest
