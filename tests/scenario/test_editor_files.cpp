// The editor's files in the running program: opening, the 32K limit,
// saving with a backup, Save As, New, the recent files and "FonEdit.ini",
// word wrap, and files that are not plain text.
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "app/phone.h"
#include "platform/files.h"
#include "print/printtext.h"
#include "scenario/test_editor_fixture.h"
#include "support/book_builder.h"
#include "support/unprivileged.h"

namespace editortest {
namespace {

const std::string CR = "\r";

TEST_F(EditorScenario, OpensMaximizedFromTheMenuBarAndFromCtrlEInTheNumberDisplay) {
  Start();
  forms::Form& ed = h.Form("frmSDINotePad");
  EXPECT_EQ(Title(), "Editor: Untitled");
  EXPECT_EQ(ed.GetWindowState(), forms::kMaximized);
  EXPECT_TRUE(Text().HasFocus());
  EXPECT_FALSE(h.Ctl("frmSDINotePad", "txtEdit", 1).Visible());
  EXPECT_EQ(Text().Width(), ed.ClientWidth());
  // The text fills the window above the status line, which says how
  // the text will be saved: a new text in the locale's encoding.
  EXPECT_EQ(Text().Height(), ed.ClientHeight() - 1);
  EXPECT_EQ(h.Ctl("frmSDINotePad", "txtStatus").Top(), ed.ClientHeight() - 1);
  EXPECT_EQ(h.Ctl("frmSDINotePad", "txtStatus").Text(), "CP437");
  EXPECT_TRUE(h.ScreenHas("File  Edit  Search  Spell  Help"));
  CloseEditor();
  EXPECT_FALSE(EditorLoaded());
  ASSERT_EQ(Active(), "Phone");

  h.Ctrl('E');
  EXPECT_EQ(Active(), "frmSDINotePad");
  EXPECT_EQ(app::Phone(h.Session())("NumberDisplay").Text(), "");
}

TEST_F(EditorScenario, SavingOverAFileKeepsTheOldOneAsItsBackupAndAddsNoLineEnd) {
  ASSERT_EQ(mkdir(Path("v1.0").c_str(), 0777), 0);
  h.Dir().Write("LETTER.TXT", "Dear Sir,\r\nold\r\n");
  h.Dir().Write("LETTER.bak", "an older backup");
  h.Dir().Write("v1.0/README", "read me");
  Start();
  OpenFile("LETTER.TXT");
  EXPECT_EQ(Title(), "Editor: LETTER.TXT");
  EXPECT_EQ(Text().Text(), "Dear Sir,\r\nold\r\n");
  EXPECT_FALSE(Ed().Changed());
  h.Type("P.S.");
  EXPECT_TRUE(Ed().Changed());
  h.Ctrl('S');
  EXPECT_FALSE(Ed().Changed());
  EXPECT_EQ(h.Dir().Read("LETTER.TXT"), "P.S.Dear Sir,\r\nold\r\n");
  EXPECT_EQ(h.Dir().Read("LETTER.bak"), "Dear Sir,\r\nold\r\n");

  // No extension: ".bak" is added; the "." of the directory plays no part.
  OpenFile("v1.0/README");
  EXPECT_EQ(Ed().CurrentDirectory(), Path("v1.0"));
  h.Key(forms::kKeyEnd);
  h.Type(" twice");
  h.Ctrl('S');
  EXPECT_EQ(h.Dir().Read("v1.0/README"), "read me twice");
  EXPECT_EQ(h.Dir().Read("v1.0/README.bak"), "read me");
  EXPECT_FALSE(h.Dir().Exists("v1.0/README.0.bak"));
}

TEST_F(EditorScenario, AFileWhoseBackupNameIsItsOwnIsSavedWithoutOne) {
  h.Dir().Write("NOTES.bak", "notes");
  Start();
  OpenFile("NOTES.bak");
  h.Type("new ");
  h.Ctrl('S');
  EXPECT_EQ(h.Dir().Read("NOTES.bak"), "new notes");
  EXPECT_FALSE(Ed().Changed());
}

TEST_F(EditorScenario, FilesOfThe32KLimitAndBeyond) {
  h.Dir().Write("full.txt", std::string(32767, 'x'));
  h.Dir().Write("over.txt", std::string(32768, 'x'));
  Start();
  OpenFile("full.txt");
  EXPECT_EQ(Text().Text().size(), 32767u);
  EXPECT_EQ(Title(), "Editor: full.txt");

  OpenFile("over.txt");
  ExpectMessage("Can't open specified file." + CR + CR + "File is greater than 32K");
  EXPECT_EQ(Title(), "Editor: Untitled");
  EXPECT_EQ(Text().Text(), "");
  EXPECT_EQ(Ed().ActiveFile(), "");
  EXPECT_FALSE(Ed().Changed());
  EXPECT_EQ(h.Dir().Read("over.txt").size(), 32768u);
}

TEST_F(EditorScenario, EveryByteAndEveryKindOfLineEndComesBackAsItWas) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  h.Dir().Write("binary.dat", all);
  h.Dir().Write("unix.txt", "one\ntwo\nthree");
  h.Dir().Write("mac.txt", "one\rtwo\r");
  Start();
  for (const std::string name : {"binary.dat", "unix.txt", "mac.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = h.Dir().Read(name);
    OpenFile(name);
    ASSERT_EQ(Text().Text(), bytes);
    h.Ctrl('S');
    EXPECT_EQ(h.Dir().Read(name), bytes);
  }
  // Each line end starts a row; the bytes show as their glyphs, escape
  // and bell included.
  OpenFile("unix.txt");
  forms::Form& ed = h.Form("frmSDINotePad");
  const forms::CellGrid& screen = forms::Runtime::Get().Screen();
  const int x = ed.ClientLeft(), y = ed.ClientTop();
  EXPECT_EQ(forms::CodePageByte(screen.At(x, y + 1)), 't');
  EXPECT_EQ(forms::CodePageByte(screen.At(x, y + 2)), 't');
  OpenFile("binary.dat");
  EXPECT_EQ(forms::CodePageByte(screen.At(x + 7, y)), 7);
  EXPECT_EQ(forms::CodePageByte(screen.At(x, y + 1)), 11);  // after the LF at 10
  EXPECT_EQ(forms::CodePageByte(screen.At(x + 27 - 14, y + 2)), 27);
}

TEST_F(EditorScenario, SaveAsOverAnExistingFileAsksAndKeepsNoBackupOfIt) {
  h.Dir().Write("a.txt", "from a");
  h.Dir().Write("b.txt", "b before");
  Start();
  OpenFile("a.txt");
  h.Type("x");
  SaveAs("b.txt");
  const std::string question = "File " + Path("b.txt") + " exists." + CR + CR + "OK to overwrite?";
  EXPECT_EQ(Message(), question);
  EXPECT_EQ(MessageTitle(), "");
  h.Enter();  // No is the default
  EXPECT_EQ(Title(), "Editor: a.txt");
  EXPECT_TRUE(Ed().Changed());
  EXPECT_EQ(h.Dir().Read("b.txt"), "b before");

  SaveAs("b.txt");
  EXPECT_EQ(Message(), question);
  Answer("YesBut");
  EXPECT_EQ(Title(), "Editor: b.txt");
  EXPECT_EQ(Ed().ActiveFile(), Path("b.txt"));
  EXPECT_FALSE(Ed().Changed());
  EXPECT_EQ(h.Dir().Read("b.txt"), "xfrom a");
  EXPECT_FALSE(h.Dir().Exists("b.bak"));
  EXPECT_EQ(h.Dir().Read("a.txt"), "from a");
  ASSERT_EQ(Ed().RecentFiles().size(), 2u);
  EXPECT_EQ(Ed().RecentFiles()[0].name, "b.txt");
}

TEST_F(EditorScenario, NewThenSaveGoesToSaveAsAndCancellingKeepsTheText) {
  Start();
  h.Type("draft");
  Menu('F', 'n');
  EXPECT_EQ(Message(), "Save changes to Untitled?");
  EXPECT_EQ(MessageTitle(), "Editor");
  Answer("CancelBut");
  EXPECT_EQ(Text().Text(), "draft");

  h.Ctrl('S');
  ASSERT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(h.Form("frmCmnDlg").Caption(), "Save As");
  EXPECT_EQ(Dlg("txtOpenFile").Text(), "*.txt");
  h.Esc();
  EXPECT_EQ(Title(), "Editor: Untitled");
  EXPECT_TRUE(Ed().Changed());

  // Closing: Yes, then Save As cancelled: the editor stays with its text.
  CloseEditor();
  EXPECT_EQ(Message(), "Save changes to Untitled?");
  h.Enter();
  ASSERT_EQ(Active(), "frmCmnDlg");
  h.Esc();
  EXPECT_TRUE(EditorLoaded());
  EXPECT_EQ(Text().Text(), "draft");

  // New after saving under a name: empty and untitled.
  SaveAs("draft.txt");
  EXPECT_EQ(h.Dir().Read("draft.txt"), "draft");
  Menu('F', 'n');
  EXPECT_EQ(Title(), "Editor: Untitled");
  EXPECT_EQ(Text().Text(), "");
  EXPECT_EQ(Ed().ActiveFile(), "");
}

TEST_F(EditorScenario, FiveFilesOpenedLeaveFourNewestFirstAndTheListIsStoredWhole) {
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) h.Dir().Write(name, name);
  Start();
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "e.txt"}) OpenFile(name);
  const std::vector<editor::RecentFile> recent = Ed().RecentFiles();
  ASSERT_EQ(recent.size(), 4u);
  const char* const expected[] = {"e.txt", "e.txt", "d.txt", "c.txt"};
  forms::Form& ed = h.Form("frmSDINotePad");
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(recent[n - 1].name, expected[n - 1]);
    EXPECT_EQ(recent[n - 1].directory, h.Dir().Path());
    EXPECT_EQ(ed.MenuNamed("mnuFileOpenList", n).Caption(),
              "&" + std::to_string(n) + " " + Path(expected[n - 1]));
    EXPECT_TRUE(ed.MenuNamed("mnuFileOpenList", n).Visible());
  }
  EXPECT_TRUE(ed.MenuNamed("mnuFileSep4").Visible());
  // A recent file by its number, the list as it was.
  Menu('F', '3');
  EXPECT_EQ(Title(), "Editor: d.txt");
  EXPECT_EQ(Text().Text(), "d.txt");
  EXPECT_EQ(Ed().RecentFiles()[2].name, "d.txt");

  CloseEditor();
  const std::string d = "\"" + h.Dir().Path() + "\"\r\n";
  EXPECT_EQ(h.Dir().Read("FonEdit.ini"), "4\r\n\"c.txt\"\r\n" + d + "\"d.txt\"\r\n" + d + "\"e.txt\"\r\n" +
                                             d + "\"e.txt\"\r\n" + d + "72,60,5\r\n");
  // The next opening reads it back, and Save As starts in the newest one's
  // directory.
  OpenEditor();
  EXPECT_EQ(Ed().RecentFiles(), recent);
  EXPECT_EQ(Ed().CurrentDirectory(), h.Dir().Path());
}

