#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/files.h"
#include "unit/platform_fixture.h"

namespace {

using platform::FileError;
using platform::RecordFile;

class FilesTest : public platformtest::ScratchDirTest {};

// Every entry of the current directory, hidden ones included.
std::vector<std::string> DirEntries() {
  auto all = platform::ListDirectory("", "*", false, false);
  for (auto& hidden : platform::ListDirectory("", ".*", false, false)) all.push_back(hidden);
  return all;
}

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
  if (geteuid() == 0) GTEST_SKIP() << "root may write to any file";
  WriteBytes("DialLst1.Dat", std::string(309, 'a'));
  ASSERT_EQ(chmod("DialLst1.Dat", 0444), 0);
  RecordFile file("DialLst1.Dat", 309);
  EXPECT_EQ(file.Read(1), std::string(309, 'a'));
  try {
    file.Write(1, "b");
    FAIL() << "wrote to a read-only file";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot write to file DialLst1.Dat: Permission denied.");
  }
  EXPECT_EQ(ReadBytes("DialLst1.Dat"), std::string(309, 'a'));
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

TEST_F(FilesTest, ReplaceFileInReadOnlyDirectoryLeavesTheOriginal) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write to any directory";
  WriteBytes("FonCtrlP.ini", "original");
  ASSERT_EQ(chmod(".", 0555), 0);
  EXPECT_THROW(platform::ReplaceFile("FonCtrlP.ini", "replacement"), FileError);
  ASSERT_EQ(chmod(".", 0755), 0);
  EXPECT_EQ(ReadBytes("FonCtrlP.ini"), "original");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"FonCtrlP.ini"});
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
// limit: the append fails and the file keeps its old length.
TEST_F(FilesTest, AppendThatFailsHalfWayLeavesNoTail) {
  WriteBytes("Telvox1.txt", std::string(100, 'a'));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 150;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    platform::AppendToFile("Telvox1.txt", std::string(100, 'b'));
  } catch (const FileError& e) {
    threw = true;
    EXPECT_NE(std::string(e.what()).find("Cannot write to file Telvox1.txt"), std::string::npos);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(threw);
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
