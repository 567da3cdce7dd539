// Every window's access letters, walked in the running program: each
// control and each menu item that answers to a letter shows that letter
// marked in its caption on the screen (in the access-key colour), and no
// two targets of one window or one menu answer to the same letter, so
// that a letter on the screen never does something else and nothing
// answers to a letter the screen does not show.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "support/book_builder.h"
#include "support/case_name.h"
#include "support/harness.h"

namespace {

using testsupport::Harness;

// The word of a caption up to and including its marked letter, as drawn
// ("A&larm..." gives "Al"); empty when the caption marks no letter.
std::string MarkedWord(const std::string& caption) {
  std::string shown;
  std::size_t mark = std::string::npos;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && mark == std::string::npos) mark = shown.size();
    }
    shown += caption[i];
  }
  if (mark == std::string::npos) return "";
  std::size_t start = mark;
  while (start > 0 && shown[start - 1] != ' ' && shown[start - 1] != '\r' && shown[start - 1] != '\n')
    --start;
  return shown.substr(start, mark - start + 1);
}

class AccessKeys {
 public:
  explicit AccessKeys(Harness& h) : h_(h) {}

  // Whether the screen shows the marked word of a caption inside the
  // rectangle, its last letter in the access-key colour.
  bool Shown(const std::string& caption, int left, int top, int width, int height) {
    const std::string word = MarkedWord(caption);
    const forms::CellGrid grid = h_.Terminal().Grid();
    const int access = forms::Runtime::Get().Setting(forms::kAccessKeyColor);
    for (int y = std::max(0, top); y < std::min(grid.Height(), top + height); ++y) {
      for (int x = std::max(0, left);
           x + static_cast<int>(word.size()) <= std::min(grid.Width(), left + width); ++x) {
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i)
          same = grid.At(x + static_cast<int>(i), y).ch == static_cast<unsigned char>(word[i]);
        if (!same) continue;
        const forms::Cell letter = grid.At(x + static_cast<int>(word.size()) - 1, y);
        if (letter.fg == access && letter.bg != access) return true;
      }
    }
    return false;
  }

  // A row of the screen with its colours, for a failure's message.
  std::string Dump(int y) {
    const forms::CellGrid grid = h_.Terminal().Grid();
    std::string t, f, b;
    const char* hex = "0123456789abcdef";
    for (int x = 0; x < grid.Width(); ++x) {
      t += static_cast<char>(grid.At(x, y).ch);
      f += hex[grid.At(x, y).fg & 15];
      b += hex[grid.At(x, y).bg & 15];
    }
    return "\n" + t + "\n" + f + "\n" + b + "\n";
  }

  // The window on top: its controls and its menu bar, then each of its
  // menus dropped open in turn.
  void CheckWindow(const std::string& where) {
    forms::Form* form = h_.ActiveForm();
    ASSERT_NE(form, nullptr) << where;
    int fl, ft, fw, fh;
    form->ScreenRect(fl, ft, fw, fh);
    std::map<char, std::vector<std::string>> targets;
    for (const auto& c : form->Controls()) {
      if (!c->UsesAccessKey() || !c->EffectivelyVisible() || !c->EffectivelyEnabled()) continue;
      const char key = forms::AccessKey(c->Caption());
      if (key == 0) continue;
      const std::string name = c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "");
      targets[key].push_back(name);
      // Frames show their captions on their top border, the others inside.
      EXPECT_TRUE(
          Shown(c->Caption(), c->ScreenLeft() - 1, c->ScreenTop(), c->Width() + 2, std::max(1, c->Height())))
          << where << ": " << name << " answers to Alt+" << key << " but \"" << c->Caption()
          << "\" shows no marked " << key << Dump(c->ScreenTop());
    }
    forms::MenuItem& bar = form->Menu();
    for (forms::MenuItem* item : bar.VisibleItems()) {
      if (!item->Enabled()) continue;
      const char key = forms::AccessKey(item->Label());
      if (key == 0) continue;
      targets[key].push_back("menu " + item->Name());
      EXPECT_TRUE(Shown(item->Label(), fl, ft, fw, fh))
          << where << ": the menu bar's " << item->Name() << " answers to Alt+" << key
          << " but shows no marked " << key;
    }
    for (const auto& [key, names] : targets) {
      std::string all;
      for (const std::string& n : names) all += " " + n;
      EXPECT_EQ(names.size(), 1u) << where << ": Alt+" << key << " is the letter of" << all
                                  << "; only the first of them answers";
    }
    for (forms::MenuItem* item : bar.VisibleItems()) {
      const char key = forms::AccessKey(item->Label());
      if (!item->Enabled() || key == 0 || item->VisibleItems().empty()) continue;
      h_.Alt(key);
      ASSERT_TRUE(forms::Runtime::Get().MenuOpen()) << where << ": Alt+" << key << " opens no menu";
      CheckMenu(where + ", menu " + item->Name(), *item);
      h_.Esc();
      if (forms::Runtime::Get().MenuOpen()) h_.Esc();
      ASSERT_EQ(h_.ActiveForm(), form) << where;
    }
  }

  // A menu dropped open: each item shows its letter; two items of one
  // menu with the same letter are highlighted in turn, which the screen
  // shows, so only the marks are checked. Each sub-menu is walked too.
  void CheckMenu(const std::string& where, forms::MenuItem& menu) {
    for (forms::MenuItem* item : menu.VisibleItems()) {
      if (item->IsSeparator() || !item->Enabled()) continue;
      const char key = forms::AccessKey(item->Label());
      if (key == 0) continue;
      EXPECT_TRUE(Shown(item->Label(), 0, 0, 1000, 1000))
          << where << ": " << item->Name() << " answers to " << key << " but \"" << item->Label()
          << "\" shows no marked " << key << "\n"
          << h_.Screen();
      if (item->VisibleItems().empty()) continue;
      // Home, Down to the item and Enter open it whatever letters it shares.
      h_.Key(forms::kKeyHome);
      for (forms::MenuItem* before : menu.VisibleItems()) {
        if (before == item) break;
        if (!before->IsSeparator()) h_.Key(forms::kKeyDown);
      }
      h_.Enter();
      CheckMenu(where + " > " + item->Name(), *item);
      h_.Key(forms::kKeyLeft);
    }
  }

 private:
  Harness& h_;
};

