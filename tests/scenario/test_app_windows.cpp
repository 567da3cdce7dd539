// The menus of the main window, the About box, the message box and the
// input box, the length warning and menu items not built yet.
#include "support/case_name.h"
#include "app/phone.h"
#include "common/commands.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "platform/text.h"
#include "test_app_fixture.h"

namespace {

using apptest::AppTest;

// Each way of opening a menu starts from a screen without one, so two Esc presses follow the first
// three. Otherwise the text "Exit Telvox" left from one step could satisfy the next.
TEST_F(AppTest, MenusOpenByMouseByAltAndByF10) {
  h.StartTelvox();
  // Where gives a column and a row, and a negative column means the text was not found. The blanks
  // around the word belong to the match, so column + 2 hits the letter i of File.
  const auto file = Where(" File ");
  ASSERT_GE(file.first, 0) << h.Screen();

  h.Click(file.first + 2, file.second);
  EXPECT_TRUE(forms::Runtime::Get().MenuOpen());
  EXPECT_TRUE(h.ScreenHas("Exit Telvox"));
  EXPECT_TRUE(h.ScreenHas("Change System Time"));
  h.Esc();
  h.Esc();
  EXPECT_FALSE(h.ScreenHas("Exit Telvox"));

  h.Alt('F');
  EXPECT_TRUE(h.ScreenHas("Exit Telvox"));
  h.Esc();
  h.Esc();

  h.F10();
  EXPECT_TRUE(forms::Runtime::Get().MenuOpen());
  h.Enter();  // the first menu, File
  EXPECT_TRUE(h.ScreenHas("Exit Telvox"));
  h.Esc();
  h.Esc();

  h.Alt('H');
  for (const char* item : {"Speed Keys", "Navigate Windows", "Overview", "Getting Started", "Disclaimer",
                           "Special Features", "ReadMe", "MyHelp", "About Telvox ...."}) {
    EXPECT_TRUE(h.ScreenHas(item)) << item << "\n" << h.Screen();
  }
}

// An & stands before the letter that picks the item, and a tab separates the caption from its
// shortcut. "Calculato&r\tCtrl+C" is thus picked with r in an open menu, and its shortcut text is
// "Ctrl+C".
TEST_F(AppTest, TheMenuTreeHasEveryCaptionAndShortcut) {
  h.StartTelvox();
  forms::Form& phone = h.Form("Phone");
  struct Item {
    const char* name;
    const char* caption;
  };
  for (const Item& item : {Item{"FileMenu", "&File"},
                           Item{"Other", "Oth&er"},
                           Item{"PasswordMenu", "&Password"},
                           Item{"SetPwMenu", "&Set"},
                           Item{"ClrPwMenu", "&Clear"},
                           Item{"OptionsMenu", "Telvox &Options"},
                           Item{"MenuControlPanel", "Control &Panel\tCtrl+P"},
                           Item{"DosShell", "MS-DOS &Shell\tCtrl+S"},
                           Item{"ClockMenu", "&Alarm Clock\tCtrl+A"},
                           Item{"MenuCalc", "Calculato&r\tCtrl+C"},
                           Item{"MenuScrSaver", "Screen Sa&ver\tCtrl+V"},
                           Item{"AddNameMenu", "&Add Name"},
                           Item{"Bk2AddMenu", "Book&2"},
                           Item{"DeleteNameMenu", "&Delete Name"},
                           Item{"AddrBkMenu", "&View Addr Book"},
                           Item{"PrintAddrBkMenu", "Print Addr &Book"},
                           Item{"PhoneLogsMenu", "View &Phone Logs"},
                           Item{"PhoneUtilsMenu", "Phone Logs &Utils"},
                           Item{"SvLg2Menu", "S&ave Log2"},
                           Item{"DelLg2Menu", "D&elete Log2"},
                           Item{"JobCodeMenu", "&Job Codes"},
                           Item{"ComPortMenu", "&Com Port Setup"},
                           Item{"SystimeMenu", "Change System &Time"},
                           Item{"ExitMenu", "E&xit Telvox"},
                           Item{"Bk1Menu", "Book&1"},
                           Item{"Bk2Menu", "Book&2"},
                           Item{"NotesMenu", "&Notes"},
                           Item{"EditorMenu", "&Editor"},
                           Item{"HelpMenu", "&Help"},
                           Item{"HlpSpecFeatures", "&Special Features"},
                           Item{"HelpSpeller", "Spell Chec&ker"},
                           Item{"HlpReadMe", "Read&Me"},
                           Item{"HlpMyHelp", "M&yHelp"},
                           Item{"HlpAboutMenu", "&About Telvox ...."}}) {
    EXPECT_EQ(phone.MenuNamed(item.name).Caption(), item.caption) << item.name;
  }
  // The list above looks items up by name and would not notice an extra one, so the sizes of the
  // menus are fixed as well.
  EXPECT_EQ(phone.MenuNamed("FileMenu").Items().size(), 15u);
  EXPECT_EQ(phone.MenuNamed("Other").Items().size(), 10u);
  EXPECT_EQ(phone.MenuNamed("HelpMenu").Items().size(), 14u);
  EXPECT_EQ(phone.MenuNamed("HlpSpecFeatures").Items().size(), 7u);
  EXPECT_EQ(phone.Menu().Items().size(), 6u);
  EXPECT_EQ(phone.MenuNamed("MenuCalc").ShortcutText(), "Ctrl+C");
}

// This is the same form as the splash at start-up, but opened from the menu it shows its OK
// button. Clicking that button must unload the form, not just hide it.
TEST_F(AppTest, AboutShowsTheVersionAndClosesWithOk) {
  h.StartTelvox();
  h.Alt('H');
  h.Type("a");
  ASSERT_EQ(h.ActiveForm()->Name(), "Aboutbox");
  EXPECT_EQ(h.Ctl("Aboutbox", "Version").Caption(), "Version 2.12");
  EXPECT_TRUE(h.ScreenHas("Version 2.12"));
  EXPECT_TRUE(h.ScreenHas("A Phone Dialer and Logger"));
  EXPECT_TRUE(h.Ctl("Aboutbox", "Cmd_OK").Visible());
  EXPECT_EQ(h.Ctl("Aboutbox", "Label3").ForeColor(), forms::Runtime::Get().Setting(forms::kButtonFore));
  h.ClickControl("Aboutbox", "Cmd_OK");
  EXPECT_FALSE(h.Form("Aboutbox").Loaded());
  EXPECT_EQ(h.ActiveForm()->Name(), "Phone");
  EXPECT_FALSE(h.ScreenHas("Version 2.12"));
}

TEST_F(AppTest, AMenuItemNotBuiltYetSaysSo) {
  h.StartTelvox();
  // Registering nullptr leaves the command without a handler while its menu item stays, and
  // choosing the item then brings up the message.
  h.Session().commands.Register(common::Command::Editor, nullptr);
  ChooseFromMenuBar('E');
  ASSERT_EQ(h.ActiveForm()->Name(), "MymsgboxForm");
  EXPECT_EQ(h.Ctl("MymsgboxForm", "Label1").Caption(), "This function is not available yet.");
  EXPECT_EQ(h.Form("MymsgboxForm").Caption(), "");
  h.Enter();
  EXPECT_EQ(h.ActiveForm()->Name(), "Phone");
}

TEST_F(AppTest, ALetterSharedInAMenuStepsBetweenItsItems) {
  // "&Password" and "Control &Panel" share the P of the Other menu, which
  // opens with Password highlighted.
  h.StartTelvox();
  // The handler only counts its calls, which tells moving the highlight onto Control Panel apart
  // from choosing it.
  int chosen = 0;
  h.Session().commands.Register(common::Command::ControlPanel, [&chosen] { ++chosen; });
  h.Alt('F');
  // E is the marked letter of "Oth&er" and opens that submenu from the File menu.
  h.Type("E");
  h.Type("P");  // onto Control Panel, without choosing it
  EXPECT_EQ(chosen, 0);
  EXPECT_TRUE(forms::Runtime::Get().MenuOpen());
  h.Enter();
  EXPECT_EQ(chosen, 1);
  EXPECT_FALSE(forms::Runtime::Get().MenuOpen());
  h.Alt('F');
  h.Type("E");
  // The first P goes to Control Panel and the second wraps round to Password. Being highlighted
  // does not open its submenu, so " Set " must not show until Enter is pressed.
  h.Type("PP");  // round to Password again, still closed
  EXPECT_FALSE(h.ScreenHas(" Set "));
  h.Enter();
  EXPECT_TRUE(h.ScreenHas(" Set ")) << h.Screen();
  EXPECT_EQ(chosen, 1);
  // A letter of one item alone still chooses it at once.
  h.Type("C");
  EXPECT_FALSE(forms::Runtime::Get().MenuOpen());
}

// ShowMessage on the program's thread; the result lands in *result.
struct MessageCase {
  // A short description, which is also printed when a check on the case fails.
  const char* what;
  std::string message;
  // The low part selects the buttons, and 256 or 512 added to it moves the first focus to the
  // second or third button. So 259 is 256 + 3 with the focus on No, and 515 is 512 + 3 with the
  // focus on Cancel.
  int mode;
  bool enter;  // Enter, else Esc
  // The cases expect 1 for OK, 2 for Cancel or Esc, 6 for Yes and 7 for No. Esc gives 2 even when
  // the box has no Cancel button.
  int result;
  // The name of the button that has the focus when the box opens, and so the one that Enter
  // presses. YesBut also serves as the OK button.
  const char* focused;
};

class MessageBoxTest : public AppTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageBoxTest, ButtonsDefaultsAndResults) {
  const MessageCase& c = GetParam();
  h.StartTelvox();
  // -1 is none of the results in the table, so a box that has not returned can't pass for an
  // answer.
  int result = -1;
  // ShowMessage does not return until the box is dismissed, so it runs on the program's thread
  // while the test looks at the box and sends keys. It writes result by reference, and the box
  // must be closed before the test leaves. The blanks at the end of the title are cut from the
  // caption.
  OnProgramThread([&] { result = common::ShowMessage(c.message, c.mode, "Title  "); });
  ASSERT_EQ(h.ActiveForm()->Name(), "MymsgboxForm");
  forms::Form& box = h.Form("MymsgboxForm");
  EXPECT_EQ(box.Caption(), "Title");
  // This compares the form with what LayoutMessage computes for the same text and mode. The actual
  // sizes are pinned with plain numbers in MessageBoxIsCentredAndSizedToItsMessage.
  const common::MessageLayout layout = common::LayoutMessage(c.message, c.mode);
  EXPECT_EQ(box.Width(), layout.width);
  EXPECT_EQ(box.Height(), layout.height);
  EXPECT_EQ(h.Ctl("MymsgboxForm", "YesBut").Left(), layout.yes_left);
  EXPECT_EQ(h.Ctl("MymsgboxForm", "YesBut").Caption(), layout.yes_caption);
  EXPECT_EQ(h.Ctl("MymsgboxForm", "NoBut").Visible(), layout.no_visible);
  EXPECT_EQ(h.Ctl("MymsgboxForm", "CancelBut").Visible(), layout.cancel_visible);
  EXPECT_TRUE(h.Ctl("MymsgboxForm", c.focused).HasFocus()) << c.what;
  EXPECT_EQ(h.Ctl("MymsgboxForm", "Label1").Caption(), c.message);
  if (c.enter)
    h.Enter();
  else
    h.Esc();
  EXPECT_EQ(result, c.result) << c.what;
  EXPECT_EQ(h.ActiveForm()->Name(), "Phone");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MessageBoxTest,
    ::testing::Values(MessageCase{"OK, Enter", "No Name entered", 0, true, 1, "YesBut"},
                      MessageCase{"OK, Esc", "No Name entered", 0, false, 2, "YesBut"},
                      MessageCase{"OK Cancel, Enter", "Print?", 1, true, 1, "YesBut"},
                      MessageCase{"Cancel first", "Print?", 257, true, 2, "CancelBut"},
                      MessageCase{"Yes first", "Save?", 3, true, 6, "YesBut"},
                      MessageCase{"No first", "Save?", 259, true, 7, "NoBut"},
                      MessageCase{"Cancel first of three", "Save?", 515, true, 2, "CancelBut"},
                      MessageCase{"No, Yes: Yes first", "Delete?", 4, true, 6, "YesBut"},
                      MessageCase{"No, Yes: Esc without a Cancel button", "Delete?", 4, false, 2, "YesBut"},
                      MessageCase{"No, Yes: No first", "Delete the file?", 260, true, 7, "NoBut"}),
    testsupport::ByWhat());

