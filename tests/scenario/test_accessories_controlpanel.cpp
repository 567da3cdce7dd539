// The control panel in the running program: the look of a first start,
// the screen elements and their colour pickers, the samples, the
// wallpapers and the brick wall, Store and the settings file's bytes, the
// question on closing, and the stored colours at the next start.
#include <sys/stat.h>

#include <memory>
#include <sstream>

#include "accessories/contdraw.h"
#include "accessories/controlp.h"
#include "accessories/look.h"
#include "app/phone.h"
#include "common/scheme.h"
#include "platform/text.h"
#include "scenario/test_accessories_fixture.h"

namespace {

using accessoriestest::AccessoriesTest;

constexpr const char* kPanel = "frmControlPanel";

// The screen settings and scheme in effect, in the order of a look.
common::Look LookInEffect() {
  // The braces zero the look first, so that an entry not set below still compares equal. The
  // screen settings fill the entries from 0 up; the wallpaper, text and back entries are set by
  // name after them.
  common::Look look{};
  for (int i = 0; i < forms::kScreenSettingCount; ++i) look[i] = forms::Runtime::Get().Setting(i);
  look[accessories::kLookWallpaper] = -1;  // not a setting: compared apart
  look[accessories::kLookText] = common::SchemeText();
  look[accessories::kLookBack] = common::SchemeBack();
  return look;
}
// A look as it is in effect: the wallpaper gives the pattern.
common::Look InEffect(common::Look look) {
  // The pattern entry is worked out from the wallpaper again, as the desktop shows it: wallpaper 2
  // (Shading 3) gives 178, Bricks gives 0. The wallpaper entry then becomes -1 to match
  // LookInEffect. Two looks that differ in the wallpaper number alone therefore compare equal, and
  // the tests of the brick wall ask BrickWallShown as well.
  look[forms::kDesktopPattern] = accessories::WallpaperPattern(look[accessories::kLookWallpaper]);
  look[accessories::kLookWallpaper] = -1;
  return look;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  // A line counts once its CR LF is found; text after the last one is dropped. "a\r\nb" gives just
  // "a", so a count of 21 also shows that the last line of the settings file is ended.
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  return lines;
}

class ControlPanelScenario : public AccessoriesTest {
 protected:
  void OpenPanel() {
    // Ctrl+P is taken by the main window, so it must be active here. A failed ASSERT in a helper
    // like this returns from the helper alone; the calling test goes on.
    h.Ctrl('P');
    ASSERT_EQ(Active(), kPanel);
  }
  accessories::ControlPanelForm& Panel() { return accessories::ControlPanel(h.Session()); }
  forms::Control& Ctl(const std::string& name, int index = -1) { return h.Ctl(kPanel, name, index); }
  void ClickRow(const std::string& list, int row) {
    forms::Control& c = Ctl(list);
    // row counts from the start of the list, not from the first row shown: with TopIndex 3, row 9
    // is clicked 6 lines below the control's top. Nothing is scrolled here, so the row must be in
    // view already.
    h.Click(c.ScreenLeft() + 1, c.ScreenTop() + row - c.TopIndex());
  }
  void ChooseElement(int index) {
    ClickRow("lstColorElement", index);
    // Shows that the click hit the row meant; otherwise the checks after it would look at another
    // element's colours.
    ASSERT_EQ(Ctl("lstColorElement").ListIndex(), index);
  }
  void ChooseSample(int number) {
    // Samples are numbered from 1 as in Sample(n), the rows of the list from 0: Sample 4 is row 3.
    ClickRow("SamplesList", number - 1);
    ASSERT_EQ(Ctl("SamplesList").ListIndex(), number - 1);
  }
  // The marked swatch of a picker; -1 when none or more than one.
  int Marked(const std::string& picker) {
    // A swatch's index is its colour number, which the background check below confirms, so the
    // result compares directly with a colour. The failure values -1 and -2 equal no colour and
    // make the caller's check fail.
    int marked = -1;
    for (int k = 0; k < 16; ++k) {
      forms::Control& swatch = Ctl(picker, k);
      // The mark is four characters in the swatch's upper left two by two cells. A swatch with
      // some of them but not the four together counts as unmarked.
      const bool corner = forms::CodePageByte(swatch.CellAt(0, 0)) == 218 &&
                          forms::CodePageByte(swatch.CellAt(1, 0)) == 191 &&
                          forms::CodePageByte(swatch.CellAt(0, 1)) == 192 &&
                          forms::CodePageByte(swatch.CellAt(1, 1)) == 217;
      if (corner != swatch.TabStop()) return -2;  // the marked one is the only tab stop
      if (corner) marked = marked == -1 ? k : -1;
      EXPECT_EQ(swatch.CellAt(0, 0).bg, k);
    }
    return marked;
  }
  void CloseByItsBox() {
    forms::Form& panel = h.Form(kPanel);
    // The box sits on the top border, two columns from the left. Closing this way asks about
    // unsaved changes, while Esc is Cancel and drops them without a question.
    h.Click(panel.Left() + 2, panel.Top());
  }
  // A click on the main window's title bar, the part the panel leaves free.
  void BackToMainWindow() {
    const forms::Form& phone = h.Form("Phone");
    h.Click(phone.Left() + 20, phone.Top());
    ASSERT_EQ(Active(), "Phone");
  }
  // The raw bytes, CR LF included, to be compared with LookFileText or split by LinesOf.
  std::string Stored() { return h.Dir().Read(accessories::kControlPanelFile); }
};

TEST_F(ControlPanelScenario, FirstStartWithoutAFileHasTheLookOfSample1) {
  h.StartTelvox();
  EXPECT_EQ(LookInEffect(), InEffect(common::Sample1()));
  // Plain numbers beside the comparison of the whole look: a wrong value in Sample1 itself would
  // change both sides above alike and go unnoticed there.
  EXPECT_EQ(Setting(forms::kDesktopPattern), 178);
  EXPECT_EQ(Setting(forms::kWindowShadow), -1);
  EXPECT_EQ(Setting(forms::kThreeD), -1);
  EXPECT_EQ(forms::CodePageByte(CellAt(0, 0)), 178);
  EXPECT_EQ(CellAt(0, 0).fg, 3);
  EXPECT_EQ(CellAt(0, 0).bg, 7);
  EXPECT_EQ(app::Phone(h.Session()).BackColor(), 3);
  EXPECT_EQ(app::Phone(h.Session())("CallStatus").ForeColor(), 15);
  // Falling back to the sample must not create the settings file.
  EXPECT_FALSE(h.Dir().Exists(accessories::kControlPanelFile));
}

TEST_F(ControlPanelScenario, TheWindowAsItOpens) {
  h.StartTelvox();
  OpenPanel();
  forms::Form& panel = h.Form(kPanel);
  EXPECT_EQ(panel.Caption(), "Control Panel");
  // Centred on a screen of 80 by 25, with the odd cell left to the right or below by the integer
  // division.
  EXPECT_EQ(panel.Left(), (80 - panel.Width()) / 2);
  EXPECT_EQ(panel.Top(), (25 - panel.Height()) / 2);
  EXPECT_EQ(panel.BackColor(), 3);
  EXPECT_EQ(panel.ForeColor(), 15);
  forms::Control& elements = Ctl("lstColorElement");
  const char* names[] = {"AccessKey", "Active Border",       "Command Button", "Desktop",   "Disabled Items",
                         "Menus",     "Menu Selected Items", "Scrollbars",     "Title Bar", "Telvox Forms"};
  // Stops the test here if the count is wrong, before the loop asks for rows the list may not
  // have.
  ASSERT_EQ(elements.ListCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(elements.List(i), names[i]);
  EXPECT_EQ(elements.ListIndex(), 0);
  forms::Control& wallpapers = Ctl("cboWallpaper");
  ASSERT_EQ(wallpapers.ListCount(), 13);
  EXPECT_EQ(wallpapers.List(3), "Bricks");
  EXPECT_EQ(wallpapers.List(12), "?");
  EXPECT_EQ(wallpapers.Text(), "Shading 3");
  forms::Control& samples = Ctl("SamplesList");
  ASSERT_EQ(samples.ListCount(), 4);
  EXPECT_EQ(samples.List(0), "Sample 1");
  EXPECT_EQ(samples.List(3), "Sample 4");
  EXPECT_EQ(samples.ListIndex(), 0);
  // A checked box has the value 1, while the screen setting behind it is -1 when on; the two must
  // not be compared with each other.
  EXPECT_EQ(Ctl("chkThreeD").Value(), 1);
  EXPECT_EQ(Ctl("chkShadow").Value(), 1);
  // AccessKey: its colour (12) is marked, and it has no background.
  EXPECT_EQ(Marked("picFColor"), 12);
  EXPECT_FALSE(Ctl("fraBC").Visible());
  EXPECT_EQ(Ctl("lblSample").ForeColor(), 12);
  // An element without a background shows its sample on the panel's own colour.
  EXPECT_EQ(Ctl("lblSample").BackColor(), panel.BackColor());
  EXPECT_FALSE(Panel().Changed());
  // Nothing changed: closing asks nothing and writes nothing.
  CloseByItsBox();
  // Had the question come up, the message box would be the active window here.
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(panel.Loaded());
  EXPECT_FALSE(h.Dir().Exists(accessories::kControlPanelFile));
}

TEST_F(ControlPanelScenario, ElementsShowTheirColoursAndTheElementsWithoutBackgroundHideItsPicker) {
  h.StartTelvox();
  OpenPanel();
  // -1 marks a missing background because 0 is a colour of its own.
  struct Case {
    int element;
    int fore, back;  // back -1: the BackColor picker is hidden
  } cases[] = {
      {1, 0, 11}, {2, 0, -1}, {3, 3, 7},  {4, 3, -1}, {5, 0, 7},
      {6, 15, 8}, {7, 0, 7},  {8, 0, 11}, {9, 15, 3}, {0, 12, -1},
  };
  // The panel opens on element 0, so the table ends with it: by then another element is selected,
  // and going back has to hide the BackColor picker again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    ChooseElement(c.element);
    EXPECT_EQ(Marked("picFColor"), c.fore);
    EXPECT_EQ(Ctl("lblSample").ForeColor(), c.fore);
    EXPECT_EQ(Ctl("fraBC").Visible(), c.back >= 0);
    if (c.back >= 0) {
      EXPECT_EQ(Marked("picBColor"), c.back);
      EXPECT_EQ(Ctl("lblSample").BackColor(), c.back);
    }
  }
  EXPECT_FALSE(Panel().Changed());  // looking changes nothing
}

TEST_F(ControlPanelScenario, ASwatchColoursTheScreenAtOnceAndCancelTakesItBack) {
  h.StartTelvox();
  OpenPanel();
  ChooseElement(3);  // Desktop
  h.ClickControl(kPanel, "picBColor", 4);
  // First the setting, then a cell of the desktop: the colour must reach the screen as well,
  // without waiting for Store.
  EXPECT_EQ(Setting(forms::kDesktopBack), 4);
  EXPECT_EQ(CellAt(0, 0).bg, 4);  // red at once
  EXPECT_EQ(Marked("picBColor"), 4);
  EXPECT_EQ(Ctl("lblSample").BackColor(), 4);
  EXPECT_TRUE(Panel().Changed());
  // Changed() is true at this point, yet Cancel closes at once: no message box stands between Esc
  // and the main window.
  h.Esc();  // Cancel
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(h.Form(kPanel).Loaded());
  EXPECT_EQ(Setting(forms::kDesktopBack), 7);
  EXPECT_EQ(CellAt(0, 0).bg, 7);
  EXPECT_EQ(LookInEffect(), InEffect(common::Sample1()));
  EXPECT_FALSE(h.Dir().Exists(accessories::kControlPanelFile));
}

TEST_F(ControlPanelScenario, ArrowKeysMoveThroughTheSwatches) {
  h.StartTelvox();
  OpenPanel();
  ChooseElement(3);  // Desktop: ForeColor 3
  // A click both chooses the colour and gives the picker the focus, which the star in the frame's
  // caption shows. The arrow keys below need that focus.
  h.ClickControl(kPanel, "picFColor", 15);
  EXPECT_EQ(Ctl("fraFC").Caption(), "* &ForeColor");
  // Right and Left step by one and wrap at the ends: 15 goes to 0, and 0 back to 15.
  h.Key(forms::kKeyRight);
  EXPECT_EQ(Marked("picFColor"), 0);
  EXPECT_EQ(Setting(forms::kDesktopFore), 0);
  EXPECT_EQ(h.Form(kPanel).ActiveControl(), &Ctl("picFColor", 0));
  h.Key(forms::kKeyLeft);
  EXPECT_EQ(Marked("picFColor"), 15);
  h.ClickControl(kPanel, "picFColor", 3);
  // Down and Up step by 8 and wrap within 16: 3 + 8 = 11, 11 + 8 = 19 gives 3 again, and 3 - 8 =
  // -5 gives 11.
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Marked("picFColor"), 11);
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Marked("picFColor"), 3);
  h.Key(forms::kKeyUp);
  EXPECT_EQ(Marked("picFColor"), 11);
  h.Type("x");  // other keys do nothing
  EXPECT_EQ(Marked("picFColor"), 11);
  EXPECT_EQ(Setting(forms::kDesktopFore), 11);
  // Tab leaves the picker, and comes back to its marked swatch only.
  h.Tab();
  EXPECT_EQ(Ctl("fraFC").Caption(), "&ForeColor");
  // 7 is the desktop's background in Sample 1, so Tab lands on the marked swatch of the other
  // picker and not on its first.
  EXPECT_EQ(h.Form(kPanel).ActiveControl(), &Ctl("picBColor", 7));
  h.Tab(true);
  EXPECT_EQ(h.Form(kPanel).ActiveControl(), &Ctl("picFColor", 11));
  // The picker's access key, too.
  h.Alt('B');
  EXPECT_EQ(h.Form(kPanel).ActiveControl(), &Ctl("picBColor", 7));
  EXPECT_EQ(Ctl("fraBC").Caption(), "* &BackColor");
  h.Alt('F');
  EXPECT_EQ(h.Form(kPanel).ActiveControl(), &Ctl("picFColor", 11));
}

