// The common window `frmCmnDlg` driven as a user would: the file page's
// patterns, names and directories, the Print page's targets and copies,
// and the Find and Change pages with their option masks.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "print/cmndlg.h"
#include "print/destination.h"
#include "scenario/print_fixture.h"

namespace printtest {
namespace {

class CommonDialog : public PrintScenario {
 protected:
  std::vector<std::string> FileItems() {
    std::vector<std::string> items;
    forms::Control& list = Dlg("filOpenList");
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
  }
  void TypeName(const std::string& text) {
    ASSERT_TRUE(Dlg("txtOpenFile").HasFocus());
    h.Type(text);
    h.Enter();
  }
};

TEST_F(CommonDialog, OpenTakesPatternsAndRefusesNamesThatDoNotExist) {
  h.Dir().Write("a.txt", "a");
  h.Dir().Write("c.TXT", "c");
  h.Dir().Write("b.doc", "b");
  Start();
  // The editor's start-up prepares the window; this test is about one
  // that nobody prepared.
  InProgram([this] { print::ReleaseCommonDialog(h.Session()); });
  print::FileChoice choice;
  InProgram([&] { choice = print::ShowOpen(h.Session(), "", "", "*.txt", ""); });
  ASSERT_EQ(Active(), "frmCmnDlg");
  forms::Form& dlg = h.Form("frmCmnDlg");
  EXPECT_EQ(dlg.Caption(), "Open");
  EXPECT_EQ(Dlg("txtOpenFile").Text(), "*.txt");
  EXPECT_EQ(FileItems(), (std::vector<std::string>{"a.txt", "c.TXT"}));
  EXPECT_TRUE(Dlg("pctFileOpen").Visible());
  EXPECT_FALSE(Dlg("pctFilePrint").Visible());
  // The window is the page and its border, two rows above the middle.
  EXPECT_EQ(dlg.Width(), Dlg("pctFileOpen").Width() + 2);
  EXPECT_EQ(dlg.Height(), Dlg("pctFileOpen").Height() + 2);
  EXPECT_EQ(dlg.Left(), (80 - dlg.Width()) / 2);
  EXPECT_EQ(dlg.Top(), (25 - dlg.Height()) / 2 - 2);

  // Another pattern, in capitals, and the window stays.
  TypeName("*.doc");
  ASSERT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(Dlg("filOpenList").Pattern(), "*.DOC");
  EXPECT_EQ(Dlg("txtOpenFile").Text(), "*.DOC");
  EXPECT_EQ(FileItems(), (std::vector<std::string>{"b.doc"}));

  TypeName("missing.txt");
  EXPECT_EQ(MessageTitle(), "Open");
  ExpectMessage("File not found");
  ASSERT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(Dlg("filOpenList").Pattern(), "*.DOC");

  // An existing name in any case is the file itself.
  Dlg("txtOpenFile").SetSelLength(static_cast<int>(Dlg("txtOpenFile").Text().size()));
  TypeName("A.TXT");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(choice.cancelled);
  EXPECT_EQ(choice.file_name, "a.txt");
  EXPECT_EQ(choice.directory, platform::CurrentDirectory());
  EXPECT_EQ(choice.Path(), platform::CurrentDirectory() + "/a.txt");
  // Not prepared: the window was loaded for this one use.
  EXPECT_FALSE(print::CommonDialog(h.Session()).Loaded());

  // A double click on a file chooses it; Escape cancels.
  InProgram([&] { choice = print::ShowOpen(h.Session(), "", "", "", "Pick"); });
  EXPECT_EQ(h.Form("frmCmnDlg").Caption(), "Pick");
  EXPECT_EQ(Dlg("txtOpenFile").Text(), "*.*");
  forms::Control& list = Dlg("filOpenList");
  ASSERT_EQ(list.List(1), "b.doc");
  h.DoubleClick(list.ScreenLeft() + 2, list.ScreenTop() + 1);
  EXPECT_FALSE(choice.cancelled);
  EXPECT_EQ(choice.file_name, "b.doc");
  InProgram([&] { choice = print::ShowOpen(h.Session(), "a.txt", "", "", ""); });
  EXPECT_EQ(Dlg("txtOpenFile").Text(), "A.TXT");
  h.Esc();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(choice.cancelled);
}

TEST_F(CommonDialog, SaveAsOfAnUntitledTextShowsThePatternAndTakesANewName) {
  ASSERT_EQ(mkdir((h.Dir().Path() + "/docs").c_str(), 0777), 0);
  h.Dir().Write("docs/old.txt", "x");
  Start();
  InProgram([this] { print::ReleaseCommonDialog(h.Session()); });  // as nobody prepared it
  print::FileChoice choice;
  const std::string docs = h.Dir().Path() + "/docs/";
  InProgram([&] { choice = print::ShowSaveAs(h.Session(), "Untitled", docs, "*.txt", ""); });
  ASSERT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(h.Form("frmCmnDlg").Caption(), "Save As");
  EXPECT_EQ(Dlg("txtOpenFile").Text(), "*.txt");
  EXPECT_EQ(Dlg("lblOpenPath").Caption().substr(Dlg("lblOpenPath").Caption().size() - 5), "/docs");
  TypeName("new.txt");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_FALSE(choice.cancelled);
  EXPECT_EQ(choice.file_name, "new.txt");
  EXPECT_EQ(choice.directory, h.Dir().Path() + "/docs");
  // Nothing is written by the window itself.
  EXPECT_FALSE(h.Dir().Exists("docs/new.txt"));
  // An empty name shows the pattern too; a directory part moves the page.
  InProgram([&] { choice = print::ShowSaveAs(h.Session(), "", "", "*.txt", "Save Copy"); });
  EXPECT_EQ(h.Form("frmCmnDlg").Caption(), "Save Copy");
  EXPECT_EQ(Dlg("txtOpenFile").Text(), "*.txt");
  TypeName("docs/Report.txt");
  EXPECT_FALSE(choice.cancelled);
  EXPECT_EQ(choice.file_name, "Report.txt");
  EXPECT_EQ(choice.directory, h.Dir().Path() + "/docs");
}

TEST_F(CommonDialog, BrowsingNeverMovesTheProgramAndAPreparedWindowKeepsItsPlace) {
  ASSERT_EQ(mkdir((h.Dir().Path() + "/sub").c_str(), 0777), 0);
  h.Dir().Write("sub/inside.txt", "x");
  Start();
  // Prepared by the editor at start-up, and again here: it stays so.
  EXPECT_TRUE(print::CommonDialogPrepared(h.Session()));
  bool prepared = false;
  InProgram([&] { prepared = print::PrepareCommonDialog(h.Session()); });
  ASSERT_TRUE(prepared);
  const std::string home = platform::CurrentDirectory();
  print::FileChoice choice;
  InProgram([&] { choice = print::ShowOpen(h.Session(), "", "", "", ""); });
  ASSERT_EQ(Active(), "frmCmnDlg");
  // The directory highlighted in the list and OK: the page moves there and
  // stays open with the pattern in the name box.
  forms::Control& dirs = Dlg("dirOpenList");
  ASSERT_EQ(dirs.List(1), "[sub]");
  h.ClickControl("frmCmnDlg", "dirOpenList");
  h.Key(forms::kKeyHome);
  h.Key(forms::kKeyDown);
  ASSERT_EQ(dirs.ListIndex(), 1);
  h.Enter();
  ASSERT_EQ(Active(), "frmCmnDlg");
  EXPECT_EQ(Dlg("txtOpenFile").Text(), "*.*");
  EXPECT_EQ(Dlg("filOpenList").List(0), "inside.txt");
  EXPECT_EQ(platform::CurrentDirectory(), home);
  // A directory that does not exist: the system's word, and the page stays.
  TypeName("gone/x.txt");
  EXPECT_EQ(Message(), "gone: No such file or directory.");
  h.Enter();
  h.Esc();
  EXPECT_TRUE(choice.cancelled);
  EXPECT_EQ(platform::CurrentDirectory(), home);
  // Kept loaded and hidden; the next Open starts where this one was left.
  EXPECT_TRUE(print::CommonDialog(h.Session()).Loaded());
  EXPECT_FALSE(print::CommonDialog(h.Session()).Visible());
  InProgram([&] { choice = print::ShowOpen(h.Session(), "", "", "", ""); });
  EXPECT_EQ(Dlg("filOpenList").List(0), "inside.txt");
  // The close box of a window kept loaded only hides it.
  forms::Form& dlg = h.Form("frmCmnDlg");
  h.Click(dlg.Left() + 2, dlg.Top());
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(choice.cancelled);
  EXPECT_TRUE(print::CommonDialog(h.Session()).Loaded());

  // Double clicking "[..]" goes back up.
  InProgram([&] { choice = print::ShowOpen(h.Session(), "", "", "", ""); });
  ASSERT_EQ(dirs.List(0), "[..]");
  h.DoubleClick(dirs.ScreenLeft() + 1, dirs.ScreenTop());
  EXPECT_EQ(Dlg("filOpenList").Path(), home);
  h.Esc();
  EXPECT_EQ(platform::CurrentDirectory(), home);

  // The Print page keeps the Append choice; LPT1 is chosen at every showing.
  print::PrintChoice print_choice;
  InProgram([&] { print_choice = print::ShowPrint(h.Session(), 1); });
  PrintTo(4, "out.txt", false);
  EXPECT_FALSE(print_choice.cancelled);
  InProgram([&] { print_choice = print::ShowPrint(h.Session(), 1); });
  EXPECT_EQ(Dlg("optPrintTarget", 0).Value(), 1);
  EXPECT_EQ(Dlg("optPrintAppend", 0).Value(), 1);
  h.Esc();
}

TEST_F(CommonDialog, PrintPageTargetsAndCopies) {
  h.Dir().Write("temp.txt", "earlier output\r\n");
  Start();
  print::PrintChoice choice;
  struct Case {
    std::string typed;
    int copies;
  };
  for (const Case& c : {Case{"250", 99}, Case{"2.5", 2}, Case{"abc", 1}, Case{"0", 1}}) {
    InProgram([&] { choice = print::ShowPrint(h.Session(), 3); });
    ASSERT_EQ(Active(), "frmCmnDlg");
    EXPECT_EQ(Dlg("txtPrintCopies").Text(), " 3");
    EXPECT_EQ(Dlg("optPrintTarget", 0).Value(), 1);
    EXPECT_FALSE(Dlg("txtPrintFile").Visible());
    EXPECT_FALSE(Dlg("pctPrintAppend").Visible());
    PrintTo(2, "", true, c.typed);
    EXPECT_EQ(Active(), "Phone");
    EXPECT_FALSE(choice.cancelled);
    EXPECT_EQ(choice.copies, c.copies) << c.typed;
    EXPECT_EQ(print::PrinterDestination(h.Session()).Name(), "LPT2:");
  }

  InProgram([&] { choice = print::ShowPrint(h.Session(), 0); });
  EXPECT_EQ(Dlg("txtPrintCopies").Text(), "1");
  h.ClickControl("frmCmnDlg", "optPrintTarget", 3);
  EXPECT_TRUE(Dlg("txtPrintFile").Visible());
  EXPECT_EQ(Dlg("txtPrintFile").Text(), "temp.txt");
  EXPECT_EQ(Dlg("txtPrintFile").SelLength(), 8);
  EXPECT_EQ(Dlg("optPrintAppend", 1).Value(), 1);  // Replace
  // The program's own files, and files in a directory that is not there.
  for (const std::string name : {"DialLst1.Dat", "telvox2.txt", "nodir/out.txt"}) {
    h.Type(name);
    h.ClickControl("frmCmnDlg", "cmdPrintOK");
    EXPECT_EQ(MessageTitle(), "Print");
    EXPECT_EQ(Message(), name == "nodir/out.txt"
                             ? "The directory nodir does not exist."
                             : name + " is one of Telvox's own files. Please choose another name.");
    h.Enter();
    ASSERT_EQ(Active(), "frmCmnDlg");
    EXPECT_TRUE(Dlg("txtPrintFile").HasFocus());
  }
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat").size(), 618u);
  h.Type("temp.txt");
  h.ClickControl("frmCmnDlg", "cmdPrintOK");
  EXPECT_FALSE(choice.cancelled);
  EXPECT_FALSE(print::PrinterDestination(h.Session()).IsPrinter());
  EXPECT_EQ(print::PrinterDestination(h.Session()).Name(), "temp.txt");
  // Replace empties the file only when output reaches it.
  EXPECT_EQ(h.Dir().Read("temp.txt"), "earlier output\r\n");

  // Choosing a port again empties and hides the file box; Cancel leaves
  // the destination as it was.
  InProgram([&] { choice = print::ShowPrint(h.Session(), 1); });
  h.ClickControl("frmCmnDlg", "optPrintTarget", 3);
  h.ClickControl("frmCmnDlg", "optPrintTarget", 2);
  EXPECT_EQ(Dlg("txtPrintFile").Text(), "");
  EXPECT_FALSE(Dlg("txtPrintFile").Visible());
  h.Esc();
  EXPECT_TRUE(choice.cancelled);
  EXPECT_EQ(print::PrinterDestination(h.Session()).Name(), "temp.txt");
}

TEST_F(CommonDialog, FindAndChangeShowWhatTheMaskLeaves) {
  Start();
  print::SearchChoice choice;
  InProgram([&] {
    choice = print::ShowFind(h.Session(), "needle", print::kSearchUp | print::kSearchMatchCase, 0);
  });
  ASSERT_EQ(Active(), "frmCmnDlg");
  forms::Form& dlg = h.Form("frmCmnDlg");
  EXPECT_EQ(dlg.Caption(), "Find");
  EXPECT_EQ(dlg.Height(), 8 + 2);
  EXPECT_EQ(Dlg("txtSearchFind").Text(), "needle");
  EXPECT_EQ(Dlg("txtSearchFind").SelLength(), 6);
  EXPECT_EQ(Dlg("cmdSearchFind").Caption(), "Find &Next");
  EXPECT_EQ(Dlg("chkSearchCase").Value(), 1);
  EXPECT_EQ(Dlg("optSearchDir", 0).Value(), 1);
  EXPECT_FALSE(Dlg("txtSearchChange").EffectivelyVisible());
  EXPECT_FALSE(Dlg("cmdSearchChangeAll").EffectivelyVisible());
  h.Type("pin");
  h.Alt('W');  // Whole Word
  h.Alt('D');  // Down
  h.Enter();
  EXPECT_FALSE(choice.cancelled);
  EXPECT_EQ(choice.find_text, "pin");
  EXPECT_EQ(choice.flags, print::kSearchMatchCase | print::kSearchWholeWord);

  // Mask 7: only the find box, Find Next and Cancel.
  InProgram([&] { choice = print::ShowFind(h.Session(), "", 0, 7); });
  std::vector<std::string> shown;
  for (const auto& c : dlg.Controls())
    if (c->EffectivelyVisible() && c->GetKind() != forms::Kind::PictureBox) shown.push_back(c->Name());
  EXPECT_EQ(shown,
            (std::vector<std::string>{"lblSearchFind", "txtSearchFind", "cmdSearchFind", "cmdSearchCancel"}));
  h.Esc();
  EXPECT_TRUE(choice.cancelled);

  InProgram([&] { choice = print::ShowChange(h.Session(), "old", "new", 0, 0); });
  EXPECT_EQ(dlg.Caption(), "Change");
  EXPECT_EQ(dlg.Height(), 11 + 2);
  EXPECT_EQ(Dlg("txtSearchChange").Text(), "new");
  EXPECT_EQ(Dlg("cmdSearchFind").Caption(), "Find and &Verify");
  EXPECT_FALSE(Dlg("fraSearchDir").EffectivelyVisible());
  EXPECT_TRUE(Dlg("cmdSearchChangeAll").EffectivelyVisible());
  h.Alt('A');
  EXPECT_FALSE(choice.cancelled);
  EXPECT_EQ(choice.find_text, "old");
  EXPECT_EQ(choice.change_text, "new");
  EXPECT_EQ(choice.flags, print::kSearchChangeAll);
  InProgram([&] {
    choice =
        print::ShowChange(h.Session(), "old", "new", print::kSearchChangeAll | print::kSearchWholeWord, 4);
  });
  EXPECT_FALSE(Dlg("cmdSearchChangeAll").EffectivelyVisible());
  EXPECT_EQ(Dlg("cmdSearchCancel").Top(), Dlg("cmdSearchChangeAll").Top());  // Cancel moves up
  h.Alt('V');
  EXPECT_EQ(choice.flags, print::kSearchWholeWord);
}

}  // namespace
}  // namespace printtest
