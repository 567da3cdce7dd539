// Events of menus and windows: the Click of a menu as it drops open (by
// keys, mouse and shortcuts) before its items are drawn, Activate and
// Deactivate as the active window changes, and Resize when the terminal
// changes size.
#include <memory>
#include <string>
#include <vector>

#include "test_forms_fixture.h"

namespace formstest {
namespace {

using forms::Kind;

// A window with a text box and a menu bar: "Edit" (Cut, Paste and a
// submenu "More"), "View" and the command "Go". Each Click is logged; the
// Edit menu's Click enables Cut only while `selected` and shows Paste only
// while the clipboard holds text.
class MenuEventsTest : public FormsKindTest {
 protected:
  MenuEventsTest() : FormsKindTest(30, 8) {}
  void StartMenus() {
    Start([this](forms::Form& f) {
      f.Add(Kind::TextBox, "Text1", 0, 6, 10, 1);
      forms::MenuItem& edit = f.Menu().Add("EditMenu", "&Edit");
      edit.OnClick = [this, &f] {
        log.push_back("edit");
        f.MenuNamed("CutMenu").SetEnabled(selected);
        f.MenuNamed("PasteMenu").SetVisible(!forms::Runtime::Get().ClipboardText().empty());
      };
      edit.Add("CutMenu", "Cu&t\tCtrl+X").OnClick = [this] { log.push_back("cut"); };
      edit.Add("PasteMenu", "&Paste\tCtrl+V").OnClick = [this] { log.push_back("paste"); };
      forms::MenuItem& more = edit.Add("MoreMenu", "&More");
      more.OnClick = [this] { log.push_back("more"); };
      more.Add("DeepMenu", "&Deep").OnClick = [this] { log.push_back("deep"); };
      forms::MenuItem& view = f.Menu().Add("ViewMenu", "&View");
      view.OnClick = [this] { log.push_back("view"); };
      view.Add("AllMenu", "&All").OnClick = [this] { log.push_back("all"); };
      f.Menu().Add("GoMenu", "&Go").OnClick = [this] { log.push_back("go"); };
    });
  }
  bool MenuOpen() { return forms::Runtime::Get().MenuOpen(); }
  std::vector<std::string> log;
  bool selected = false;
};

// A drop-down menu is never wider than the screen: its frame and its
// shortcuts stay whole, and a caption too long for the rest is cut.
TEST_F(FormsKindTest, ADropDownMenuWiderThanTheScreenIsCutToIt) {
  Start([](forms::Form& f) {
    forms::MenuItem& file = f.Menu().Add("FileMenu", "&File");
    file.Add("SaveMenu", "&Save\tCtrl+S");
    file.Add("LongMenu", "&1 /a/directory/far/too/long/for/the/screen.txt");
  });
  EXPECT_EQ(forms::Runtime::Get().MenuLabelRoom(h.Form("Test").MenuNamed("FileMenu")), 30 - 12);
  h.Alt('F');
  EXPECT_EQ(Row(1), "┌────────────────────────────┐");
  EXPECT_EQ(Row(2), "│ Save                Ctrl+S │");
  EXPECT_EQ(Row(3), "│ 1 /a/directory/far         │");
  EXPECT_EQ(Row(4), "└────────────────────────────┘");
}

TEST_F(MenuEventsTest, AMenuHearsItsClickAsItDropsOpenByKeys) {
  StartMenus();
  EXPECT_EQ(Row(0), Pad("  Edit  View  Go"));
  h.F10();  // the bar only: nothing drops yet
  EXPECT_TRUE(log.empty());
  h.Key(forms::kKeyDown);
  EXPECT_EQ(log, std::vector<std::string>{"edit"});
  // Drawn as the handler left it: Cut disabled, Paste hidden.
  EXPECT_EQ(Row(1), Pad(" ┌──────────────┐"));
  EXPECT_EQ(Row(2), Pad(" │ Cut   Ctrl+X │"));
  EXPECT_EQ(Row(3), Pad(" │ More        ►│"));
  EXPECT_EQ(Row(4), Pad(" └──────────────┘"));
  EXPECT_EQ(Fores(2).substr(3, 3), "333");  // the colour of disabled items
  h.Key(forms::kKeyRight);                  // the next menu drops
  EXPECT_EQ(log, (std::vector<std::string>{"edit", "view"}));
  EXPECT_EQ(Row(2), Pad("       │ All │"));
  h.Key(forms::kKeyRight);  // a command on the bar is only marked, not chosen
  EXPECT_EQ(log, (std::vector<std::string>{"edit", "view"}));
  h.Esc();
  EXPECT_FALSE(MenuOpen());
  // Alt and a letter; a submenu hears its own Click.
  selected = true;
  forms::Runtime::Get().SetClipboardText("x");
  h.Alt('E');
  EXPECT_EQ(Row(3), Pad(" │ Paste  Ctrl+V │"));
  EXPECT_EQ(Fores(2).substr(3, 3), "FFC");  // marked, its access key lit
  h.Type("m");
  h.Type("d");
  EXPECT_EQ(log, (std::vector<std::string>{"edit", "view", "edit", "more", "deep"}));
  EXPECT_FALSE(MenuOpen());
  // Up on the bar drops the menu with its last item marked.
  h.F10();
  h.Key(forms::kKeyUp);
  EXPECT_EQ(log.back(), "edit");
  h.Enter();
  EXPECT_EQ(log.back(), "more");
}

TEST_F(MenuEventsTest, AMenuHearsItsClickWhenClickedOpen) {
  StartMenus();
  h.Click(7, 0);
  EXPECT_EQ(log, std::vector<std::string>{"view"});
  EXPECT_EQ(Row(2), Pad("       │ All │"));
  h.Click(2, 0);  // another menu of the open bar
  EXPECT_EQ(log, (std::vector<std::string>{"view", "edit"}));
  h.Click(4, 3);  // the submenu
  EXPECT_EQ(log, (std::vector<std::string>{"view", "edit", "more"}));
  h.Click(2, 0);  // the open menu's title closes it
  EXPECT_FALSE(MenuOpen());
  h.Click(14, 0);  // a command
  EXPECT_EQ(log.back(), "go");
}

TEST_F(MenuEventsTest, ShortcutsAskTheirMenuFirstAndADisabledItemTakesItsKey) {
  StartMenus();
  forms::Runtime::Get().SetClipboardText("keep");
  h.Type("abc");
  Ctrl('X');  // Cut disabled by the menu's Click: nothing is cut
  EXPECT_EQ(log, std::vector<std::string>{"edit"});
  EXPECT_EQ(C("Text1").Text(), "abc");
  EXPECT_EQ(forms::Runtime::Get().ClipboardText(), "keep");
  selected = true;
  Ctrl('X');
  EXPECT_EQ(log, (std::vector<std::string>{"edit", "edit", "cut"}));
  forms::Runtime::Get().ClearClipboard();
  Ctrl('V');  // Paste hidden: the key goes on to the text box
  EXPECT_EQ(log, (std::vector<std::string>{"edit", "edit", "cut", "edit"}));
  forms::Runtime::Get().SetClipboardText("x");
  Ctrl('V');
  EXPECT_EQ(log.back(), "paste");
  EXPECT_EQ(C("Text1").Text(), "abc");
}

// Windows that log Activate, Deactivate and Resize (with the size of their
// inside).
class LoggedWindow : public forms::Form {
 public:
  LoggedWindow(const std::string& name, int left, std::vector<std::string>& log)
      : Form(name), left_(left), log_(log) {}
  void Build() override {
    SetCaption(Name());
    Move(left_, 2, 18, 6);
    Add(Kind::TextBox, "Text1", 0, 0, 10, 1);
    OnActivate = [this] { log_.push_back(Name() + " activate"); };
    OnDeactivate = [this] { log_.push_back(Name() + " deactivate"); };
    OnResize = [this] {
      log_.push_back(Name() + " resize " + std::to_string(ClientWidth()) + "x" +
                     std::to_string(ClientHeight()));
    };
  }

