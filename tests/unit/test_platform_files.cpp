#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/files.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

using platform::FileError;
using platform::RecordFile;

class FilesTest : public platformtest::ScratchDirTest {};

// Every entry of a directory (the current one by default), hidden ones
// included.
std::vector<std::string> DirEntries(const std::string& dir = "") {
  auto all = platform::ListDirectory(dir, "*", false, false);
  for (auto& hidden : platform::ListDirectory(dir, ".*", false, false)) all.push_back(hidden);
  return all;
}

using testsupport::InChild;
using testsupport::LimitFileSize;

// The message of the FileError fn throws, or a note that it threw none.
std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const FileError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string Expect(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

TEST_F(FilesTest, ResolveNameFindsTheSpellingOnDisk) {
  WriteBytes("DialLst1.Dat", "x");
  ASSERT_EQ(mkdir("Sub", 0777), 0);
  WriteBytes("Sub/FoneHelp.hlp", "y");

  EXPECT_EQ(platform::ResolveName("diallst1.dat"), "DialLst1.Dat");
  EXPECT_EQ(platform::ResolveName("DIALLST1.DAT"), "DialLst1.Dat");
  EXPECT_EQ(platform::ResolveName("sub/FONEHELP.HLP"), "Sub/FoneHelp.hlp");
  EXPECT_EQ(platform::ResolveName(dir_ + "/SUB/fonehelp.hlp"), dir_ + "/Sub/FoneHelp.hlp");
  // Nothing of that name: the name as given, so a new file gets that spelling.
  EXPECT_EQ(platform::ResolveName("DialLst2.Dat"), "DialLst2.Dat");
  EXPECT_EQ(platform::ResolveName("sub/New.txt"), "Sub/New.txt");
  EXPECT_EQ(platform::ResolveName("nodir/New.txt"), "nodir/New.txt");

  // Two spellings on disk: the exact one wins.
  WriteBytes("diallst1.dat", "z");
  EXPECT_EQ(platform::ResolveName("diallst1.dat"), "diallst1.dat");
  EXPECT_EQ(platform::ResolveName("DialLst1.Dat"), "DialLst1.Dat");
}

TEST_F(FilesTest, FileExistsCountsMatchingFilesWithoutRegardToCase) {
  for (const char* name :
       {"DialLst1.Dat", "MyHelp.hlp", "mynotes.HLP", "FoneHelp.hlp", "README", ".hidden.hlp"})
    WriteBytes(name, "x");
  ASSERT_EQ(mkdir("MyDir.hlp", 0777), 0);  // directories are not files

  struct Case {
    const char* pattern;
    int count;
  } cases[] = {
      {"DialLst1.Dat", 1},
      {"diallst1.dat", 1},
      {"DialLst2.Dat", 0},
      {"DialLst?.Dat", 1},
      {"My*.hlp", 2},
      {"*.hlp", 3},
      {"*.HL?", 3},
      {"*.*", 5},
      {"README.*", 1},
      {"*", 5},
      {"?", 0},
      {"D*1.*", 1},
      {"", 0},
      {"MyDir.hlp", 0},
      {".hidden.hlp", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FileExists(c.pattern), c.count) << c.pattern;

  ASSERT_EQ(mkdir("sub", 0777), 0);
  WriteBytes("sub/Telvox1.txt", "x");
  EXPECT_EQ(platform::FileExists("sub/telvox?.TXT"), 1);
  EXPECT_EQ(platform::FileExists("nosuchdir/*.*"), 0);
}

TEST_F(FilesTest, ListDirectorySortsWithoutRegardToCaseAndSelectsKinds) {
  for (const char* name : {"b.txt", "A.TXT", "c.dat"}) WriteBytes(name, "x");
  ASSERT_EQ(mkdir("Zdir", 0777), 0);
  ASSERT_EQ(mkdir("adir", 0777), 0);

  EXPECT_EQ(platform::ListDirectory("", "*.txt", false, false), (std::vector<std::string>{"A.TXT", "b.txt"}));
  EXPECT_EQ(platform::ListDirectory(".", "*", false, true),
            (std::vector<std::string>{"A.TXT", "b.txt", "c.dat"}));
  EXPECT_EQ(platform::ListDirectory(dir_, "*", true, false), (std::vector<std::string>{"adir", "Zdir"}));
  EXPECT_TRUE(platform::IsDirectory("Zdir"));
  EXPECT_FALSE(platform::IsDirectory("b.txt"));
}

TEST_F(FilesTest, RecordsRoundTripWithLittleEndianIntegers) {
  std::string record = platform::FixedField("Smith, John", 25) + platform::FixedField("555-1234", 20);
  record.resize(309, ' ');
  platform::PutInt16(record, 299, -10);
  platform::PutInt16(record, 301, 32767);
  platform::PutInt16(record, 303, -32768);
  platform::PutInt16(record, 305, 258);
  {
    RecordFile file("DialLst1.Dat", 309);  // created
    file.Write(1, record);
    file.Write(3, "short");  // padded with zero bytes to the record length
    file.Flush();
    EXPECT_EQ(file.Length(), 3 * 309);
  }
  const std::string disk = ReadBytes("DialLst1.Dat");
  ASSERT_EQ(disk.size(), 3u * 309);
  EXPECT_EQ(disk.substr(299, 8), std::string("\xF6\xFF\xFF\x7F\x00\x80\x02\x01", 8));

  RecordFile file("diallst1.dat", 309);  // the same file, any case
  EXPECT_EQ(file.Name(), "DialLst1.Dat");
  const std::string back = file.Read(1);
  EXPECT_EQ(back, record);
  EXPECT_EQ(platform::GetInt16(back, 299), -10);
  EXPECT_EQ(platform::GetInt16(back, 301), 32767);
  EXPECT_EQ(platform::GetInt16(back, 303), -32768);
  EXPECT_EQ(platform::GetInt16(back, 305), 258);
  EXPECT_EQ(platform::RTrim(back.substr(0, 25)), "Smith, John");
  EXPECT_EQ(file.Read(2), std::string(309, '\0'));  // the gap
  EXPECT_EQ(file.Read(3), std::string("short") + std::string(304, '\0'));
  EXPECT_EQ(file.Read(9), std::string(309, '\0'));  // beyond the end
  EXPECT_EQ(platform::FileExists("*.*"), 1);
  EXPECT_THROW(file.Read(0), FileError);
}

TEST_F(FilesTest, PartialLastRecordReadsZeroPadded) {
  WriteBytes("DialJbCd.Dat", "ABCDEFGHIJKLMNOPQRS");  // one record of 14 and 5 bytes
  RecordFile file("DialJbCd.Dat", 14);
  EXPECT_EQ(file.Read(1), "ABCDEFGHIJKLMN");
  EXPECT_EQ(file.Read(2), std::string("OPQRS") + std::string(9, '\0'));
  EXPECT_EQ(file.Length(), 19);
}

TEST_F(FilesTest, RecordFileFailuresNameTheFile) {
  ASSERT_EQ(mkdir("DialLst1.Dat", 0777), 0);
  try {
    RecordFile file("DialLst1.Dat", 309);
    FAIL() << "a directory opened as a record file";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file DialLst1.Dat: Is a directory.");
  }
  try {
    RecordFile file("nodir/DialLst2.Dat", 309);
    FAIL() << "opened a file in a missing directory";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file nodir/DialLst2.Dat: No such file or directory.");
  }
}

TEST_F(FilesTest, ReadOnlyRecordFileReadsButRefusesWrites) {
  WriteBytes("DialLst1.Dat", std::string(309, 'a'));
  ASSERT_EQ(chmod("DialLst1.Dat", 0444), 0);
  EXPECT_EQ(testsupport::AsOrdinaryUser([] {
              RecordFile file("DialLst1.Dat", 309);
              std::string wrong = Expect(file.Read(1) == std::string(309, 'a'), "the record did not read");
              wrong += Expect(ErrorOf([&] { file.Write(1, "b"); }) ==
                                  "Cannot write to file DialLst1.Dat: Permission denied.",
                              "the write was not refused as it should be");
              return wrong;
            }),
            "");
  EXPECT_EQ(ReadBytes("DialLst1.Dat"), std::string(309, 'a'));
}

// A disk that fills up under a record write, made with a file-size limit
// (SIGXFSZ as the program has it: its default would end the program): the
// write fails as a full disk and the file is as it was.
TEST_F(FilesTest, RecordWriteThatFailsLeavesTheFileAsItWas) {
  const std::string before = std::string(309, 'a') + std::string(309, 'b');
  WriteBytes("DialLst1.Dat", before);
  EXPECT_EQ(InChild([] {
              LimitFileSize(700);
              RecordFile file("DialLst1.Dat", 309);
              std::string wrong;
              // Record 3 would end at 927: the part that fits is cut off again.
              wrong += Expect(ErrorOf([&] { file.Write(3, std::string(309, 'c')); }) ==
                                  "Cannot write to file DialLst1.Dat: No space left on device.",
                              "the record past the limit was not refused as a full disk");
              wrong += Expect(file.Length() == 618, "a torn record was left");
              // Record 4 starts past the limit: nothing fits.
              wrong += Expect(ErrorOf([&] { file.Write(4, "d"); }) != "(no error)", "record 4 was written");
              file.Write(2, std::string(309, 'B'));  // inside the limit all is well
              return wrong;
            }),
            "");
  EXPECT_EQ(ReadBytes("DialLst1.Dat"), std::string(309, 'a') + std::string(309, 'B'));
  // A record partly there: the bytes the failed write went over are put
  // back, and what it added is cut off again.
  WriteBytes("DialLst1.Dat", before + std::string(32, 'p'));
  EXPECT_EQ(InChild([] {
              LimitFileSize(700);
              RecordFile file("DialLst1.Dat", 309);
              return ErrorOf([&] { file.Write(3, std::string(309, 'c')); });
            }),
            "Cannot write to file DialLst1.Dat: No space left on device.");
  EXPECT_EQ(ReadBytes("DialLst1.Dat"), before + std::string(32, 'p'));
}

TEST_F(FilesTest, ReplaceFileSwapsTheContentAndKeepsThePermissions) {
  WriteBytes("FonEdit.ini", "old\r\n");
  ASSERT_EQ(chmod("FonEdit.ini", 0640), 0);
  platform::ReplaceFile("fonedit.INI", "new\r\ncontent\r\n");
  EXPECT_EQ(ReadBytes("FonEdit.ini"), "new\r\ncontent\r\n");
  struct stat st {};
  ASSERT_EQ(stat("FonEdit.ini", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"FonEdit.ini"});

  platform::ReplaceFile("DialNote.txt", "notes\r\n");  // a new file
  EXPECT_EQ(ReadBytes("DialNote.txt"), "notes\r\n");
}

TEST_F(FilesTest, ReplaceFileThatFailsLeavesTheTargetAndNoTemporaryFile) {
  // The target is a directory with a file in it: the rename must fail.
  ASSERT_EQ(mkdir("DialNote.txt", 0777), 0);
  WriteBytes("DialNote.txt/inside", "kept");
  try {
    platform::ReplaceFile("DialNote.txt", "lost?");
    FAIL() << "replaced a directory";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot write to file DialNote.txt: ", 0), 0u) << e.what();
  }
  EXPECT_TRUE(platform::IsDirectory("DialNote.txt"));
  EXPECT_EQ(ReadBytes("DialNote.txt/inside"), "kept");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"DialNote.txt"});
}