TEST_F(EditorScenario, ARecentFileThatIsGoneIsToldAndTheListStaysUsable) {
  ASSERT_EQ(mkdir(Path("a long directory name with blanks").c_str(), 0777), 0);
  const std::string dir = Path("a long directory name with blanks");
  h.Dir().Write("a long directory name with blanks/my letter to the bank.txt", "letter");
  h.Dir().Write("FonEdit.ini", "2\r\n\"gone.txt\"\r\n\"" + h.Dir().Path() +
                                   "\"\r\n\"my letter to the bank.txt\"\r\n\"" + dir + "\"\r\n72,60,5\r\n");
  Start();
  ASSERT_EQ(Ed().RecentFiles().size(), 2u);
  // The whole name, however long, opens the right file.
  Menu('F', '1');
  EXPECT_EQ(Text().Text(), "letter");
  EXPECT_EQ(Ed().ActiveFile(), dir + "/my letter to the bank.txt");
  Menu('F', '2');
  EXPECT_EQ(
      Message().rfind("Can't open specified file." + CR + CR + "Cannot read file " + Path("gone.txt"), 0), 0u)
      << Message();
  h.Enter();
  EXPECT_EQ(Title(), "Editor: Untitled");
  EXPECT_EQ(Ed().RecentFiles().size(), 2u);
  Menu('F', '1');
  EXPECT_EQ(Text().Text(), "letter");
}