 private:
  int left_;
  std::vector<std::string>& log_;
};

class WindowEventsTest : public FormsKindTest {
 protected:
  explicit WindowEventsTest(int width = 60, int height = 12) : FormsKindTest(width, height) {}
  // A, B and C side by side, `apart` cells from each other; A maximized
  // before it is shown, if asked.
  void StartWindows(int apart = 20, bool maximized_first = false) {
    h.Start([this, apart, maximized_first] {
      for (const char* name : {"A", "B", "C"}) {
        windows.push_back(
            std::make_unique<LoggedWindow>(name, apart * static_cast<int>(windows.size()), log));
        if (maximized_first && windows.size() == 1) {
          windows.back()->Load();
          windows.back()->SetWindowState(forms::kMaximized);
        }
        windows.back()->Show();
      }
      return forms::Runtime::Get().Run();
    });
    ASSERT_TRUE(h.Running());
  }
  // The log since the last look.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  using Log = std::vector<std::string>;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<LoggedWindow>> windows;
  std::unique_ptr<LoggedWindow> box;
};

TEST_F(WindowEventsTest, ActivateAndDeactivateFollowTheActiveWindow) {
  StartWindows();
  EXPECT_EQ(Events(), (Log{"A resize 16x4", "A activate", "B resize 16x4", "A deactivate", "B activate",
                           "C resize 16x4", "B deactivate", "C activate"}));
  h.Key(forms::kKeyF6);  // the window at the bottom comes up
  EXPECT_EQ(Events(), (Log{"C deactivate", "A activate"}));
  h.Click(25, 4);  // a click in another window
  EXPECT_EQ(Events(), (Log{"A deactivate", "B activate"}));
  h.Click(26, 4);  // in the active one: nothing
  EXPECT_TRUE(Events().empty());
  h.Form("C").SetFocus();  // brought to the front by the program
  EXPECT_EQ(Events(), (Log{"B deactivate", "C activate"}));
  h.Form("C").Show();  // already in front
  EXPECT_TRUE(Events().empty());
  h.Form("C").SetWindowState(forms::kMinimized);  // gives way to the one below
  EXPECT_EQ(Events(), (Log{"C resize 5x0", "C deactivate", "B activate"}));
  h.Form("C").SetWindowState(forms::kNormal);
  Events();
  h.Form("C").Hide();
  EXPECT_EQ(Events(), (Log{"C deactivate", "B activate"}));
  // A modal window over B, then gone again.
  h.Ctl("B", "Text1").OnKeyPress = [this](int& key) {
    if (key != '!') return;
    box = std::make_unique<LoggedWindow>("Box", 30, log);
    box->Show(true);
  };
  h.Type("!");
  EXPECT_EQ(Events(), (Log{"Box resize 16x4", "B deactivate", "Box activate"}));
  box->Hide();
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Events(), (Log{"Box deactivate", "B activate"}));
  // A window unloaded hears nothing more; the one below is told.
  EXPECT_TRUE(h.Form("B").Unload());
  EXPECT_EQ(Events(), Log{"A activate"});
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(2).substr(0, 3), "╔");  // the active window's double border
}