struct WindowCase {
  std::string what;
  std::function<void(Harness&)> open;
  std::string form;
  std::string shows = "";  // a text the window shows as it stands
};

void Keys(Harness& h, const std::string& letters) {
  for (const char c : letters) h.Type(std::string(1, c));
}

const std::string kLog =
    "Phone Log for Book 1\r\n\r\nDate     Time      Name\r\n\r\n\r\n\r\n"
    "01/15/24 09:00:00 Miller                     555-0100              1\r\n";

const std::vector<WindowCase> kWindows = {
    {"main window", [](Harness&) {}, "Phone"},
    {"About box", [](Harness& h) { h.Alt('H'), Keys(h, "a"); }, "Aboutbox"},
    {"message box OK", [](Harness& h) { h.Alt('F'), Keys(h, "p2"); }, "MymsgboxForm"},
    {"message box No Yes", [](Harness& h) { h.Alt('F'), Keys(h, "ud"); }, "MymsgboxForm"},
    {"message box No Yes Cancel",
     [](Harness& h) {
       h.Alt('E');
       Keys(h, "x");
       h.Alt('F');
       Keys(h, "n");
     },
     "MymsgboxForm"},
    {"input box", [](Harness& h) { h.Alt('F'), Keys(h, "us"); }, "MyInBoxForm"},
    {"message naming a file with an ampersand",
     [](Harness& h) {
       h.Alt('F'), Keys(h, "us");
       h.Key(forms::kKeyEnd);
       for (int i = 0; i < 20; ++i) h.Key(forms::kKeyBack, 0, 8);
       Keys(h, "A&B.txt");
       h.Enter();
     },
     "MymsgboxForm", "File A&B.txt already exists."},
    {"help window", [](Harness& h) { h.Alt('H'), Keys(h, "o"); }, "EZHelp"},
    {"help-file picker", [](Harness& h) { h.Alt('H'), Keys(h, "y"); }, "HelpFileForm"},
    {"notes pad", [](Harness& h) { h.Alt('N'); }, "Notes"},
    {"editor", [](Harness& h) { h.Alt('E'); }, "frmSDINotePad"},
    {"Open", [](Harness& h) { h.Alt('E'), h.Alt('F'), Keys(h, "o"); }, "frmCmnDlg"},
    {"Save As", [](Harness& h) { h.Alt('E'), h.Alt('F'), Keys(h, "a"); }, "frmCmnDlg"},
    {"page format", [](Harness& h) { h.Alt('E'), h.Alt('F'), Keys(h, "p"); }, "Prntfmt"},
    {"Print", [](Harness& h) { h.Alt('E'), h.Alt('F'), Keys(h, "p"), h.Enter(); }, "frmCmnDlg"},
    {"Find", [](Harness& h) { h.Alt('E'), Keys(h, "x"), h.Alt('S'), Keys(h, "f"); }, "frmCmnDlg"},
    {"Change", [](Harness& h) { h.Alt('E'), Keys(h, "x"), h.Alt('S'), Keys(h, "c"); }, "frmCmnDlg"},
    {"add name", [](Harness& h) { h.Alt('F'), Keys(h, "a1"); }, "NameIn"},
    {"name picker", [](Harness& h) { h.Alt('1'); }, "NameList"},
    {"view name", [](Harness& h) { h.Alt('F'), Keys(h, "v1M"), h.Enter(); }, "ViewName"},
    {"delete names", [](Harness& h) { h.Alt('F'), Keys(h, "d1"); }, "NameList"},
    {"job code", [](Harness& h) { h.Alt('F'), Keys(h, "ja"); }, "JobCodeIn"},
    {"delete job codes", [](Harness& h) { h.Alt('F'), Keys(h, "jd"); }, "JobCodeList"},
    {"print book", [](Harness& h) { h.Alt('F'), Keys(h, "b1"); }, "frmCmnDlg"},
    {"envelope", [](Harness& h) { h.Alt('F'), Keys(h, "v1M"), h.Enter(), h.Alt('E'); }, "MymsgboxForm"},
    {"options", [](Harness& h) { h.Alt('F'), Keys(h, "eo"); }, "Options"},
    {"log viewer", [](Harness& h) { h.Alt('F'), Keys(h, "p1"); }, "Editform"},
    {"port setup", [](Harness& h) { h.Alt('F'), Keys(h, "c"); }, "SetUp"},
    {"connect", [](Harness& h) { h.Alt('1'), Keys(h, "M"), h.Enter(), h.Alt('D'); }, "Connect"},
    {"calculator", [](Harness& h) { h.Ctrl('C'); }, "frmCalc"},
    {"alarm clock", [](Harness& h) { h.Ctrl('A'); }, "frmClock"},
    {"alarm time refused",
     [](Harness& h) { h.Ctrl('A'), h.Alt('S'), Keys(h, "l"), Keys(h, "zz"), h.Enter(); }, "PlainBox"},
    {"control panel", [](Harness& h) { h.Ctrl('P'); }, "frmControlPanel"},
    {"password", [](Harness& h) { h.Alt('F'), Keys(h, "e"), h.Enter(), Keys(h, "s"), h.Enter(); },
     "PasswordForm"},
    {"screen saver", [](Harness& h) { h.Ctrl('V'); }, "Blnkscreenfrm"},
    {"clock setter", [](Harness& h) { h.Alt('F'), Keys(h, "t"); }, "NewTime"},
    {"shell question", [](Harness& h) { h.Ctrl('S'); }, "MymsgboxForm"},
};

class AccessKeysTest : public ::testing::TestWithParam<WindowCase> {
 protected:
  Harness h;
};

TEST_P(AccessKeysTest, EachLetterIsShownAndAnswersOnce) {
  const WindowCase& c = GetParam();
  testsupport::BookSettings settings;
  h.Dir().Write("DialLst1.Dat", testsupport::Book1File(settings, {{.name = "Miller", .number = "555-0100"}}));
  h.Dir().Write("DialJbCd.Dat", std::string("ACME") + std::string(8, ' ') + std::string("\x01\x00", 2));
  h.Dir().Write("Telvox1.txt", kLog);
  h.Dir().Write("A&B.txt", "");
  h.StartTelvox();
  c.open(h);
  ASSERT_NE(h.ActiveForm(), nullptr);
  ASSERT_EQ(h.ActiveForm()->Name(), c.form) << h.Screen();
  if (!c.shows.empty()) {
    EXPECT_TRUE(h.ScreenHas(c.shows)) << h.Screen();
  }
  AccessKeys(h).CheckWindow(c.what);
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessKeysTest, ::testing::ValuesIn(kWindows), testsupport::ByWhat());

}  // namespace