// The recent files and the page format are written as the editor closes;
// when "FonEdit.ini" cannot be written the user is told, and the editor
// closes all the same.
TEST_F(EditorScenario, ASettingsFileThatCannotBeWrittenIsToldAsTheEditorCloses) {
  h.Dir().Write("a.txt", "a");
  ASSERT_EQ(mkdir(Path("FonEdit.ini").c_str(), 0755), 0);
  Start();
  OpenFile("a.txt");
  CloseEditor();
  EXPECT_EQ(Message().rfind("The recent files and the page format could not be saved." + CR, 0), 0u)
      << Message();
  EXPECT_NE(Message().find("FonEdit.ini"), std::string::npos) << Message();
  h.Enter();
  EXPECT_FALSE(EditorLoaded());
}

TEST_F(EditorScenario, ClosingWithoutRecentFilesLeavesFonEditIniAlone) {
  const std::string ini = "0\r\n80,50,3\r\n";
  h.Dir().Write("FonEdit.ini", ini);
  h.Dir().Write("a.txt", "a");
  Start();
  EXPECT_EQ(print::GetPageFormat(h.Session()), (print::PageFormat{80, 50, 3}));
  h.Type("typed");
  CloseEditor();
  Answer("NoBut");
  EXPECT_FALSE(EditorLoaded());
  EXPECT_EQ(h.Dir().Read("FonEdit.ini"), ini);
}