// Fixes the box's geometry in numbers on a screen of 80 by 25. A one-line message gets 40 by 8, so
// its left edge is (80 - 40) / 2 = 20.
TEST_F(AppTest, MessageBoxIsCentredAndSizedToItsMessage) {
  h.StartTelvox();
  int result = -1;
  OnProgramThread([&] { result = common::ShowMessage("No Name entered", 0, ""); });
  forms::Form& box = h.Form("MymsgboxForm");
  EXPECT_EQ(box.Width(), 40);
  EXPECT_EQ(box.Height(), 8);
  EXPECT_EQ(box.Left(), 20);
  EXPECT_EQ(box.Top(), 8);  // (25 - 8) / 2 - 1 = 7.5 goes to the even 8
  EXPECT_EQ(h.Ctl("MymsgboxForm", "YesBut").Left(), 15);
  EXPECT_EQ(h.Ctl("MymsgboxForm", "YesBut").Top(), 3);
  EXPECT_TRUE(h.ScreenHas("No Name entered"));
  EXPECT_TRUE(h.ScreenHas("OK"));
  EXPECT_EQ(h.Ctl("MymsgboxForm", "Label1").BackColor(), common::SchemeBack());
  EXPECT_EQ(h.Ctl("MymsgboxForm", "Label1").ForeColor(), common::SchemeText());
  // A click on the button gives the same result as Enter, 1 for OK.
  h.ClickControl("MymsgboxForm", "YesBut");
  EXPECT_EQ(result, 1);

  // Two CRs: 50 by 10, all three lines on the screen.
  OnProgramThread([&] { result = common::ShowMessage("First line\rSecond line\rThird line", 3, ""); });
  EXPECT_EQ(h.Form("MymsgboxForm").Width(), 50);
  EXPECT_EQ(h.Form("MymsgboxForm").Height(), 10);
  for (const char* line : {"First line", "Second line", "Third line"}) EXPECT_TRUE(h.ScreenHas(line)) << line;
  h.ClickControl("MymsgboxForm", "NoBut");
  EXPECT_EQ(result, 7);

  // A long run without a blank still gets its box, and the whole text shows.
  const std::string run(60, 'Q');
  OnProgramThread([&] { result = common::ShowMessage(run, 0, ""); });
  // Sixty characters can't stand in one row of a box 50 wide, so the run is broken although it has
  // no blank. That is why the next check looks for its first 30 characters and not for all of it.
  EXPECT_EQ(h.Form("MymsgboxForm").Width(), 50);
  EXPECT_TRUE(h.ScreenHas(run.substr(0, 30)));
  h.Enter();
  EXPECT_EQ(result, 1);
}

