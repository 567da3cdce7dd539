// File, directory and drive list boxes on a directory of the test's own:
// what they list, moving by keys and mouse, entering directories, and the
// events when Path and Pattern change.
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "support/unprivileged.h"
#include "test_forms_fixture.h"

namespace formstest {
namespace {

using forms::Kind;

class FileListTest : public FormsKindTest {
 protected:
  FileListTest() : FormsKindTest(30, 8) {}
  // Five files and two directories; a file list and a directory list side
  // by side, the directory list leading the file list as programs do, and
  // the drive list below.
  void StartLists() {
    for (const char* name : {"alpha.txt", "Beta.TXT", "gamma.dat", "notes.txt", "zeta.doc", ".hidden"})
      h.Dir().Write(name, "x");
    std::filesystem::create_directory(h.Dir().Path() + "/docs");
    std::filesystem::create_directory(h.Dir().Path() + "/Mail");
    h.Dir().Write("docs/report.txt", "x");
    Start([this](forms::Form& f) {
      auto& files = f.Add(Kind::FileListBox, "File1", 0, 0, 14, 5);
      files.OnPathChange = [this] { events.push_back("path " + Last(C("File1").Path())); };
      files.OnPatternChange = [this] { events.push_back("pattern " + C("File1").Pattern()); };
      files.OnDblClick = [this] { events.push_back("open " + C("File1").FileName()); };
      auto& dirs = f.Add(Kind::DirListBox, "Dir1", 15, 0, 14, 5);
      dirs.OnChange = [this] {
        events.push_back("dir " + Last(C("Dir1").Path()));
        C("File1").SetPath(C("Dir1").Path());
      };
      f.Add(Kind::DriveListBox, "Drive1", 0, 6, 8, 1).OnChange = [this] { events.push_back("drive"); };
    });
  }
  // The last part of a path.
  static std::string Last(const std::string& path) { return std::filesystem::path(path).filename().string(); }
  forms::Control& Files() { return C("File1"); }
  forms::Control& Dirs() { return C("Dir1"); }
  std::vector<std::string> events;
};

TEST_F(FileListTest, FilesAndDirectoriesAreListedInOrder) {
  StartLists();
  EXPECT_EQ(Row(0), "alpha.txt      [..]           ");
  EXPECT_EQ(Row(1), "Beta.TXT       [docs]         ");
  EXPECT_EQ(Row(2), "gamma.dat      [Mail]         ");
  EXPECT_EQ(Row(3), "notes.txt                     ");
  EXPECT_EQ(Row(4), "zeta.doc                      ");
  EXPECT_EQ(Row(6), Pad("/       "));
  EXPECT_EQ(Files().Path(), Dirs().Path());
  EXPECT_EQ(Files().FileName(), "");
}

TEST_F(FileListTest, KeysAndTypedNamesChooseAFile) {
  StartLists();
  ASSERT_TRUE(Files().HasFocus());
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Files().FileName(), "alpha.txt");
  h.Key(forms::kKeyEnd);
  EXPECT_EQ(Files().FileName(), "zeta.doc");
  EXPECT_EQ(Row(4), "zeta.doc                      ");
  EXPECT_EQ(Backs(4).substr(0, 15), "000000000000007");
  h.Key(forms::kKeyPageUp);
  EXPECT_EQ(Files().FileName(), "alpha.txt");
  h.Type("no");
  EXPECT_EQ(Files().FileName(), "notes.txt");
  h.AdvanceSeconds(2);
  h.Type("b");
  EXPECT_EQ(Files().FileName(), "Beta.TXT");
  h.DoubleClick(3, 2);
  EXPECT_EQ(events, std::vector<std::string>{"open gamma.dat"});
}

TEST_F(FileListTest, PatternChangesRereadTheList) {
  StartLists();
  Files().SetPattern("*.txt");
  EXPECT_EQ(Files().ListCount(), 3);
  Files().SetPattern("*.txt");  // the same: no event
  Files().SetFileName("*.dat;*.doc");
  EXPECT_EQ(events, (std::vector<std::string>{"pattern *.txt", "pattern *.dat;*.doc"}));
  h.Key(forms::kKeyF12);
  EXPECT_EQ(Row(0), "gamma.dat      [..]           ");
  EXPECT_EQ(Row(1), "zeta.doc       [docs]         ");
  EXPECT_EQ(Row(2), "               [Mail]         ");
  Files().SetFileName("ZETA.DOC");
  EXPECT_EQ(Files().FileName(), "zeta.doc");
  Files().SetFileName("missing.doc");  // no such file: the choice stays
  EXPECT_EQ(Files().FileName(), "zeta.doc");
}

TEST_F(FileListTest, EnterAndDoubleClickEnterDirectories) {
  StartLists();
  const std::string top = Dirs().Path();
  h.Tab();
  ASSERT_TRUE(Dirs().HasFocus());
  h.Key(forms::kKeyDown);
  h.Key(forms::kKeyDown);
  EXPECT_EQ(Dirs().Text(), "[docs]");
  h.Enter();
  EXPECT_EQ(Dirs().Path(), top + "/docs");
  EXPECT_EQ(events, (std::vector<std::string>{"dir docs", "path docs"}));
  EXPECT_EQ(Row(0), "report.txt     [..]           ");
  EXPECT_EQ(Row(1), Pad(""));
  h.DoubleClick(17, 0);  // [..]: up again
  EXPECT_EQ(Dirs().Path(), top);
  EXPECT_EQ(Files().FileName(), "");
  EXPECT_EQ(Row(2), "gamma.dat      [Mail]         ");
  // The first letter of a directory's name, behind its bracket.
  h.Type("m");
  EXPECT_EQ(Dirs().Text(), "[Mail]");
  h.Enter();
  EXPECT_EQ(Last(Files().Path()), "Mail");
  EXPECT_EQ(Files().ListCount(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"dir docs", "path docs", "dir " + Last(top),
                                              "path " + Last(top), "dir Mail", "path Mail"}));
}