TEST_F(EditorScenario, StartUpTakesThePageFormatFromFonEditIniAndOnlyASoundOne) {
  h.Dir().Write("FonEdit.ini", "1\r\n\"a.txt\"\r\n\"/tmp\"\r\n100,66,8\r\n");
  h.StartTelvox();
  EXPECT_EQ(print::GetPageFormat(h.Session()), (print::PageFormat{100, 66, 8}));
  EXPECT_FALSE(EditorLoaded());
  // Absurd numbers: 72, 60, 5 at the next opening.
  h.Dir().Write("FonEdit.ini", "1\r\n\"a.txt\"\r\n\"/tmp\"\r\n0,-5,99999\r\n");
  OpenEditor();
  EXPECT_EQ(print::GetPageFormat(h.Session()), print::PageFormat{});
  EXPECT_EQ(Ed().RecentFiles().size(), 1u);
  // Closing writes the list back with the page format in effect.
  CloseEditor();
  EXPECT_EQ(h.Dir().Read("FonEdit.ini"), "1\r\n\"a.txt\"\r\n\"/tmp\"\r\n72,60,5\r\n");
}

TEST_F(EditorScenario, PrintTakesTheNameAsTitleAndThePageFormatReachesFonEditIni) {
  h.Dir().Write("FonEdit.ini", "1\r\n\"a.txt\"\r\n\"" + h.Dir().Path() + "\"\r\n40,20,2\r\n");
  h.Dir().Write("a.txt", "first line\r\nsecond line\r\n");
  Start();
  Menu('F', '1');
  Menu('F', 'p');
  ASSERT_EQ(Active(), "Prntfmt");
  EXPECT_EQ(h.Ctl("Prntfmt", "Title").Text(), "a.txt");
  EXPECT_EQ(h.Ctl("Prntfmt", "ChrPerLine").Text(), " 40");
  forms::Control& margin = h.Ctl("Prntfmt", "LnMargin");
  h.ClickControl("Prntfmt", "LnMargin");
  margin.SetSelStart(0);
  margin.SetSelLength(static_cast<int>(margin.Text().size()));
  h.Type("4");
  h.Enter();
  ASSERT_EQ(Active(), "frmCmnDlg");
  h.ClickControl("frmCmnDlg", "cmdPrintOK");  // LPT1
  EXPECT_EQ(Active(), "frmSDINotePad");
  EXPECT_TRUE(Text().HasFocus());
  ASSERT_EQ(h.Printer().Jobs().size(), 1u);
  EXPECT_EQ(h.Printer().Jobs()[0].bytes,
            print::TextPrintout("a.txt", "first line\r\nsecond line\r\n", {40, 20, 4}, 1));
  CloseEditor();
  EXPECT_EQ(h.Dir().Read("FonEdit.ini"), "1\r\n\"a.txt\"\r\n\"" + h.Dir().Path() + "\"\r\n40,20,4\r\n");
}