TEST_F(AppTest, AModeOutsideTheTableIsReportedInThePlainBox) {
  h.StartTelvox();
  int result = -1;
  // Mode 5 has no set of buttons, so ShowMessage reports the number in the plain box and returns
  // 2, the result of a cancelled box, even though Enter closes it.
  OnProgramThread([&] { result = common::ShowMessage("Hello", 5, ""); });
  // The message form may not exist at all, and that counts as not visible.
  EXPECT_EQ(h.FindForm("MymsgboxForm") ? h.FindForm("MymsgboxForm")->Visible() : false, false);
  // The number is printed with a blank in front, hence two blanks before the 5. The length warning
  // shows its numbers in the same way.
  EXPECT_TRUE(h.ScreenHas("Mode  5 not available")) << h.Screen();
  EXPECT_TRUE(h.ScreenHas("Please report the problem"));
  h.Enter();
  EXPECT_EQ(result, 2);
}

// The second call names no alignment and must come out centred, so the left alignment of the first
// may not stay behind on the label. Enter closes one box before the next is opened.
TEST_F(AppTest, LeftAlignmentLastsForOneMessage) {
  h.StartTelvox();
  OnProgramThread([&] { common::ShowMessage("Left", 0, "", common::MessageAlignment::kLeft); });
  EXPECT_EQ(h.Ctl("MymsgboxForm", "Label1").Alignment(), forms::kAlignLeft);
  h.Enter();
  OnProgramThread([&] { common::ShowMessage("Centred", 0, ""); });
  EXPECT_EQ(h.Ctl("MymsgboxForm", "Label1").Alignment(), forms::kAlignCenter);
  h.Enter();
}