TEST_F(FileListTest, ADirectoryGoneSinceItWasListedIsNoFailure) {
  StartLists();
  const std::string top = Dirs().Path();
  std::filesystem::create_directories(top + "/docs/inner/deeper");
  Dirs().RefreshList();
  h.Tab();
  h.Key(forms::kKeyDown);
  h.Key(forms::kKeyDown);
  ASSERT_EQ(Dirs().Text(), "[docs]");
  // Gone before Enter: the list stays where it is, reread, with the bell.
  std::filesystem::remove_all(top + "/docs");
  h.Enter();
  ASSERT_TRUE(h.Running());
  EXPECT_EQ(Dirs().Path(), top);
  EXPECT_EQ(h.Beeps(), 1);
  EXPECT_EQ(Row(1), "Beta.TXT       [Mail]         ");
  EXPECT_EQ(Row(2), "gamma.dat                     ");
  EXPECT_TRUE(events.empty());
  // Its own directory and the one entered gone: the nearest one above.
  std::filesystem::create_directories(top + "/Mail/in/box");
  h.DoubleClick(17, 1);
  h.DoubleClick(17, 1);
  ASSERT_EQ(Dirs().Path(), top + "/Mail/in");
  events.clear();
  std::filesystem::remove_all(top + "/Mail");
  h.DoubleClick(17, 1);  // [box]
  ASSERT_TRUE(h.Running());
  EXPECT_EQ(Dirs().Path(), top);
  EXPECT_EQ(Files().Path(), top);
  EXPECT_EQ(h.Beeps(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"dir " + Last(top), "path " + Last(top)}));
  EXPECT_EQ(Row(0), "alpha.txt      [..]           ");
  EXPECT_EQ(Row(1), "Beta.TXT                      ");
  // Rereading a list whose directory has gone moves it up the same way.
  std::filesystem::create_directory(top + "/tmp");
  Dirs().SetPath(top + "/tmp");
  std::filesystem::remove(top + "/tmp");
  events.clear();
  Dirs().RefreshList();
  EXPECT_EQ(Dirs().Path(), top);
  EXPECT_EQ(events, (std::vector<std::string>{"dir " + Last(top), "path " + Last(top)}));
}

TEST(FileListRights, ADirectoryThatCannotBeReadIsNotEntered) {
  // Root reads every directory: the user is an ordinary one, in a child.
  const std::string problems = testsupport::AsOrdinaryUser([]() -> std::string {
    std::string out;
    auto check = [&out](bool ok, const std::string& what) {
      if (!ok) out += what + "; ";
    };
    std::unique_ptr<TestWindow> window;
    testsupport::Harness c(30, 8);
    std::filesystem::create_directory(c.Dir().Path() + "/closed");
    std::filesystem::create_directory(c.Dir().Path() + "/open");
    chmod((c.Dir().Path() + "/closed").c_str(), 0);
    c.Start([&window] {
      window =
          std::make_unique<TestWindow>([](forms::Form& f) { f.Add(Kind::DirListBox, "Dir1", 0, 0, 14, 5); });
      window->Show();
      return forms::Runtime::Get().Run();
    });
    forms::Control& dirs = c.Ctl("Test", "Dir1");
    const std::string top = dirs.Path();
    c.Key(forms::kKeyDown);
    c.Key(forms::kKeyDown);
    check(dirs.Text() == "[closed]", "chose " + dirs.Text());
    c.Enter();
    check(c.Running(), "ended");
    check(dirs.Path() == top, "entered " + dirs.Path());
    check(c.Beeps() == 1, "no bell");
    // The list was read again: the choice starts anew.
    for (int i = 0; i < 3; ++i) c.Key(forms::kKeyDown);
    c.Enter();
    check(dirs.Path() == top + "/open", "not in open");
    chmod((c.Dir().Path() + "/closed").c_str(), 0755);
    return out;
  });
  EXPECT_EQ(problems, "");
}

TEST_F(FileListTest, PathsAreMadeWholeAndCheckedByTheProgram) {
  StartLists();
  const std::string top = Files().Path();
  Files().SetPath("docs/./../docs");
  EXPECT_EQ(Files().Path(), top + "/docs");
  Files().SetPath(top + "/docs");  // the same: no event
  EXPECT_EQ(events, std::vector<std::string>{"path docs"});
  EXPECT_THROW(Files().SetPath("nowhere"), forms::FormsError);
  EXPECT_EQ(Files().Path(), top + "/docs");
  Dirs().SetPath("/");
  EXPECT_EQ(Dirs().List(0).substr(0, 1), "[");
  EXPECT_NE(Dirs().List(0), "[..]");  // nothing above the root
  EXPECT_EQ(Files().Path(), "/");
}

TEST_F(FileListTest, TheDriveListHoldsTheRoot) {
  StartLists();
  forms::Control& drive = C("Drive1");
  EXPECT_EQ(drive.Drive(), "/");
  EXPECT_EQ(drive.Text(), "/");
  h.Click(2, 6);
  EXPECT_TRUE(drive.HasFocus());
  EXPECT_FALSE(h.Terminal().CursorVisible());
  EXPECT_EQ(Row(6), Pad("/       "));
  EXPECT_EQ(Backs(6).substr(0, 9), "000000007");
  drive.SetDrive("/");
  EXPECT_TRUE(events.empty());
  drive.SetDrive("/mnt");
  EXPECT_EQ(events, std::vector<std::string>{"drive"});
}

}  // namespace
}  // namespace formstest