TEST_F(ControlPanelScenario, TelvoxFormsColoursThePanelAtOnceAndTheMainWindowWhenStored) {
  h.StartTelvox();
  OpenPanel();
  // Element 9 is the scheme of the program's own windows. Its colours are read from SchemeText and
  // SchemeBack, not from a screen setting.
  ChooseElement(9);
  h.ClickControl(kPanel, "picFColor", 10);
  h.ClickControl(kPanel, "picBColor", 1);
  EXPECT_EQ(common::SchemeText(), 10);
  EXPECT_EQ(common::SchemeBack(), 1);
  forms::Form& panel = h.Form(kPanel);
  EXPECT_EQ(panel.ForeColor(), 10);
  EXPECT_EQ(panel.BackColor(), 1);
  EXPECT_EQ(Ctl("lblColorElement").ForeColor(), 10);
  EXPECT_EQ(Ctl("cmdStore").BackColor(), 1);
  EXPECT_EQ(app::Phone(h.Session()).BackColor(), 3);  // not before Store
  // Alt+R is Store: it writes the file, closes the panel and passes the scheme on to the main
  // window.
  h.Alt('R');
  EXPECT_FALSE(panel.Loaded());
  EXPECT_EQ(app::Phone(h.Session()).BackColor(), 1);
  EXPECT_EQ(app::Phone(h.Session())("CallStatus").ForeColor(), 10);
  EXPECT_EQ(app::Phone(h.Session())("CallStatus").BackColor(), 1);
  const auto lines = LinesOf(Stored());
  ASSERT_EQ(lines.size(), 21u);
  // A number is written with a leading blank in the place of a minus sign and a blank after it: "
  // 10 ", but "-1 ". Entries 19 and 20 are the scheme's text and background.
  EXPECT_EQ(lines[19], " 10 ");
  EXPECT_EQ(lines[20], " 1 ");
  // Windows loaded afterwards take the scheme.
  h.Ctrl('C');
  ASSERT_EQ(Active(), "frmCalc");
  EXPECT_EQ(h.Form("frmCalc").BackColor(), 1);
  EXPECT_EQ(h.Ctl("frmCalc", "lblReadout").ForeColor(), 10);
}