TEST_F(EditorScenario, WordWrapMovesTheTextWithoutCountingAsAChange) {
  h.Dir().Write("a.txt", "some words to wrap");
  Start();
  OpenFile("a.txt");
  Select(5, 5);
  Menu('E', 'w');
  forms::Form& ed = h.Form("frmSDINotePad");
  EXPECT_TRUE(ed.MenuNamed("mnuEditWordWrap").Checked());
  forms::Control& wrapped = h.Ctl("frmSDINotePad", "txtEdit", 1);
  forms::Control& plain = h.Ctl("frmSDINotePad", "txtEdit", 0);
  EXPECT_EQ(&Text(), &wrapped);
  EXPECT_TRUE(wrapped.Visible());
  EXPECT_TRUE(wrapped.WordWrap());
  EXPECT_FALSE(plain.Visible());
  EXPECT_EQ(plain.Text(), "");
  EXPECT_EQ(wrapped.Text(), "some words to wrap");
  EXPECT_EQ(wrapped.SelStart(), 5);
  EXPECT_EQ(wrapped.SelLength(), 5);
  EXPECT_TRUE(wrapped.HasFocus());
  EXPECT_FALSE(Ed().Changed());
  Menu('E', 'w');
  EXPECT_FALSE(ed.MenuNamed("mnuEditWordWrap").Checked());
  EXPECT_EQ(plain.Text(), "some words to wrap");
  EXPECT_FALSE(Ed().Changed());
  CloseEditor();  // no question
  EXPECT_FALSE(EditorLoaded());
}

TEST_F(EditorScenario, ClipboardCommandsAndTheTimeStamp) {
  h.Clock().SetWallClock(testsupport::At(2024, 7, 4, 15, 5, 9));
  Start();
  h.Type("one two");
  Select(0, 4);
  Menu('E', 'c');
  EXPECT_EQ(forms::Runtime::Get().ClipboardText(), "one ");
  Select(7, 0);
  Menu('E', 'p');
  EXPECT_EQ(Text().Text(), "one twoone ");
  Select(0, 4);
  Menu('E', 't');
  EXPECT_EQ(Text().Text(), "twoone ");
  Menu('E', 'a');
  EXPECT_EQ(Text().SelLength(), 7);
  Menu('E', 'e');
  EXPECT_EQ(Text().Text(), "");
  h.Key(forms::kKeyF5);
  EXPECT_EQ(Text().Text(), "3:05PM  7/4/24 ");
  EXPECT_EQ(Text().SelStart(), 15);
  EXPECT_TRUE(Ed().Changed());

  // A paste that would pass 32767 characters changes nothing, by the menu,
  // Ctrl+V or Shift+Ins; one that makes exactly 32767 is taken.
  forms::Runtime::Get().SetClipboardText(std::string(32767 - 14, 'z'));
  struct PasteKey {
    const char* what;
    std::function<void()> press;
  } pastes[] = {
      {"the menu", [this] { Menu('E', 'p'); }},
      {"Ctrl+V", [this] { h.Ctrl('V'); }},
      {"Shift+Ins", [this] { h.Key(forms::kKeyInsert, forms::kShift); }},
  };
  for (const PasteKey& p : pastes) {
    Select(15, 0);
    p.press();
    ExpectMessage("Can't paste text." + CR + CR + "File is greater than 32K");
    EXPECT_EQ(Text().Text(), "3:05PM  7/4/24 ") << p.what;
    Select(0, 1);  // a character less: exactly 32767
    p.press();
    EXPECT_EQ(Active(), "frmSDINotePad") << p.what << ": " << Message();
    EXPECT_EQ(Text().Text().size(), 32767u) << p.what;
    EXPECT_EQ(Text().SelStart(), 32767 - 14) << p.what;
    Text().SetText("3:05PM  7/4/24 ");
  }

  // The Edit menu as it opens: Cut, Copy and Delete need a selection,
  // Paste text on the clipboard.
  forms::Form& ed = h.Form("frmSDINotePad");
  forms::Runtime::Get().ClearClipboard();
  Ed().RefreshEditMenu();
  for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditDelete", "mnuEditPaste"})
    EXPECT_FALSE(ed.MenuNamed(item).Enabled()) << item;
  Select(0, 1);
  forms::Runtime::Get().SetClipboardText("x");
  Ed().RefreshEditMenu();
  for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditDelete", "mnuEditPaste"})
    EXPECT_TRUE(ed.MenuNamed(item).Enabled()) << item;
}