TEST_F(AppTest, InputBoxReplacesTheSelectedDefaultAndCancelGivesNothing) {
  h.StartTelvox();
  std::string answer = "unset";
  OnProgramThread([&] { answer = common::ShowInput("Enter filename with ext", "LOG.TXT"); });
  ASSERT_EQ(h.ActiveForm()->Name(), "MyInBoxForm");
  forms::Control& text = h.Ctl("MyInBoxForm", "Text1");
  EXPECT_EQ(text.Text(), "LOG.TXT");
  // The whole default is selected, from 0 over the 7 characters of "LOG.TXT", and that is why
  // typing replaces it instead of adding to it.
  EXPECT_EQ(text.SelStart(), 0);
  EXPECT_EQ(text.SelLength(), 7);
  EXPECT_TRUE(h.ScreenHas("Enter filename with ext"));
  // The box is placed relative to the main window, not centred. With the window at column 8 and
  // row 2, it opens at column 5 and row 6.
  EXPECT_EQ(h.Form("MyInBoxForm").Left(), h.Form("Phone").Left() - 3);
  EXPECT_EQ(h.Form("MyInBoxForm").Top(), h.Form("Phone").Top() + 4);
  h.Type("new.txt");
  h.Enter();
  EXPECT_EQ(answer, "new.txt");

  OnProgramThread([&] { answer = common::ShowInput("Enter filename with ext", "LOG.TXT"); });
  // Cancel must give an empty string and not the default. The variable still holds "new.txt" from
  // the step before, so an answer that was not written would show.
  h.ClickControl("MyInBoxForm", "CancelBut");
  EXPECT_EQ(answer, "");

  OnProgramThread([&] { answer = common::ShowInput("Enter purpose of call", ""); });
  h.Type("Quote");
  h.ClickControl("MyInBoxForm", "OkBut");
  EXPECT_EQ(answer, "Quote");
}

