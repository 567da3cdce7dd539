// One Telvox per data directory: the lock holds for an ordinary user when
// the lock file was left by root or cannot be written, and where no lock
// can be had at all nothing writes the books (Telvox does not start,
// telvox-books does not import).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/telvox.h"
#include "bookdata/bookfile.h"
#include "booktool/cli.h"
#include "platform/instance.h"
#include "support/book_builder.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

using platform::LockProblem;

std::string Expect(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

// telvox-books with its arguments: its exit status and error output.
std::pair<int, std::string> Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = booktool::Run(args, out, err);
  return {status, err.str()};
}

// What app::RunTelvox says on its error output, and its status, for a
// start that does not get as far as the terminal.
std::string TelvoxRefuses() {
  std::string name = (std::filesystem::temp_directory_path() / "telvox-stderr-XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return "no file for the error output";
  const int saved = dup(2);
  dup2(fd, 2);
  const int status = app::RunTelvox();
  dup2(saved, 2);
  close(saved);
  std::string text(4096, '\0');
  text.resize(static_cast<std::size_t>(std::max<ssize_t>(0, pread(fd, text.data(), text.size(), 0))));
  close(fd);
  unlink(name.c_str());
  return "status " + std::to_string(status) + ": " + text;
}

class DirectoryLockTest : public platformtest::ScratchDirTest {};

// A lock file left by root (rw-r--r--): an ordinary user opens it for
// reading and locks it all the same; a second Telvox (or the import) of
// that user is kept away, and names no holder it does not know.
TEST_F(DirectoryLockTest, ALockFileLeftByRootLocksForAnOrdinaryUser) {
  WriteBytes(platform::kDirectoryLockName, "Telvox 999999\n");
  ASSERT_EQ(chmod(platform::kDirectoryLockName.c_str(), 0644), 0);
  WriteBytes(bookdata::BookFileName(2), testsupport::Book2File({{"Keep Me", "555-0001"}}));
  ASSERT_EQ(chmod(bookdata::BookFileName(2).c_str(), 0666), 0);
  WriteBytes("new.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:New\r\nTEL:1\r\nEND:VCARD\r\n");
  const std::string before = ReadBytes(bookdata::BookFileName(2));
  EXPECT_EQ(testsupport::AsOrdinaryUser([] {
              std::string why;
              LockProblem problem = LockProblem::kNone;
              auto first = platform::LockDirectory(".", "Telvox", &why, &problem);
              std::string wrong = Expect(first != nullptr, "no lock: " + why);
              auto second = platform::LockDirectory(".", "Telvox", &why, &problem);
              wrong += Expect(second == nullptr && problem == LockProblem::kHeld, "a second lock was given");
              wrong += Expect(why.find("Telvox is already running in ") == 0, "the holder reads: " + why);
              wrong += Expect(platform::DirectoryLocked(".", &why), "the directory does not read as locked");
              const auto [status, err] = Tool({"import", "--book", "2", "new.vcf"});
              wrong += Expect(status == 1 && err.find("Leave Telvox there first") != std::string::npos,
                              "the import was not refused: " + err);
              first.reset();
              wrong +=
                  Expect(platform::LockDirectory(".", "Telvox", &why) != nullptr, "the lock was not freed");
              return wrong;
            }),
            "");
  EXPECT_EQ(ReadBytes(bookdata::BookFileName(2)), before);
  EXPECT_EQ(ReadBytes(platform::kDirectoryLockName), "Telvox 999999\n");
}

struct NoLockCase {
  const char* what;
  std::function<void()> arrange;  // as root, in the scratch directory
  std::string why;                // the sentence, after "no lock can be taken in DIR"
};

// Where no lock can be had at all, nobody writes the books: Telvox does
// not start and says why, the import is refused, the export still reads.
TEST_F(DirectoryLockTest, WhereNoLockCanBeHadNothingWritesTheBooks) {
  const std::vector<NoLockCase> cases = {
      {"a directory that may not be written, without a lock file", [] {},
       ": .telvox.lock cannot be created (Permission denied)."},
      {"a lock file that may not even be read",
       [] {
         WriteBytes("ro/" + platform::kDirectoryLockName, "Telvox 1\n");
         chmod(("ro/" + platform::kDirectoryLockName).c_str(), 0600);
       },
       ": .telvox.lock cannot be opened (Permission denied)."},
      {"a FIFO in the lock file's place",
       [] { mkfifo(("ro/" + platform::kDirectoryLockName).c_str(), 0666); },
       ": .telvox.lock is not a regular file."},
  };
  for (const NoLockCase& c : cases) {
    ASSERT_EQ(mkdir("ro", 0755), 0);
    WriteBytes("ro/" + bookdata::BookFileName(2), testsupport::Book2File({{"Keep Me", "555-0001"}}));
    ASSERT_EQ(chmod(("ro/" + bookdata::BookFileName(2)).c_str(), 0666), 0);
    WriteBytes("new.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:New\r\nTEL:1\r\nEND:VCARD\r\n");
    ASSERT_EQ(chmod("new.vcf", 0644), 0);
    c.arrange();
    ASSERT_EQ(chmod("ro", 0555), 0);
    const std::string before = ReadBytes("ro/" + bookdata::BookFileName(2));
    const std::string place = dir_ + "/ro";
    EXPECT_EQ(
        testsupport::AsOrdinaryUser([&] {
          std::string why;
          LockProblem problem = LockProblem::kNone;
          std::string wrong = Expect(platform::LockDirectory("ro", "Telvox", &why, &problem) == nullptr &&
                                         problem == LockProblem::kImpossible,
                                     "a lock was given");
          wrong += Expect(why == "no lock can be taken in " + place + c.why, "the reason reads: " + why);
          const auto [status, err] = Tool({"import", "--book", "2", "--dir", "ro", "new.vcf"});
          wrong += Expect(status == 1 && err.find("Cannot import into book 2: no lock can be taken in " +
                                                  place) != std::string::npos,
                          "the import was not refused: " + err);
          wrong += Expect(Tool({"export", "--book", "2", "--dir", "ro"}).first == 0, "the export failed");
          if (chdir("ro") != 0) return wrong + "no way into ro";
          const std::string start = TelvoxRefuses();
          wrong +=
              Expect(start.find("status 1: Telvox cannot start: no lock can be taken in " + place) == 0 &&
                         start.find("a second Telvox could change the same books") != std::string::npos,
                     "Telvox started or said: " + start);
          return wrong;
        }),
        "")
        << c.what;
    EXPECT_EQ(ReadBytes("ro/" + bookdata::BookFileName(2)), before) << c.what;
    ASSERT_EQ(chmod("ro", 0755), 0);
    ASSERT_EQ(system(("rm -rf '" + dir_ + "/ro'").c_str()), 0);
  }
}

}  // namespace