TEST_F(ControlPanelScenario, Sample2StoredIsTheFilesBytesAndTheNextStartsLook) {
  // Declared outside the block because the second start, further down, is given these bytes.
  std::string stored;
  {
    h.StartTelvox();
    OpenPanel();
    ChooseSample(2);
    EXPECT_TRUE(Panel().Changed());
    EXPECT_EQ(LookInEffect(), InEffect(accessories::Sample(2)));
    EXPECT_EQ(h.Form(kPanel).BackColor(), 5);
    EXPECT_EQ(app::Phone(h.Session()).BackColor(), 3);
    h.Alt('R');
    EXPECT_FALSE(h.Form(kPanel).Loaded());
    EXPECT_EQ(app::Phone(h.Session()).BackColor(), 5);
    stored = Stored();
    EXPECT_EQ(stored, accessories::LookFileText(accessories::Sample(2)));
    const auto lines = LinesOf(stored);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], " 12 ");
    EXPECT_EQ(lines[3], "-1 ");
    EXPECT_EQ(lines[7], " 178 ");
    EXPECT_EQ(lines[18], " 2 ");
    // Five bytes: blank, 5, blank, CR, LF. The file ends right after its last line.
    EXPECT_EQ(stored.substr(stored.size() - 5), " 5 \r\n");
    h.Alt('F');
    h.Type("x");
    // The first program has to be over before the next one starts: LookInEffect asks the one
    // forms::Runtime and not a certain harness.
    EXPECT_FALSE(h.Running());
  }
  // The next start in a directory holding the stored file.
  testsupport::Harness next;
  next.Dir().Write(accessories::kControlPanelFile, stored);
  next.StartTelvox();
  EXPECT_EQ(LookInEffect(), InEffect(accessories::Sample(2)));
  EXPECT_EQ(app::Phone(next.Session()).BackColor(), 5);
  EXPECT_EQ(app::Phone(next.Session())("CallStatus").ForeColor(), 11);
  // Read from next's own terminal; the fixture's h belongs to the program that has ended.
  const forms::Cell desktop = next.Terminal().Grid().At(0, 0);
  EXPECT_EQ(forms::CodePageByte(desktop), 178);
  EXPECT_EQ(desktop.fg, 5);
  EXPECT_EQ(desktop.bg, 0);
  const forms::Form& phone = app::Phone(next.Session());
  // A cell inside the main window, clear of its border and title, so that the stored colour is
  // seen drawn and not just set.
  EXPECT_EQ(next.Terminal().Grid().At(phone.Left() + 2, phone.Top() + 3).bg, 5);
  next.Ctrl('P');
  ASSERT_EQ(next.ActiveForm()->Name(), kPanel);
  EXPECT_EQ(next.Ctl(kPanel, "cboWallpaper").Text(), "Shading 3");
  // The look read from the file is the one the panel compares with, so opening it finds nothing to
  // store.
  EXPECT_FALSE(accessories::ControlPanel(next.Session()).Changed());
}

