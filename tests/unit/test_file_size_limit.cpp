// Every writer of the program under a file-size limit (RLIMIT_FSIZE, set in
// a forked child; SIGXFSZ keeps the handling the program gives it): the
// write is refused as on a full disk, the old content stays whole, no
// temporary file is left, and nothing ends the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "booktool/cli.h"
#include "platform/backup.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/printer.h"
#include "support/book_builder.h"
#include "support/case_name.h"
#include "support/harness.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

const std::string kOld(50, 'o');
const std::string kNew(300, 'n');  // past the limit
constexpr rlim_t kLimit = 100;

// What a writer said when it failed: the message of what it threw, or
// the error output of telvox-books and its status.
using Writer = std::function<std::string()>;

std::string Thrown(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(written)";
}

std::string Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = booktool::Run(args, out, err);
  return "status " + std::to_string(status) + ": " + err.str();
}

struct WriterCase {
  const char* what;
  std::string file;  // holds kOld before, and after
  Writer write;
  std::string said;
};

class EveryWriter : public platformtest::ScratchDirTest, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(EveryWriter, AFileSizeLimitIsAFullDiskAndKeepsTheOldContent) {
  const WriterCase& c = GetParam();
  WriteBytes(bookdata::BookFileName(2), testsupport::Book2File({{"Keep Me", "555-0001"}}));
  if (c.file != bookdata::BookFileName(2)) WriteBytes(c.file, kOld);
  WriteBytes("card.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + kNew + "\r\nTEL:1\r\nEND:VCARD\r\n");
  const std::string before = ReadBytes(c.file);
  const std::string said = testsupport::InChild([&] {
    if (!testsupport::LimitFileSize(kLimit)) return std::string("no file size limit");
    return c.write();
  });
  // The tool names its books with the data directory's path.
  std::string expected = c.said;
  if (const std::size_t at = expected.find("@DIR@"); at != std::string::npos) expected.replace(at, 5, dir_);
  EXPECT_EQ(said, expected);
  EXPECT_EQ(ReadBytes(c.file), before);
  for (const std::string& entry : platform::ListDirectory("", ".*", false, false))
    EXPECT_EQ(entry.find(".tmp"), std::string::npos) << "left behind: " << entry;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, EveryWriter,
    ::testing::Values(
        WriterCase{"a whole-file rewrite (books, notes, job codes)", "DialNote.txt",
                   [] { return Thrown([] { platform::ReplaceFile("DialNote.txt", kNew); }); },
                   "Cannot write to file DialNote.txt: No space left on device."},
        WriterCase{"the editor's save over a file, keeping a backup", "LETTER.TXT",
                   [] {
                     return Thrown(
                         [] { platform::ReplaceFileKeepingBackup("LETTER.TXT", kNew, "LETTER.bak"); });
                   },
                   "Cannot write to file LETTER.TXT: No space left on device."},
        WriterCase{"the call log's append", "Telvox1.txt",
                   [] { return Thrown([] { platform::AppendToFile("Telvox1.txt", kNew); }); },
                   "Cannot write to file Telvox1.txt: No space left on device."},
        WriterCase{"a record write", "DialJbCd.Dat",
                   [] {
                     return Thrown([] {
                       platform::RecordFile file("DialJbCd.Dat", 14);
                       file.Write(8, std::string(14, 'x'));
                     });
                   },
                   "Cannot write to file DialJbCd.Dat: No space left on device."},
        WriterCase{"printing into a file with Append", "out.prn",
                   [] { return Thrown([] { platform::WritePrintFile("out.prn", kNew, false); }); },
                   "Cannot print to the file out.prn: No space left on device."},
        WriterCase{"printing into a file with Replace", "out.prn",
                   [] { return Thrown([] { platform::WritePrintFile("out.prn", kNew, true); }); },
                   "Cannot write to file out.prn: No space left on device."},
        WriterCase{"a printer port that is a file", "lpt1.prn",
                   [] {
                     setenv("TELVOX_LPT1", "lpt1.prn", 1);
                     return Thrown([] {
                       auto job = platform::GetPrinter().Open("LPT1:");
                       job->Write(kNew);
                       job->Finish();
                     });
                   },
                   "Cannot print on LPT1: (lpt1.prn): No space left on device."},
        // The identity file is written first, then the book: the first
        // refused leaves both as they were.
        WriterCase{"telvox-books import (the book rewritten)", "DialLst2.Dat",
                   [] {
                     return Tool({"import", "--book", "2", "card.vcf"});
                   },
                   "status 1: telvox-books: Cannot write to file @DIR@/DialLst2.uid: No space left on device.\n"},
        WriterCase{"telvox-books export into a file", "book.vcf",
                   [] {
                     return Tool({"export", "--book", "2", "-o", "book.vcf"});
                   },
                   "status 1: telvox-books: Cannot write to file book.vcf: No space left on device.\n"}),
    testsupport::ByWhat());

// The lock file's text does not fit at all: the lock holds all the same.
TEST(EveryWriterLock, TheLockFileUnderAFileSizeLimitOfNothing) {
  testsupport::TempDir dir;
  EXPECT_EQ(testsupport::InChild([] {
              if (!testsupport::LimitFileSize(0)) return std::string("no file size limit");
              std::string why;
              auto lock = platform::LockDirectory(".", "Telvox", &why);
              if (!lock) return "no lock: " + why;
              return platform::LockDirectory(".", "Telvox", &why) ? std::string("a second lock")
                                                                  : std::string();
            }),
            "");
}

}  // namespace