// The limit itself is allowed: 25 characters pass in silence, and 26 bring one beep and a message
// that names both numbers.
TEST_F(AppTest, CheckLengthWarnsOnlyWhenTheTextIsTooLong) {
  h.StartTelvox();
  int beeps = h.Beeps();
  OnProgramThread([this] { common::CheckLength(h.Session(), std::string(25, 'n'), 25); });
  EXPECT_EQ(h.ActiveForm()->Name(), "Phone");
  EXPECT_EQ(h.Beeps(), beeps);

  OnProgramThread([this] { common::CheckLength(h.Session(), std::string(26, 'n'), 25); });
  ASSERT_EQ(h.ActiveForm()->Name(), "MymsgboxForm");
  EXPECT_EQ(h.Ctl("MymsgboxForm", "Label1").Caption(), " 26 characters entered.\rmax =  25");
  EXPECT_TRUE(h.ScreenHas(" 26 characters entered."));
  EXPECT_TRUE(h.ScreenHas("max =  25"));
  EXPECT_EQ(h.Beeps(), beeps + 1);
  h.Enter();

  // While a form fills itself from a record nothing is said.
  h.Session().filling = true;
  // Forty characters are well over the limit of 25, so the silence here can come only from the
  // filling flag.
  OnProgramThread([this] { common::CheckLength(h.Session(), std::string(40, 'n'), 25); });
  h.Session().filling = false;
  EXPECT_EQ(h.ActiveForm()->Name(), "Phone");
}

