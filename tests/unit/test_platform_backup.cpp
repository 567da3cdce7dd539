// Saving over a file while keeping the old one under its backup name.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/backup.h"
#include "platform/files.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

using platform::FileError;
using platform::ReplaceFileKeepingBackup;

// The tests use relative names inside the scratch directory and compare its whole listing, so a
// temporary file left behind by a save fails them as well.
class BackupTest : public platformtest::ScratchDirTest {
 protected:
  // Names come back sorted by byte value, capitals before small letters, because readdir promises
  // no order. A directory that cannot be opened gives an empty list.
  static std::vector<std::string> Entries(const std::string& dir = ".") {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Returns the message of a FileError, or an empty string when fn throws nothing. Other
  // exceptions pass through to the test.
  static std::string Error(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const FileError& e) {
      return e.what();
    }
    return "";
  }
};

// The new content is on disk before the rename that puts it in the old
// file's place, and the directory after it: a crash at any moment leaves
// the old file or the new one whole. Seen through the platform's calls,
// for a book's rewrite (with and without files without a name) and for the
// editor's save with its backup.
TEST_F(BackupTest, TheNewContentIsOnDiskBeforeTheRenameThatReplaces) {
  struct Case {
    const char* what;
    std::string target;
    std::function<void()> write;
  };
  const platform::ReplaceFileHooks named{nullptr, true};
  const std::vector<Case> cases = {
      {"a book rewritten", "DialLst2.Dat", [] { platform::ReplaceFile("DialLst2.Dat", "new book"); }},
      {"a book rewritten through a temporary name", "DialLst2.Dat",
       [&named] {
         // The hooks are handed over by address, so named has to outlive the save. Setting nullptr
         // afterwards keeps them out of the next case.
         platform::SetReplaceFileHooks(&named);
         platform::ReplaceFile("DialLst2.Dat", "new book");
         platform::SetReplaceFileHooks(nullptr);
       }},
      {"the editor's save with a backup", "LETTER.TXT",
       [] { ReplaceFileKeepingBackup("LETTER.TXT", "new text", "LETTER.bak"); }},
  };
  for (const Case& c : cases) {
    WriteBytes(c.target, "old");
    std::vector<std::string> calls;
    // Set after the old file is written, so that the list holds the calls of the save alone. The
    // observer refers to calls, which ends with this round of the loop, and so it is removed right
    // after the write.
    platform::SetFileCallObserver([&calls](const std::string& call) { calls.push_back(call); });
    c.write();
    platform::SetFileCallObserver(nullptr);
    const std::string into_place = " " + c.target;
    // Matches a call such as "rename x.tmp LETTER.TXT": a temporary name moved onto the target.
    // Moving the old file to LETTER.bak ends in another name and does not count. The size test
    // keeps the subtraction in compare from wrapping below zero.
    auto is_final_rename = [&](const std::string& call) {
      return call.rfind("rename ", 0) == 0 && call.size() > into_place.size() &&
             call.compare(call.size() - into_place.size(), into_place.size(), into_place) == 0 &&
             call.find(".tmp ") != std::string::npos;
    };
    const auto rename = std::find_if(calls.begin(), calls.end(), is_final_rename);
    // Has to stop the test here, as the messages below dereference rename.
    ASSERT_NE(rename, calls.end()) << c.what;
    // The search ends at the rename, so getting rename back means that no flush came before it.
    // Directories are logged with a slash at the end, as in "fsync ./", and are passed over here.
    const auto flush = std::find_if(calls.begin(), rename, [](const std::string& call) {
      return call.rfind("fsync ", 0) == 0 && call.back() != '/';
    });
    EXPECT_NE(flush, rename) << c.what << ": no flush of the new content before " << *rename;
    // Starts at the rename, because a directory flushed earlier would not put the new name on
    // disk.
    EXPECT_NE(std::find_if(rename, calls.end(), [](const std::string& call) { return call == "fsync ./"; }),
              calls.end())
        << c.what << ": the directory is not flushed after the rename";
    EXPECT_EQ(ReadBytes(c.target), c.target == "LETTER.TXT" ? "new text" : "new book") << c.what;
  }
}

TEST_F(BackupTest, TheOldFileBecomesTheBackupWithItsModeAndAnOlderBackupGoes) {
  WriteBytes("LETTER.TXT", "old\r\n");
  WriteBytes("LETTER.bak", "older");
  ASSERT_EQ(chmod("LETTER.TXT", 0640), 0);
  struct stat before {};
  ASSERT_EQ(stat("LETTER.TXT", &before), 0);

  ReplaceFileKeepingBackup("LETTER.TXT", "new", "LETTER.bak");
  EXPECT_EQ(ReadBytes("LETTER.TXT"), "new");
  EXPECT_EQ(ReadBytes("LETTER.bak"), "old\r\n");
  struct stat file {
  }, backup{};
  ASSERT_EQ(stat("LETTER.TXT", &file), 0);
  ASSERT_EQ(stat("LETTER.bak", &backup), 0);
  // The old inode went to the backup, so LETTER.TXT is a new file and has 0640 only if the save
  // carried the mode over.
  EXPECT_EQ(file.st_mode & 0777, 0640u);
  // The backup is the old file itself, not a copy.
  EXPECT_EQ(backup.st_ino, before.st_ino);
  // One link means that the backup shares its inode with no other name, so a later write to
  // LETTER.TXT cannot reach it.
  EXPECT_EQ(backup.st_nlink, 1u);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"LETTER.TXT", "LETTER.bak"}));
}