TEST_F(ControlPanelScenario, Sample4DrawsTheBrickWallBehindTheWindows) {
  h.StartTelvox();
  OpenPanel();
  ChooseSample(4);
  EXPECT_TRUE(accessories::BrickWallShown(h.Session()));
  // The wall is a window of its own behind the others, not a desktop pattern, so the pattern is 0
  // while it shows.
  EXPECT_EQ(Setting(forms::kDesktopPattern), 0);
  EXPECT_EQ(Ctl("cboWallpaper").Text(), "Bricks");
  EXPECT_EQ(Active(), kPanel);
  // Showing the wall's window must not take the focus from the list that was clicked.
  EXPECT_EQ(h.Form(kPanel).ActiveControl(), &Ctl("SamplesList"));
  // The wall: black on red, its first row "──┴───┬─" from the left.
  for (int x = 0; x < 8; ++x) {
    // The mask is needed where char is signed: '\xC4' would be -60 there and not equal the code
    // page byte 196.
    EXPECT_EQ(forms::CodePageByte(CellAt(x, 0)), std::string("\xC4\xC4\xC1\xC4\xC4\xC4\xC2\xC4")[x] & 0xff)
        << x;
    EXPECT_EQ(CellAt(x, 0).fg, 0);
    EXPECT_EQ(CellAt(x, 0).bg, 4);
  }
  // 193 is the character of column 2 in the first row, so finding it in row 24 shows the wall's
  // rows repeating down to the bottom of the screen.
  EXPECT_EQ(forms::CodePageByte(CellAt(2, 24)), 193);  // the last row of 25 is a first row again
  // A click on the wall leaves the windows over it.
  h.Click(0, 0);
  EXPECT_EQ(Active(), kPanel);
  // The front of the Z order is the window furthest back. The wall must stay there even after a
  // click on it.
  EXPECT_EQ(forms::Runtime::Get().ZOrder().front()->Name(), "Wallpaper");
  EXPECT_TRUE(h.ScreenHas("Control Panel"));
  ChooseSample(1);
  EXPECT_FALSE(accessories::BrickWallShown(h.Session()));
  EXPECT_EQ(forms::CodePageByte(CellAt(0, 0)), 178);
  // Chosen again after Sample 1 had removed the wall, so the wall is also shown a second time
  // before it is stored.
  ChooseSample(4);
  h.Alt('R');
  EXPECT_EQ(Stored(), accessories::LookFileText(accessories::Sample(4)));
  EXPECT_TRUE(accessories::BrickWallShown(h.Session()));
  BackToMainWindow();
  EXPECT_EQ(forms::Runtime::Get().ZOrder().front()->Name(), "Wallpaper");
}