// Which state changes ask for the password is the password check's
// business: it is called on every one.
TEST_F(AppTest, ThePasswordCheckRunsWhenTheMainWindowsStateChanges) {
  h.StartTelvox();
  // The hooks are saved and put back at the end, because the replacement refers to the local
  // counter, while the session outlives the test body.
  common::MainWindowHooks saved = h.Session().main_hooks;
  int checks = 0;
  h.Session().main_hooks.password_check = [&] { ++checks; };
  // The count is read after each change and must go up by exactly one, so neither a missed call
  // nor a double one gets through.
  h.Form("Phone").SetWindowState(forms::kMinimized);
  EXPECT_EQ(checks, 1);
  h.Form("Phone").SetWindowState(forms::kMaximized);
  EXPECT_EQ(checks, 2);
  h.Form("Phone").SetWindowState(forms::kNormal);
  EXPECT_EQ(checks, 3);
  h.Session().main_hooks = saved;
}

}  // namespace

namespace {

// Every loaded window of the program lies inside the screen.
void ExpectInsideScreen(testsupport::Harness& h, const std::vector<std::string>& names, int width,
                        int height) {
  // Left + Width is the first column past the window, so it may equal the screen's width. A window
  // 64 wide at column 16 just fits into 80 columns.
  for (const std::string& name : names) {
    forms::Form& f = h.Form(name);
    EXPECT_GE(f.Left(), 0) << name;
    EXPECT_GE(f.Top(), 0) << name;
    EXPECT_LE(f.Left() + f.Width(), width) << name;
    EXPECT_LE(f.Top() + f.Height(), height) << name;
  }
}

TEST(AppWindows, AShrinkingTerminalKeepsTheWindowsOnTheScreen) {
  // The test makes its own harness because it needs a larger screen to start with than the
  // fixture's.
  testsupport::Harness h(120, 40);
  h.StartTelvox();
  forms::Form& phone = h.Form("Phone");
  // At 120 columns the window, 64 wide, starts at (120 - 64) / 2 = 28 and ends at 92. The check
  // makes sure that shrinking to 80 really forces it to move.
  ASSERT_GT(phone.Left() + phone.Width(), 80);  // centred on the large screen
  h.Alt('F');
  // A picks "&Add Name" in the File menu, and 1 picks the first book in its submenu.
  h.Type("A1");  // the add-name form over the main window
  ASSERT_EQ(h.ActiveForm()->Name(), "NameIn");
  h.Terminal().Resize(80, 24);
  // The resize is handled by the program, so the positions are read after it has come to rest.
  h.WaitIdle();
  ExpectInsideScreen(h, {"Phone", "NameIn"}, 80, 24);
  EXPECT_TRUE(h.ScreenHas("Mouse, Tab or CR to move to next field"));
  // With the add-name form gone, the hint line and the Stop key of the main window must be on the
  // smaller screen too, not cut off at its edge.
  h.Esc();
  EXPECT_TRUE(h.ScreenHas("Use mouse, F10 or Alt+letter for menu"));
  EXPECT_TRUE(h.ScreenHas("[  Stop   ]"));
  // Too small for the windows: they keep their places for when it grows.
  const int left = phone.Left(), top = phone.Top();
  // Sixty columns can't hold a window 64 wide, so no position would fit and the old one is kept.
  h.Terminal().Resize(60, 20);
  h.WaitIdle();
  h.Terminal().Resize(100, 30);
  h.WaitIdle();
  // After the first shrinking the left edge is at most 80 - 64 = 16. Centring anew on 100 columns
  // would give 18, so this also shows that growing does not move the window.
  EXPECT_EQ(phone.Left(), left);
  EXPECT_EQ(phone.Top(), top);
}

// The message box, the input box and the platform's plain boxes show the
// whole of a prompt of any length: every character of it stands in the
// box's label, in order, above the answer's text box and the buttons, and
// the box stays on the screen.
TEST_F(AppTest, PromptsOfEveryLengthShowWhole) {
  // The sentence is 89 characters long with its final blank, more than a screen row. The blank
  // lets copies be joined without running two words together.
  const std::string words =
      "The quick brown fox jumps over the lazy dog while the printer sleeps and the modem waits ";
  // The prompts cover the ways a text can break: at CRs, at blanks and inside runs that have
  // neither. Two of them differ by one character, 20 + 1 + 23 = 44 and 20 + 1 + 24 = 45, so a
  // wrapping that is off by one shows up.
  const std::vector<std::pair<const char*, std::string>> prompts = {
      {"short", "Enter alarm time"},
      {"two lines", "Enter alarm time\r(hh:mm am/pm)"},
      {"the alarm's question", "Invalid alarm time.  Enter new alarm time (hh:mm AM/PM)"},
      {"44 characters", std::string(20, 'a') + " " + std::string(23, 'b')},
      {"45 characters", std::string(20, 'a') + " " + std::string(24, 'b')},
      {"one long line", words},
      {"three long lines", words + words + words},
      {"a run without blanks", std::string(60, 'Q')},
      {"a long run without blanks", std::string(130, 'R')},
      {"long lines between CRs",
       "Cannot print on LPT1: The program no-such-printer-program was not found.\r\r"
       "Can't print current file."},
      {"a short line, then long ones", "Note\r" + words + "\r" + words},
  };
  // The characters a label shows, blanks and line breaks left out.
  const auto letters = [](const std::string& text) {
    // Wrapping turns blanks into line ends and fills rows up with blanks, so the spacing on the
    // screen can't be compared with the prompt. Without it "Note\rThe quick" becomes
    // "NoteThequick" on both sides, and a lost, doubled or moved character still shows.
    std::string out;
    for (const char c : text)
      if (c != ' ' && c != '\r' && c != '\n') out += c;
    return out;
  };
  const auto check = [&](const std::string& form, const std::string& prompt, const char* below) {
    // A failed ASSERT leaves only this lambda, not the test. The loop goes on to close the box,
    // and its own check at the end decides whether to continue.
    ASSERT_EQ(h.ActiveForm()->Name(), form);
    forms::Form& box = h.Form(form);
    int left, top, width, height;
    box.ScreenRect(left, top, width, height);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(left + width, 80);
    EXPECT_LE(top + height, 25);
    forms::Control& label = h.Ctl(form, "Label1");
    const std::vector<std::string> lines = Lines();
    std::string shown;
    // Reads the label's rectangle from the terminal's rows, top to bottom, and joins the pieces.
    // What is compared is the text as drawn, not the label's caption, which could be complete and
    // still be clipped.
    for (int y = label.ScreenTop(); y < label.ScreenTop() + label.Height(); ++y)
      shown += lines[static_cast<std::size_t>(y)].substr(static_cast<std::size_t>(label.ScreenLeft()),
                                                         static_cast<std::size_t>(label.Width()));
    EXPECT_EQ(letters(shown), letters(prompt));
    // "Button" is looked up as element 0 of a control array. The other names are single controls
    // and pass -1.
    forms::Control& next = h.Ctl(form, below, std::string(below) == "Button" ? 0 : -1);
    // The next control may start in the row right below the label but not inside it. Both tops are
    // relative to the form here, while the check after it uses screen rows and keeps the control
    // above the box's bottom border, row top + height - 1.
    EXPECT_GE(next.Top(), label.Top() + label.Height()) << below;
    EXPECT_LT(next.ScreenTop(), top + height - 1) << below;
  };
  h.StartTelvox();
  for (const auto& [what, prompt] : prompts) {
    // The loop runs the same checks for many prompts, so the trace adds the name of the prompt to
    // a failure, and the inner ones add the kind of box.
    SCOPED_TRACE(what);
    // The capture gives the prompt a name of its own because C++17 does not let a lambda capture a
    // structured binding directly. The reference stays valid, as prompts outlives all the boxes.
    OnProgramThread([&p = prompt] { common::ShowMessage(p, 0, ""); });
    {
      SCOPED_TRACE("message box");
      check("MymsgboxForm", prompt, "YesBut");
    }
    h.Enter();
    OnProgramThread([&p = prompt] { common::ShowInput(p, "7:30 pm"); });
    {
      SCOPED_TRACE("input box");
      check("MyInBoxForm", prompt, "Text1");
      EXPECT_GT(h.Ctl("MyInBoxForm", "OkBut").Top(), h.Ctl("MyInBoxForm", "Text1").Top());
    }
    h.Enter();
    // The plain input box and the plain message box are both forms named PlainBox, so one must be
    // closed before the other is opened and checked.
    OnProgramThread([&p = prompt] { forms::PlainInputBox(p, "Alarm", "7:30 pm"); });
    {
      SCOPED_TRACE("plain input box");
      check("PlainBox", prompt, "Text1");
      EXPECT_GT(h.Ctl("PlainBox", "OkBut").Top(), h.Ctl("PlainBox", "Text1").Top());
    }
    h.Enter();
    OnProgramThread([&p = prompt] { forms::PlainMessageBox(p); });
    {
      SCOPED_TRACE("plain message box");
      check("PlainBox", prompt, "Button");
    }
    h.Enter();
    // A box that stayed open would make the checks for the remaining prompts meaningless, so the
    // test stops here.
    ASSERT_EQ(h.ActiveForm()->Name(), "Phone");
  }
}

}  // namespace