TEST_F(FilesTest, ReplaceFileWithContentInPiecesAndAProducerThatFails) {
  WriteBytes("DialLst2.Dat", "old");
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "temporary name");
    platform::ReplaceFileHooks hooks;
    hooks.no_unnamed_files = !unnamed;
    platform::SetReplaceFileHooks(&hooks);
    platform::ReplaceFileWith("DialLst2.Dat", [](const platform::ContentSink& sink) {
      sink("first, ");
      sink("");
      sink(std::string(100000, 'x'));
    });
    EXPECT_EQ(ReadBytes("DialLst2.Dat"), "first, " + std::string(100000, 'x'));
    // Failing half-way: the file as it was, nothing left behind.
    WriteBytes("DialLst2.Dat", "old");
    EXPECT_THROW(platform::ReplaceFileWith("DialLst2.Dat",
                                           [](const platform::ContentSink& sink) {
                                             sink("half");
                                             throw std::runtime_error("the book could not be read");
                                           }),
                 std::runtime_error);
    platform::SetReplaceFileHooks(nullptr);
    EXPECT_EQ(ReadBytes("DialLst2.Dat"), "old");
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"DialLst2.Dat"});
  }
}

TEST_F(FilesTest, ReplaceFileInReadOnlyDirectoryLeavesTheOriginal) {
  ASSERT_EQ(mkdir("ro", 0755), 0);
  WriteBytes("ro/FonCtrlP.ini", "original");
  ASSERT_EQ(chmod("ro/FonCtrlP.ini", 0666), 0);  // the file itself may be written
  ASSERT_EQ(chmod("ro", 0555), 0);
  EXPECT_EQ(testsupport::AsOrdinaryUser([] {
              return Expect(ErrorOf([] { platform::ReplaceFile("ro/FonCtrlP.ini", "replacement"); }) ==
                                "Cannot write to file ro/FonCtrlP.ini: Permission denied.",
                            "the file in a read-only directory was not refused");
            }),
            "");
  ASSERT_EQ(chmod("ro", 0755), 0);
  EXPECT_EQ(ReadBytes("ro/FonCtrlP.ini"), "original");
  EXPECT_EQ(DirEntries("ro"), std::vector<std::string>{"FonCtrlP.ini"});
}