TEST_F(ControlPanelScenario, TheWallpapersOfTheComboBox) {
  h.StartTelvox();
  OpenPanel();
  // The access key moves the focus but leaves Shading 3 (row 2) chosen, so the first Down gives
  // row 3, Bricks.
  h.Alt('W');
  ASSERT_EQ(h.Form(kPanel).ActiveControl(), &Ctl("cboWallpaper"));
  h.Key(forms::kKeyDown);  // Bricks
  EXPECT_TRUE(accessories::BrickWallShown(h.Session()));
  EXPECT_EQ(h.Form(kPanel).ActiveControl(), &Ctl("cboWallpaper"));
  h.Key(forms::kKeyDown);  // Faces
  EXPECT_FALSE(accessories::BrickWallShown(h.Session()));
  EXPECT_EQ(Setting(forms::kDesktopPattern), 2);
  EXPECT_EQ(forms::CodePageByte(CellAt(0, 0)), 2);
  // Faces is row 4, and eight steps more reach row 12, the last: "?", whose pattern is its own
  // character code, 63.
  for (int i = 0; i < 8; ++i) h.Key(forms::kKeyDown);
  EXPECT_EQ(Ctl("cboWallpaper").Text(), "?");
  EXPECT_EQ(Setting(forms::kDesktopPattern), 63);
  h.Alt('R');
  EXPECT_EQ(LinesOf(Stored())[7], " 63 ");
  EXPECT_EQ(LinesOf(Stored())[18], " 12 ");
}