namespace apptest {
namespace {

// The main window and the message box sit at (screen - window) / 2 - 1,
// a half going to the even neighbour, whatever the screen's height.
TEST(Centring, MainWindowAndMessageBoxRoundAsOne) {
  // Heights 25 and 27 both give a half, but it goes up in one and down in the other: (25 - 20) / 2
  // - 1 = 1.5 becomes 2, and (27 - 20) / 2 - 1 = 2.5 becomes 2 as well. Rounding halves up would
  // give 3 for the second. Heights 24 and 30 come out whole.
  struct Case {
    int height;
    int main_top;  // main window of 20 rows
    int box_top;   // message box of 8 rows
  } cases[] = {{25, 2, 8}, {24, 1, 7}, {27, 2, 8}, {30, 4, 10}};
  for (const Case& c : cases) {
    // The screen's height is set when the harness is made, so each case starts the program afresh.
    testsupport::Harness h(80, c.height);
    h.StartTelvox();
    EXPECT_EQ(h.Form("Phone").Top(), c.main_top) << c.height;
    // The Notes command is replaced by one that shows a message, so the box can be opened from the
    // menu bar with a key.
    h.Session().commands.Register(common::Command::Notes,
                                  [] { common::ShowMessage("No Name entered", 0, ""); });
    h.Alt('N');
    // Alt+N may choose the item at once or leave the menu open on it. Enter is sent only in the
    // second case, since in the first it would dismiss the message box before it is measured.
    if (forms::Runtime::Get().MenuOpen()) h.Enter();
    ASSERT_EQ(h.ActiveForm()->Name(), "MymsgboxForm") << c.height;
    EXPECT_EQ(h.Form("MymsgboxForm").Top(), c.box_top) << c.height;
    h.Enter();
  }
}

}  // namespace
}  // namespace apptest