// On a program of a child's own: the editor from the menu bar, and a file
// opened by its name.
void OpenInTheEditor(testsupport::Harness& c, const std::string& file) {
  c.Alt('E');
  c.Alt('F');
  c.Type("o");
  forms::Control& name = c.Ctl("frmCmnDlg", "txtOpenFile");
  name.SetSelStart(0);
  name.SetSelLength(static_cast<int>(name.Text().size()));
  c.Type(file);
  c.Enter();
}

TEST_F(EditorScenario, ASaveThatFailsKeepsTheTextChangedAndTheFileAsItWas) {
  // Root may write anywhere: the program runs as an ordinary user in a
  // child, in a directory of its own that it may not write.
  const std::string problems = testsupport::AsOrdinaryUser([]() -> std::string {
    std::string out;
    auto check = [&out](bool ok, const std::string& what) {
      if (!ok) out += what + "; ";
    };
    testsupport::Harness c;
    if (mkdir("locked", 0777) != 0) return "no directory";
    c.Dir().Write("locked/a.txt", "old");
    chmod("locked", 0555);
    c.StartTelvox();
    OpenInTheEditor(c, "locked/a.txt");
    editor::NotePadForm& ed = editor::NotePad(c.Session());
    check(ed.TextBox().Text() == "old", "not opened");
    c.Type("new ");
    c.Ctrl('S');
    const std::string message = c.Ctl("MymsgboxForm", "Label1").Caption();
    check(message == "Cannot write to file " + c.Dir().Path() + "/locked/a.txt: Permission denied." + "\r\r" +
                         "Can't save current file.",
          "message [" + message + "]");
    c.Enter();
    check(ed.Changed(), "not changed");
    check(c.Dir().Read("locked/a.txt") == "old", "file changed");
    check(!c.Dir().Exists("locked/a.bak"), "a backup");
    // Yes at the question and a failed save: the editor stays open.
    c.Alt('F');
    c.Type("x");
    c.Enter();
    c.Enter();
    check(ed.Loaded() && ed.TextBox().Text() == "new old", "closed after a failed save");
    // Save As into the working directory does it; then the name is the new one.
    c.Alt('F');
    c.Type("a");
    forms::Control& as = c.Ctl("frmCmnDlg", "txtOpenFile");
    as.SetSelStart(0);
    as.SetSelLength(static_cast<int>(as.Text().size()));
    c.Type(c.Dir().Path() + "/b.txt");
    c.Enter();
    check(c.Dir().Read("b.txt") == "new old", "Save As failed");
    check(!ed.Changed() && ed.CurrentName() == "b.txt", "not saved as b.txt");
    chmod("locked", 0755);
    return out;
  });
  EXPECT_EQ(problems, "");
}