// As an ordinary user, in a directory everyone may write: the file's own
// permission is what refuses, whichever way the name leads to it.
TEST_F(FilesTest, ReplaceFileRefusesAFileTheUserMayNotWrite) {
  ASSERT_EQ(mkdir("shared", 0777), 0);
  struct Case {
    const char* name;
    const char* file;  // the file the name leads to
  } cases[] = {
      {"DialNote.txt", "DialNote.txt"}, {"DialLst1.Dat", "shared/Book.Dat"},  // a link to it
  };
  ASSERT_EQ(symlink("shared/Book.Dat", "DialLst1.Dat"), 0);
  for (const Case& c : cases) {
    WriteBytes(c.file, "kept");
    // Owned by the user who is refused, so that only the mode refuses.
    if (chown(c.file, 65534, 65534) != 0) {
    }
    ASSERT_EQ(chmod(c.file, 0444), 0);
  }
  ASSERT_EQ(chmod("shared", 0777), 0);
  for (const Case& c : cases) {
    const std::string name = c.name;
    EXPECT_EQ(
        testsupport::AsOrdinaryUser([&] { return ErrorOf([&] { platform::ReplaceFile(name, "lost"); }); }),
        "Cannot write to file " + name + ": Permission denied.")
        << c.name;
    EXPECT_EQ(ReadBytes(c.file), "kept") << c.name;
  }
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"DialLst1.Dat", "DialNote.txt", "shared"}));
  EXPECT_EQ(DirEntries("shared"), std::vector<std::string>{"Book.Dat"});
}