TEST_F(ControlPanelScenario, ThreeDimensionalAndShadow) {
  h.StartTelvox();
  OpenPanel();
  // Both boxes are checked at the start, so one press of each access key turns its setting off.
  h.Alt('T');
  EXPECT_EQ(Setting(forms::kThreeD), 0);
  h.Alt('S');
  EXPECT_EQ(Setting(forms::kWindowShadow), 0);
  EXPECT_TRUE(Panel().Changed());
  h.Alt('R');
  const auto lines = LinesOf(Stored());
  // 0 takes the leading blank where the stored -1 has its minus sign.
  EXPECT_EQ(lines[3], " 0 ");
  EXPECT_EQ(lines[15], " 0 ");
}

TEST_F(ControlPanelScenario, ClosingAfterAChangeAsksWhetherToStore) {
  h.StartTelvox();
  OpenPanel();
  ChooseSample(3);
  CloseByItsBox();
  EXPECT_EQ(Message(), "Save current settings in FonCtrlP.INI file?");
  EXPECT_EQ(h.Form("MymsgboxForm").Caption(), "Control Panel");
  // Cancel calls off the closing and not the changes: the panel stays and Sample 3 remains in
  // effect.
  Answer("Cancel");
  EXPECT_EQ(Active(), kPanel);
  EXPECT_EQ(LookInEffect(), InEffect(accessories::Sample(3)));
  CloseByItsBox();
  Answer("No");
  EXPECT_FALSE(h.Form(kPanel).Loaded());
  EXPECT_EQ(LookInEffect(), InEffect(common::Sample1()));
  EXPECT_FALSE(h.Dir().Exists(accessories::kControlPanelFile));

  // No has put the first look back, so the sample must be chosen again to have a change that Yes
  // can store.
  OpenPanel();
  ChooseSample(3);
  CloseByItsBox();
  Answer("Yes");
  EXPECT_FALSE(h.Form(kPanel).Loaded());
  EXPECT_EQ(Stored(), accessories::LookFileText(accessories::Sample(3)));
  EXPECT_EQ(LookInEffect(), InEffect(accessories::Sample(3)));
}