// Ctrl+Home and Ctrl+End go to the start and the end of the whole text
// (with Shift they select up to there), in the editor and in the log
// viewer alike; Home and End stay on their row.
TEST_F(EditorScenario, CtrlHomeAndCtrlEndReachTheEndsOfTheWholeText) {
  const std::string text = "first line\r\nsecond line\r\nthird line\r\n";
  const int length = static_cast<int>(text.size());
  const int middle = 12 + 3;  // "sec|ond line"
  h.Dir().Write("three.txt", text);
  h.Dir().Write("Telvox1.txt", text);
  Start();
  OpenFile("three.txt");
  struct Step {
    int key, shift;
    int sel_start, sel_length;
  } steps[] = {
      {forms::kKeyEnd, forms::kCtrl, length, 0},
      {forms::kKeyHome, forms::kCtrl, 0, 0},
      {forms::kKeyEnd, forms::kCtrl | forms::kShift, 0, length},
      {forms::kKeyHome, forms::kCtrl | forms::kShift, 0, 0},
      {forms::kKeyEnd, forms::kShift, 0, 10},  // the row only
      {forms::kKeyHome, forms::kCtrl, 0, 0},
  };
  const auto walk = [&](forms::Control& box, const std::string& window) {
    for (const Step& step : steps) {
      SCOPED_TRACE(window + ", key " + std::to_string(step.key) + ", shift " + std::to_string(step.shift));
      h.Key(step.key, step.shift);
      EXPECT_EQ(box.SelStart(), step.sel_start);
      EXPECT_EQ(box.SelLength(), step.sel_length);
    }
    // From the middle of a row: up to either end of the text.
    box.SetSelStart(middle);
    h.Key(forms::kKeyHome, forms::kCtrl | forms::kShift);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), middle);
    box.SetSelStart(middle);
    h.Key(forms::kKeyEnd, forms::kCtrl | forms::kShift);
    EXPECT_EQ(box.SelStart(), middle);
    EXPECT_EQ(box.SelLength(), length - middle);
    box.SetSelStart(middle);
    h.Key(forms::kKeyHome);
    EXPECT_EQ(box.SelStart(), 12);
  };
  ASSERT_TRUE(Text().HasFocus());
  walk(Text(), "editor");
  EXPECT_EQ(Text().Text(), text);

  // The log viewer of book 1, from the main window.
  CloseEditor();
  ASSERT_EQ(Active(), "Phone");
  h.Alt('F');
  h.Type("P");
  h.Type("1");
  ASSERT_EQ(Active(), "Editform");
  forms::Control& log = h.Ctl("Editform", "Text1");
  ASSERT_TRUE(log.HasFocus());
  walk(log, "log viewer");
  EXPECT_EQ(log.Text(), text);
}