TEST_F(FilesTest, ReplaceFileFollowsLinksAndKeepsOwnerAndMode) {
  ASSERT_EQ(mkdir("shared", 0755), 0);
  WriteBytes("shared/Book.Dat", "old book");
  ASSERT_EQ(chmod("shared/Book.Dat", 0640), 0);
  // Only the administrator may give a file away; others keep their own.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("shared/Book.Dat", 65534, 65534), 0);
  }
  ASSERT_EQ(symlink("shared/Book.Dat", "DialLst1.Dat"), 0);
  ASSERT_EQ(symlink("DialLst1.Dat", "Again.Dat"), 0);                    // a link to the link
  ASSERT_EQ(symlink((dir_ + "/shared/New.Dat").c_str(), "New.Dat"), 0);  // to nothing yet

  platform::ReplaceFile("diallst1.dat", "new book");
  platform::ReplaceFile("Again.Dat", "newer book");
  platform::ReplaceFile("New.Dat", "a new file");
  EXPECT_EQ(ReadBytes("shared/Book.Dat"), "newer book");
  EXPECT_EQ(ReadBytes("shared/New.Dat"), "a new file");
  for (const char* link : {"DialLst1.Dat", "Again.Dat", "New.Dat"}) {
    struct stat st {};
    ASSERT_EQ(lstat(link, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " is no longer a link";
  }
  struct stat st {};
  ASSERT_EQ(stat("shared/Book.Dat", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"Again.Dat", "DialLst1.Dat", "New.Dat", "shared"}));
  EXPECT_EQ(DirEntries("shared"), (std::vector<std::string>{"Book.Dat", "New.Dat"}));

  // What is not a regular file is never replaced, a device least of all.
  ASSERT_EQ(mkfifo("DialNote.txt", 0644), 0);
  ASSERT_EQ(symlink("/dev/null", "Null.Dat"), 0);
  EXPECT_EQ(ErrorOf([] { platform::ReplaceFile("DialNote.txt", "x"); }),
            "Cannot write to file DialNote.txt: it is not a regular file.");
  EXPECT_EQ(ErrorOf([] { platform::ReplaceFile("Null.Dat", "x"); }),
            "Cannot write to file Null.Dat: it is not a regular file.");
  ASSERT_EQ(lstat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(FilesTest, ReplaceFileOnAFullDiskLeavesTheOldFile) {
  WriteBytes("DialLst1.Dat", "old book");
  for (const bool unnamed : {true, false}) {
    EXPECT_EQ(InChild([unnamed] {
                platform::ReplaceFileHooks hooks;
                hooks.no_unnamed_files = !unnamed;
                platform::SetReplaceFileHooks(&hooks);
                LimitFileSize(1000);
                return ErrorOf([] { platform::ReplaceFile("DialLst1.Dat", std::string(5000, 'x')); });
              }),
              "Cannot write to file DialLst1.Dat: No space left on device.")
        << unnamed;
    EXPECT_EQ(ReadBytes("DialLst1.Dat"), "old book");
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"DialLst1.Dat"});
  }
}