// Both files keep the spelling they have on disk. Taking the requested names literally would leave
// four entries here instead of two.
TEST_F(BackupTest, NamesAreFoundInAnyCase) {
  WriteBytes("Letter.txt", "old");
  WriteBytes("LETTER.BAK", "older");
  ReplaceFileKeepingBackup("LETTER.TXT", "new", "LETTER.bak");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"LETTER.BAK", "Letter.txt"}));
  EXPECT_EQ(ReadBytes("Letter.txt"), "new");
  EXPECT_EQ(ReadBytes("LETTER.BAK"), "old");
}

// With no README yet there is nothing to back up, and the older backup may be the last copy of a
// lost file.
TEST_F(BackupTest, ANewFileLeavesAnOlderBackupAlone) {
  WriteBytes("README.bak", "an older backup");
  ReplaceFileKeepingBackup("README", "text", "README.bak");
  EXPECT_EQ(ReadBytes("README"), "text");
  EXPECT_EQ(ReadBytes("README.bak"), "an older backup");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"README", "README.bak"}));
}

// The same name, the same name in another case and an empty name all mean no backup. The content
// is still replaced, and no second entry appears.
TEST_F(BackupTest, ABackupNameThatIsTheFileItselfSavesWithoutABackup) {
  for (const char* backup : {"NOTES.bak", "notes.BAK", ""}) {
    SCOPED_TRACE(backup);
    WriteBytes("NOTES.bak", "old");
    ReplaceFileKeepingBackup("NOTES.bak", "new", backup);
    EXPECT_EQ(ReadBytes("NOTES.bak"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"NOTES.bak"});
  }
}

// The backup name is checked before the file is touched: a.txt keeps its content, and neither a
// temporary file nor a moved original is left.
TEST_F(BackupTest, ABackupNameTakenByADirectoryStopsTheSaveBeforeAnythingChanges) {
  WriteBytes("a.txt", "old");
  ASSERT_EQ(mkdir("a.bak", 0777), 0);
  EXPECT_EQ(Error([] { ReplaceFileKeepingBackup("a.txt", "new", "a.bak"); }),
            "Cannot replace the backup file a.bak: Is a directory.");
  EXPECT_EQ(ReadBytes("a.txt"), "old");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.bak", "a.txt"}));
}

// The file behind the link is replaced, while the backup lands beside the link under the name that
// was given, not in real.
TEST_F(BackupTest, ALinkIsFollowedAndStays) {
  ASSERT_EQ(mkdir("real", 0777), 0);
  WriteBytes("real/data.txt", "old");
  ASSERT_EQ(symlink("real/data.txt", "data.txt"), 0);
  ReplaceFileKeepingBackup("data.txt", "new", "data.bak");
  struct stat st {};
  // Here lstat looks at the link itself; stat would follow it and report a regular file either
  // way.
  ASSERT_EQ(lstat("data.txt", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes("real/data.txt"), "new");
  EXPECT_EQ(ReadBytes("data.bak"), "old");
  EXPECT_EQ(Entries("real"), std::vector<std::string>{"data.txt"});
}

TEST_F(BackupTest, SomethingThatIsNoFileIsRefused) {
  ASSERT_EQ(mkdir("dir.txt", 0777), 0);
  EXPECT_EQ(Error([] { ReplaceFileKeepingBackup("dir.txt", "new", "dir.bak"); }),
            "Cannot write to file dir.txt: it is not a regular file.");
  EXPECT_EQ(Entries(), std::vector<std::string>{"dir.txt"});
}

// An ordinary user, where the rights matter: a directory that may not be
// written keeps file and backup; a read-only file is refused.
TEST_F(BackupTest, WithoutTheRightToWriteNothingChanges) {
  ASSERT_EQ(mkdir("locked", 0777), 0);
  WriteBytes("locked/a.txt", "old");
  WriteBytes("locked/a.bak", "older");
  WriteBytes("ro.txt", "read only");
  ASSERT_EQ(chmod("ro.txt", 0444), 0);
  // Anyone may write a.txt itself, so the refusal can come only from its directory. The files are
  // made first, since locked takes no new entries after the next chmod.
  ASSERT_EQ(chmod("locked/a.txt", 0666), 0);
  ASSERT_EQ(chmod("locked", 0555), 0);
  // Root passes over permission bits, so the saves run as an ordinary user. What differs from the
  // expected messages is collected in a string, and an empty one means that both refusals were
  // right.
  const std::string problem = testsupport::AsOrdinaryUser([]() -> std::string {
    std::string out;
    std::string e = Error([] { ReplaceFileKeepingBackup("locked/a.txt", "new", "locked/a.bak"); });
    if (e != "Cannot write to file locked/a.txt: Permission denied.") out += "locked: [" + e + "] ";
    e = Error([] { ReplaceFileKeepingBackup("ro.txt", "new", "ro.bak"); });
    if (e != "Cannot write to file ro.txt: Permission denied.") out += "read-only: [" + e + "] ";
    return out;
  });
  EXPECT_EQ(problem, "");
  // Gives the owner the write right back, without which the entries of locked could not be removed
  // in cleaning up.
  ASSERT_EQ(chmod("locked", 0755), 0);
  EXPECT_EQ(ReadBytes("locked/a.txt"), "old");
  EXPECT_EQ(ReadBytes("locked/a.bak"), "older");
  EXPECT_EQ(Entries("locked"), (std::vector<std::string>{"a.bak", "a.txt"}));
  EXPECT_EQ(ReadBytes("ro.txt"), "read only");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"locked", "ro.txt"}));
}

}  // namespace