// Recent files with long paths: the File menu, its frame and its column
// of shortcuts stay whole on the screen at any width, and each recent
// file shows as much of its path as fits, its name first.
TEST(EditorMenuWidth, LongRecentFilesKeepTheFileMenuOnTheScreen) {
  const std::string sixty_dir = "/home/someone/letters/" + std::string(28, 'd');  // path 60 long
  const std::string long_dir = "/srv/" + std::string(130, 'x') + "/deep";         // path 150 long
  struct Case {
    int width;
    std::string name, directory;
  } cases[] = {
      {80, "notes.txt", sixty_dir},
      {80, "letter to the bank.txt", long_dir},
      {80, std::string(90, 'n') + ".txt", "/tmp"},  // a name wider than the menu can be
      {100, "letter to the bank.txt", long_dir},
      {132, "letter to the bank.txt", long_dir},
      {90, "notes.txt", std::string(70, 'd')},
  };
  const auto check = [](const Case& c) {
    testsupport::Harness h(c.width, 25);
    h.Dir().Write("FonEdit.ini", "1\r\n\"" + c.name + "\"\r\n\"" + c.directory + "\"\r\n72,60,5\r\n");
    h.StartTelvox();
    h.Alt('E');
    ASSERT_EQ(h.ActiveForm()->Name(), "frmSDINotePad");
    h.Alt('F');
    ASSERT_TRUE(forms::Runtime::Get().MenuOpen());
    std::vector<std::string> rows;
    {
      std::istringstream screen(h.Screen());
      for (std::string row; std::getline(screen, row);) rows.push_back(row);
    }
    // The Save item: its shortcut whole, a blank, then the frame, on the
    // screen; the frame's corner above at the same column.
    int save_row = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      if (rows[r].find("Save") != std::string::npos && rows[r].find("Ctrl+S") != std::string::npos)
        save_row = r;
    ASSERT_GE(save_row, 0) << h.Screen();
    const std::size_t shortcut = rows[save_row].find("Ctrl+S");
    const std::size_t frame = shortcut + 7;
    ASSERT_LT(frame, static_cast<std::size_t>(c.width)) << rows[save_row];
    EXPECT_EQ(rows[save_row][frame], '\xb3') << rows[save_row];
    int top = save_row;
    while (top > 0 && (rows[top][frame] == '\xb3' || rows[top][frame] == '\xb4')) --top;
    EXPECT_EQ(rows[top][frame], '\xbf') << rows[top];
    // The recent file's row, inside the same frame, ends with as much of
    // the path as fits.
    int recent_row = -1;
    for (int r = save_row; r < static_cast<int>(rows.size()); ++r)
      if (rows[r].find("1 ") != std::string::npos && rows[r][frame] == '\xb3' &&
          rows[r].find("...") != std::string::npos)
        recent_row = r;
    const std::string path = c.directory + "/" + c.name;
    std::size_t shown_from;
    if (recent_row < 0) {
      // The whole path fits.
      for (int r = save_row; r < static_cast<int>(rows.size()); ++r)
        if (rows[r].find("1 " + path) != std::string::npos) recent_row = r;
      ASSERT_GE(recent_row, 0) << h.Screen();
      shown_from = 0;
    } else {
      const std::string& row = rows[recent_row];
      const std::size_t dots = row.find("...") + 3;
      std::size_t end = row.find_last_not_of(' ', frame - 1) + 1;
      const std::string tail = row.substr(dots, end - dots);
      ASSERT_FALSE(tail.empty());
      ASSERT_EQ(path.compare(path.size() - tail.size(), tail.size(), tail), 0) << row;
      shown_from = path.size() - tail.size();
      // Only as much is left out as has to be: the caption reaches the
      // shortcut column.
      EXPECT_GE(end, shortcut - 2) << row;
    }
    if (c.name.size() + 3 < static_cast<std::size_t>(c.width) - 16) {
      EXPECT_LE(shown_from, path.size() - c.name.size()) << rows[recent_row];
    }
    // The file still opens from there: the menu item keeps the whole path.
    EXPECT_EQ(editor::NotePad(h.Session()).RecentFiles().front().directory, c.directory);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + ", " + c.directory + "/" + c.name);
    check(c);
  }

  // The captions follow the screen when it changes its width.
  testsupport::Harness h(80, 25);
  h.Dir().Write("FonEdit.ini", "1\r\n\"a.txt\"\r\n\"" + long_dir + "\"\r\n72,60,5\r\n");
  h.StartTelvox();
  h.Alt('E');
  forms::MenuItem& recent = h.Form("frmSDINotePad").MenuNamed("mnuFileOpenList", 1);
  EXPECT_EQ(forms::StripAccess(recent.Caption()).size(), 80u - 12u);
  h.Terminal().Resize(120, 30);
  h.WaitIdle();
  h.Alt('F');
  EXPECT_EQ(forms::StripAccess(recent.Caption()).size(), 120u - 12u);
  EXPECT_TRUE(h.ScreenHas(forms::StripAccess(recent.Caption())));
}

// Saving over a file under a file-size limit (in a child; SIGXFSZ as the
// program has it): a full disk is said, the file and its old backup stay,
// no temporary file is left, and the program goes on with the text kept.
TEST_F(EditorScenario, ASaveUnderAFileSizeLimitIsAFullDisk) {
  const std::string problems = testsupport::InChild([]() -> std::string {
    std::string out;
    auto check = [&out](bool ok, const std::string& what) {
      if (!ok) out += what + "; ";
    };
    testsupport::Harness c;
    c.Dir().Write("DialLst1.Dat", testsupport::Book1File({}));
    c.Dir().Write("a.txt", "old");
    c.Dir().Write("a.bak", "older");
    c.StartTelvox();
    if (!testsupport::LimitFileSize(16)) return "no file size limit";
    OpenInTheEditor(c, "a.txt");
    c.Type("a line longer than the limit ");
    c.Ctrl('S');
    const std::string message = c.Ctl("MymsgboxForm", "Label1").Caption();
    check(message == "Cannot write to file " + c.Dir().Path() +
                         "/a.txt: No space left on device.\r\r"
                         "Can't save current file.",
          "message [" + message + "]");
    c.Enter();
    check(c.Running() && editor::NotePad(c.Session()).Changed(), "the text was not kept");
    check(c.Dir().Read("a.txt") == "old" && c.Dir().Read("a.bak") == "older", "a file changed");
    for (const std::string& entry : platform::ListDirectory("", ".*", false, false))
      check(entry.find(".tmp") == std::string::npos, "left behind: " + entry);
    return out;
  });
  EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace editortest