class ResizeTest : public WindowEventsTest {
 protected:
  ResizeTest() : WindowEventsTest(100, 30) {}
  // The bottom border of the active window across the whole screen.
  std::string Bottom(int width) {
    std::string line = "╚";
    for (int i = 0; i < width - 2; ++i) line += "═";
    return line + "╝";
  }
};

TEST_F(ResizeTest, AMaximizedWindowFollowsTheTerminalsSize) {
  StartWindows(35, true);
  Events();
  h.Form("A").Show();
  EXPECT_EQ(Events(), (Log{"C deactivate", "A activate"}));
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(29), Bottom(100));
  h.Terminal().Resize(80, 24);
  h.WaitIdle();
  EXPECT_EQ(Events(), Log{"A resize 78x22"});
  EXPECT_EQ(Row(23), Bottom(80));
  // The others keep their size and are moved onto the screen.
  EXPECT_EQ(h.Form("C").Left(), 62);
  EXPECT_EQ(h.Form("C").Width(), 18);
  h.Terminal().Resize(80, 24);  // the same size again: nothing to tell
  h.WaitIdle();
  EXPECT_TRUE(Events().empty());
  h.Terminal().Resize(90, 26);
  h.WaitIdle();
  EXPECT_EQ(Events(), Log{"A resize 88x24"});
  EXPECT_EQ(Row(25), Bottom(90));
}

}  // namespace
}  // namespace formstest