TEST_F(ControlPanelScenario, LeavingTelvoxStopsWhenThePanelIsKeptOpen) {
  h.StartTelvox();
  OpenPanel();
  ChooseSample(2);
  // While the panel is active Alt+F goes to its ForeColor picker; the File menu opens only from
  // the main window.
  BackToMainWindow();
  h.Alt('F');
  h.Type("x");
  EXPECT_EQ(Message(), "Save current settings in FonCtrlP.INI file?");
  // The panel's refusal to close stops the whole exit, not just its own closing.
  Answer("Cancel");
  EXPECT_TRUE(h.Running());
  EXPECT_TRUE(h.Form(kPanel).Loaded());
  EXPECT_EQ(LookInEffect(), InEffect(accessories::Sample(2)));
  BackToMainWindow();
  h.Alt('F');
  h.Type("x");
  Answer("No");
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 0);
  EXPECT_FALSE(h.Dir().Exists(accessories::kControlPanelFile));
}

TEST_F(ControlPanelScenario, AStoreThatFailsKeepsThePanelOpenWithItsChanges) {
  // A directory where the file should be: it cannot be read nor replaced.
  ASSERT_EQ(mkdir((h.Dir().Path() + "/FonCtrlP.ini").c_str(), 0755), 0);
  // The directory is made before the start, so that reading the settings fails too: Sample 1 comes
  // into effect and no message appears.
  h.StartTelvox();
  EXPECT_EQ(LookInEffect(), InEffect(common::Sample1()));
  OpenPanel();
  ChooseSample(2);
  h.Alt('R');
  const std::string message = Message();
  // rfind with position 0 tests the beginning alone. What follows the two CRs is left open, and
  // the message is printed if the test fails.
  EXPECT_EQ(message.rfind("Error writing to FonCtrlP.INI file. Cannot save current settings.\r\r", 0), 0u)
      << message;
  EXPECT_EQ(h.Form("MymsgboxForm").Caption(), "Control Panel");
  Answer("OK");
  EXPECT_EQ(Active(), kPanel);
  // The change must still count as unsaved, or closing by the box below would ask nothing and lose
  // it.
  EXPECT_TRUE(Panel().Changed());
  EXPECT_EQ(LookInEffect(), InEffect(accessories::Sample(2)));
  // Yes at the question fails the same way, and the panel stays.
  CloseByItsBox();
  Answer("Yes");
  EXPECT_EQ(Message().rfind("Error writing", 0), 0u);
  Answer("OK");
  EXPECT_TRUE(h.Form(kPanel).Loaded());
  // With the file still impossible to write, Cancel remains a way out, and it restores the look of
  // the start.
  h.Esc();
  EXPECT_FALSE(h.Form(kPanel).Loaded());
  EXPECT_EQ(LookInEffect(), InEffect(common::Sample1()));
}

// A Store that failed has coloured the main window already; leaving the
// panel without storing, by Cancel or by No at the question, gives the
// main window the stored colours again, as everything else.
TEST_F(ControlPanelScenario, LeavingAfterAFailedStoreGivesTheMainWindowItsStoredColours) {
  ASSERT_EQ(mkdir((h.Dir().Path() + "/FonCtrlP.ini").c_str(), 0755), 0);
  h.StartTelvox();
  const common::Look stored = common::Sample1();
  const common::Look sample = accessories::Sample(2);
  // Without a difference between the two backgrounds the checks below would pass even if nothing
  // were restored.
  ASSERT_NE(sample[accessories::kLookBack], stored[accessories::kLookBack]);
  forms::Form& phone = app::Phone(h.Session());
  // Both ways run in one program, so the second pass also starts from the state the first one
  // restored.
  for (const char* way : {"Cancel", "No at the question"}) {
    SCOPED_TRACE(way);
    OpenPanel();
    ChooseSample(2);
    h.Alt('R');
    ASSERT_EQ(Message().rfind("Error writing", 0), 0u) << Message();
    Answer("OK");
    EXPECT_EQ(phone.BackColor(), sample[accessories::kLookBack]);  // as Store does first
    if (std::string(way) == "Cancel") {
      h.Esc();
    } else {
      CloseByItsBox();
      Answer("No");
    }
    ASSERT_FALSE(h.Form(kPanel).Loaded());
    EXPECT_EQ(LookInEffect(), InEffect(stored));
    // The look above covers the settings and the scheme; the main window holds colours of its own,
    // which have to be put back separately.
    EXPECT_EQ(phone.BackColor(), stored[accessories::kLookBack]);
    EXPECT_EQ(phone.ForeColor(), stored[accessories::kLookText]);
    EXPECT_EQ(phone("CallStatus").BackColor(), stored[accessories::kLookBack]);
    EXPECT_EQ(phone("CallStatus").ForeColor(), stored[accessories::kLookText]);
    EXPECT_EQ(phone("Label3").ForeColor(), stored[4]);  // the label colour
  }
}