// The program killed at any step of a rewrite: the old file stays whole,
// and what the killed rewrite left is gone after the next one.
TEST_F(FilesTest, ReplaceFileKilledBetweenItsStepsLeavesTheOldFile) {
  struct Case {
    bool unnamed;
    const char* step;
    bool leaves_a_file;
  } cases[] = {
      {true, "written", false},  // no name yet: nothing to leave
      {true, "linked", true},
      {false, "written", true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.step) + (c.unnamed ? " (O_TMPFILE)" : " (named)");
    WriteBytes("DialLst1.Dat", "old book");
    InChild([&c] {
      platform::ReplaceFileHooks hooks;
      hooks.no_unnamed_files = !c.unnamed;
      const std::string step = c.step;
      hooks.at_step = [step](const char* now) {
        if (step == now) raise(SIGKILL);
      };
      platform::SetReplaceFileHooks(&hooks);
      platform::ReplaceFile("DialLst1.Dat", "new book");
      return std::string();
    });
    EXPECT_EQ(ReadBytes("DialLst1.Dat"), "old book") << what;
    EXPECT_EQ(DirEntries().size(), c.leaves_a_file ? 2u : 1u) << what;
    platform::ReplaceFile("DialLst1.Dat", "next book");
    EXPECT_EQ(ReadBytes("DialLst1.Dat"), "next book") << what;
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"DialLst1.Dat"}) << what;
  }

  // At start-up a whole directory is swept: only temporary files of
  // rewrites whose process has ended go.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = "." + std::to_string(gone) + ".0.tmp";
  // Another program's rewrite still at work (a second process, alive),
  // and one of this process: neither is touched.
  const pid_t working = fork();
  if (working == 0) {
    pause();
    _exit(0);
  }
  const std::string alive = "." + std::to_string(working) + ".3.tmp";
  const std::string ours = "." + std::to_string(getpid()) + ".4.tmp";
  for (const std::string& name : {".DialNote.txt" + dead, ".DialLst2.Dat" + dead, ".DialJbCd.Dat" + alive,
                                  ".FonEdit.ini" + ours, std::string(".hidden.tmp"), "." + dead.substr(1)})
    WriteBytes(name, "x");
  EXPECT_EQ(platform::RemoveStaleTemporaryFiles(""), 2);
  kill(working, SIGKILL);
  waitpid(working, nullptr, 0);
  std::vector<std::string> left = {"DialLst1.Dat", "." + dead.substr(1), ".DialJbCd.Dat" + alive,
                                   ".FonEdit.ini" + ours, ".hidden.tmp"};
  std::sort(left.begin(), left.end());
  std::vector<std::string> entries = DirEntries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, left);
}

// Files read by size: only regular files, opened without waiting on them,
// read up to their limit and one byte more.
TEST_F(FilesTest, CappedReadsTakeRegularFilesOnly) {
  WriteBytes("Big.hlp", std::string(32768, 'h'));
  ASSERT_EQ(mkfifo("Fifo.hlp", 0644), 0);
  ASSERT_EQ(mkdir("Sub.hlp", 0755), 0);
  struct Case {
    const char* name;
    std::size_t limit;
    std::string error;  // empty: read
    std::size_t size;
  } cases[] = {
      {"Big.hlp", 32767, "", 32768},  // one byte over: the caller can tell
      {"Big.hlp", 32768, "", 32768},
      {"big.HLP", 100, "", 101},
      {"Big.hlp", static_cast<std::size_t>(-1), "", 32768},
      {"/dev/zero", 32767, "Cannot read file /dev/zero: it is not a regular file.", 0},
      {"Fifo.hlp", 32767, "Cannot read file Fifo.hlp: it is not a regular file.", 0},
      {"Sub.hlp", 32767, "Cannot read file Sub.hlp: Is a directory.", 0},
      {"None.hlp", 32767, "Cannot read file None.hlp: No such file or directory.", 0},
  };
  for (const Case& c : cases) {
    if (c.error.empty()) {
      EXPECT_EQ(platform::ReadFileCapped(c.name, c.limit), std::string(c.size, 'h')) << c.name << c.limit;
    } else {
      EXPECT_EQ(ErrorOf([&] { platform::ReadFileCapped(c.name, c.limit); }), c.error);
      // Whole-file reads and reads in pieces refuse them alike.
      EXPECT_EQ(ErrorOf([&] { platform::ReadWholeFile(c.name); }), c.error);
      EXPECT_EQ(ErrorOf([&] { platform::FileReader reader(c.name); }), c.error);
    }
  }
  // A large file is read whole.
  const std::string large(3 * 1024 * 1024 + 7, 'x');
  WriteBytes("DialLst1.Dat", large);
  EXPECT_EQ(platform::ReadWholeFile("DialLst1.Dat"), large);
  // In pieces: as many bytes as asked, fewer at the end, none past it.
  const platform::FileReader reader("dialLST1.dat");
  EXPECT_EQ(reader.Length(), static_cast<std::int64_t>(large.size()));
  std::string piece;
  reader.ReadAt(0, 4096, &piece);
  EXPECT_EQ(piece, large.substr(0, 4096));
  reader.ReadAt(static_cast<std::int64_t>(large.size()) - 3, 4096, &piece);
  EXPECT_EQ(piece, "xxx");
  reader.ReadAt(static_cast<std::int64_t>(large.size()) + 10, 4096, &piece);
  EXPECT_EQ(piece, "");
}