TEST_F(ControlPanelScenario, HelpShowsItsTopic) {
  h.StartTelvox();
  OpenPanel();
  h.Alt('H');
  ASSERT_EQ(Active(), "EZHelp");
  EXPECT_EQ(h.Ctl("EZHelp", "List1").Text(), "Control Panel");
  h.Esc();
  EXPECT_EQ(Active(), kPanel);
}

// Start-up with a settings file of every kind: a good one puts its look
// into effect, anything else gives Sample 1 without a word.
TEST(ControlPanelStartUp, StoredFilesAtStartUp) {
  // Files of the right form but the wrong length: the loop's 21 lines are one entry each, twenty
  // leaves out the last, and twenty_two gets one more line after the loop. Both must be refused
  // whole, not read in part.
  std::string twenty, twenty_two;
  for (int i = 0; i < 21; ++i) {
    const std::string line = platform::NumberText(accessories::Sample(3)[i]) + " \r\n";
    if (i < 20) twenty += line;
    twenty_two += line;
  }
  twenty_two += " 3 \r\n";
  // The bytes of the file and the look that must be in effect after the start. The binary case is
  // built with an explicit length of 10, since a plain C string would end at its first zero byte.
  struct Case {
    std::string bytes;
    common::Look look;
  } cases[] = {
      {accessories::LookFileText(accessories::Sample(3)), accessories::Sample(3)},
      {"", common::Sample1()},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\x00\x00\x00",
                   10) +
           std::string(200, '\xff'),
       common::Sample1()},
      {twenty, common::Sample1()},
      {twenty_two, common::Sample1()},
      {"-5 " + accessories::LookFileText(accessories::Sample(3)).substr(4), common::Sample1()},
      {" 99999999999 " + accessories::LookFileText(accessories::Sample(3)).substr(4), common::Sample1()},
      {std::string(100000, ' '), common::Sample1()},  // longer than any settings file
  };
  for (const Case& c : cases) {
    // Cut to 40 characters, as one of the cases is 100000 blanks long.
    SCOPED_TRACE(c.bytes.substr(0, 40));
    // A new harness for each case, with the file written before the start, because the settings
    // are read while the program starts.
    testsupport::Harness h;
    h.Dir().Write("fonctrlp.INI", c.bytes);  // names in any case
    h.StartTelvox();
    EXPECT_EQ(h.ActiveForm()->Name(), "Phone");
    EXPECT_EQ(LookInEffect(), InEffect(c.look));
    EXPECT_EQ(app::Phone(h.Session()).BackColor(), c.look[accessories::kLookBack]);
    EXPECT_EQ(h.Dir().Read("fonctrlp.INI"), c.bytes);  // never rewritten by reading
    // Asked apart, since the comparison of looks leaves out the wallpaper; neither Sample 1 nor
    // Sample 3 has the wall.
    EXPECT_FALSE(accessories::BrickWallShown(h.Session()));
  }
  // The brick wall stored: drawn at start-up, under the main window.
  testsupport::Harness h;
  h.Dir().Write(accessories::kControlPanelFile, accessories::LookFileText(accessories::Sample(4)));
  h.StartTelvox();
  EXPECT_TRUE(accessories::BrickWallShown(h.Session()));
  // The wall's window is loaded during start-up too, and must leave the main window active.
  EXPECT_EQ(h.ActiveForm()->Name(), "Phone");
  EXPECT_EQ(forms::Runtime::Get().ZOrder().front()->Name(), "Wallpaper");
  EXPECT_EQ(forms::CodePageByte(h.Terminal().Grid().At(2, 0)), 193);
  EXPECT_EQ(LookInEffect(), InEffect(accessories::Sample(4)));
}

}  // namespace