TEST_F(FilesTest, ReadLinesSplitsAtEveryKindOfLineEnd) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\r\n\r\ntwo", {"one", "", "two"}},
      {"one\r\n\r\n", {"one", ""}},
      {"\r\n", {""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {std::string("\xB3 box\x00 x\r\n", 10), {std::string("\xB3 box\x00 x", 8)}},
  };
  for (const Case& c : cases) {
    WriteBytes("Telvox1.txt", c.bytes);
    EXPECT_EQ(platform::ReadLines("telvox1.txt"), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(FilesTest, AppendRenameDeleteAndTheirErrors) {
  platform::AppendToFile("Telvox1.txt", "first\r\n");
  platform::AppendToFile("TELVOX1.TXT", "second\r\n");
  EXPECT_EQ(platform::ReadWholeFile("Telvox1.txt"), "first\r\nsecond\r\n");
  EXPECT_EQ(platform::FileLength("telvox1.txt"), 15);
  EXPECT_EQ(platform::FileLength("Telvox2.txt"), std::nullopt);

  WriteBytes("Telvox2.txt", "other");
  try {
    platform::RenameFile("Telvox1.txt", "telvox2.txt");
    FAIL() << "rename replaced another file";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(),
                 "Cannot rename file Telvox1.txt to telvox2.txt: a file named telvox2.txt already exists.");
  }
  EXPECT_EQ(ReadBytes("Telvox2.txt"), "other");

  platform::RenameFile("telvox1.txt", "Saved.log");
  EXPECT_EQ(ReadBytes("Saved.log"), "first\r\nsecond\r\n");
  platform::RenameFile("saved.log", "SAVED.LOG");  // only the case changes
  EXPECT_EQ(platform::ListDirectory("", "*.log", false, false), std::vector<std::string>{"SAVED.LOG"});

  platform::DeleteFile("telvox2.TXT");
  EXPECT_EQ(platform::FileExists("Telvox2.txt"), 0);
  try {
    platform::DeleteFile("Telvox2.txt");
    FAIL() << "deleted a missing file";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot delete file Telvox2.txt: No such file or directory.");
  }
  try {
    platform::ReadWholeFile("FoneHelp.hlp");
    FAIL() << "read a missing file";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot read file FoneHelp.hlp: No such file or directory.");
  }
}

// A disk that fills up half-way through an append, made with a file-size
// limit (SIGXFSZ as the program has it): the append fails and the file
// keeps its old length.
TEST_F(FilesTest, AppendThatFailsHalfWayLeavesNoTail) {
  WriteBytes("Telvox1.txt", std::string(100, 'a'));
  EXPECT_EQ(InChild([] {
              if (!LimitFileSize(150)) return std::string("no file size limit");
              const std::string error =
                  ErrorOf([] { platform::AppendToFile("Telvox1.txt", std::string(100, 'b')); });
              return Expect(error == "Cannot write to file Telvox1.txt: No space left on device.",
                            "the append was not refused as a full disk: " + error);
            }),
            "");
  EXPECT_EQ(ReadBytes("Telvox1.txt"), std::string(100, 'a'));
}

TEST_F(FilesTest, ChangeDirectoryFollowsAnyCaseAndExplainsFailures) {
  ASSERT_EQ(mkdir("Logs", 0777), 0);
  std::string error;
  ASSERT_TRUE(platform::ChangeDirectory("LOGS", &error)) << error;
  EXPECT_EQ(platform::CurrentDirectory(), dir_ + "/Logs");
  EXPECT_FALSE(platform::ChangeDirectory("missing", &error));
  EXPECT_EQ(error, "Cannot change to the directory missing: No such file or directory.");
}

TEST(FixedFieldTest, CutsAndPads) {
  EXPECT_EQ(platform::FixedField("abc", 5), "abc  ");
  EXPECT_EQ(platform::FixedField("abcdef", 4), "abcd");
  EXPECT_EQ(platform::RTrim("ab c  "), "ab c");
  EXPECT_EQ(platform::RTrim("   "), "");
  EXPECT_EQ(platform::GetInt16("\x01", 0), 1);  // a missing high byte reads as zero
}

}  // namespace
