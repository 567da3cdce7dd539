#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <stdexcept>

#include "platform/files.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

class PrinterTest : public platformtest::ScratchDirTest {
 protected:
  // Includes the zero byte, so a target that treated the job as a C string would lose everything
  // from the first byte on.
  static std::string AllBytes() {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    return all;
  }

  // Gives the message as a value, so a test can compare it whole; a port that does open yields
  // "(opened)" and fails the comparison with a readable text.
  static std::string OpenError(const std::string& port) {
    try {
      platform::GetPrinter().Open(port);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "(opened)";
  }

  // An executable shell script in the scratch directory.
  void Script(const std::string& name, const std::string& body) {
    WriteBytes(name, "#!/bin/sh\n" + body);
    // A failed assertion here returns from this helper only; the calling test goes on.
    ASSERT_EQ(chmod(name.c_str(), 0755), 0);
  }
};

TEST_F(PrinterTest, FileTargetGetsTheBytesAppended) {
  const std::string out = dir_ + "/lpt1.prn";
  WriteBytes(out, "before\r\n");
  Env("TELVOX_LPT1", out.c_str());
  auto job = platform::GetPrinter().Open("LPT1:");
  job->Write("\x1b&l1O");
  job->Write(AllBytes());
  job->Finish();
  // The same port without its colon and in lower case. A second job must add to the first one's
  // output, not replace it.
  auto second = platform::GetPrinter().Open("lpt1");
  second->Write("\x0c");
  second->Finish();
  EXPECT_EQ(ReadBytes(out), "before\r\n\x1b&l1O" + AllBytes() + "\x0c");
}

TEST_F(PrinterTest, CommandTargetGetsTheBytesOnItsInputWithoutAShell) {
  const std::string out = dir_ + "/piped.prn";
  // Split at blanks into an argument vector: the ";" reaches dd as part of
  // its file name instead of starting a second command.
  const std::string target = "|dd of=" + out + ";touch  status=none";
  Env("TELVOX_LPT2", target.c_str());
  auto job = platform::GetPrinter().Open("LPT2:");
  job->Write(AllBytes());
  job->Write(std::string(200000, 'x'));  // more than a pipe holds at once
  // The output file is read right after this, so Finish must not return before the command has
  // ended.
  job->Finish();
  EXPECT_EQ(ReadBytes(out + ";touch"), AllBytes() + std::string(200000, 'x'));
  EXPECT_EQ(platform::FileExists("status=none"), 0);  // what "touch" would have made
  // A shell would have ended dd's argument at the semicolon and created this file, without
  // ";touch" in its name.
  EXPECT_EQ(platform::FileExists(out.substr(out.rfind('/') + 1)), 0);
}

TEST_F(PrinterTest, CommandThatFailsIsReported) {
  Env("TELVOX_LPT1", "|false");
  // The program exists, so opening succeeds; its exit status of 1 can only come out when the job
  // is finished.
  auto job = platform::GetPrinter().Open("LPT1:");
  try {
    job->Finish();
    FAIL() << "a failing printer command counted as printed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The printer command false for LPT1: failed with exit status 1.");
  }

  // A command that stops reading: the program gets an error, not SIGPIPE.
  Script("short-reader", "head -c 10 >/dev/null\necho 'paper jam' >&2\nexit 2\n");
  const std::string target = "|" + dir_ + "/short-reader";
  Env("TELVOX_LPT1", target.c_str());
  auto reader = platform::GetPrinter().Open("LPT1:");
  // The script takes 10 bytes of a megabyte and exits. Depending on timing, either the write or
  // the finish meets the failure, so both stand inside the check.
  EXPECT_THROW(
      {
        reader->Write(std::string(1 << 20, 'x'));
        reader->Finish();
      },
      std::runtime_error);

  // This one reads its whole input before failing, so the write succeeds and the finish reports.
  // What the command wrote to its error output follows the status, and the sentence still ends in
  // a single full stop.
  Script("jammed", "cat >/dev/null\necho 'paper jam.' >&2\nexit 3\n");
  const std::string jammed = "|" + dir_ + "/jammed";
  Env("TELVOX_LPT3", jammed.c_str());
  auto third = platform::GetPrinter().Open("LPT3:");
  third->Write("text\r\n");
  try {
    third->Finish();
    FAIL() << "a failing printer command counted as printed";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "The printer command " + dir_ + "/jammed for LPT3: failed with exit status 3: paper jam.");
  }

  // A program that cannot be found is reported at the opening, before any output is accepted.
  Env("TELVOX_LPT1", "|no-such-printer-program");
  EXPECT_EQ(OpenError("LPT1:"), "Cannot print on LPT1: The program no-such-printer-program was not found.");
  Env("TELVOX_LPT1", "|   ");
  EXPECT_EQ(OpenError("LPT1:"), "The printer command in TELVOX_LPT1 for LPT1: is empty.");
}

TEST_F(PrinterTest, WithoutATargetTheSpoolerGetsTheJob) {
  ASSERT_EQ(mkdir("bin", 0777), 0);
  // The script names /bin/cat in full because PATH is about to hold nothing but this directory.
  Script("bin/lp",
         "echo \"$@\" > " + dir_ + "/lp.args\n/bin/cat > " + dir_ + "/lp.data\necho 'request id is lp-1'\n");
  const std::string path = dir_ + "/bin";
  Env("PATH", path.c_str());
  Env("TELVOX_LPT1", nullptr);
  auto job = platform::GetPrinter().Open("LPT1:");
  job->Write("page\r\n\x0c");
  job->Finish();
  // The option asks the spooler to pass the bytes on unfiltered, so printer control codes survive.
  EXPECT_EQ(ReadBytes("lp.args"), "-o raw\n");
  EXPECT_EQ(ReadBytes("lp.data"), "page\r\n\x0c");
}

TEST_F(PrinterTest, NoPrinterAtAll) {
  ASSERT_EQ(mkdir("empty", 0777), 0);
  const std::string path = dir_ + "/empty";
  // With an empty directory as the whole PATH no lp can be found, which leaves a port without a
  // target nowhere to print.
  Env("PATH", path.c_str());
  // An empty value counts as no target: the message is the same as for LPT2: below.
  Env("TELVOX_LPT3", "");
  EXPECT_EQ(OpenError("LPT3:"),
            "No printer is set up for LPT3:. Set TELVOX_LPT3 to a file, a device or |command.");
  Env("TELVOX_LPT2", nullptr);
  EXPECT_EQ(OpenError("lpt2"),
            "No printer is set up for LPT2:. Set TELVOX_LPT2 to a file, a device or |command.");
  EXPECT_EQ(OpenError("LPT4:"), "LPT4: is not a printer port (LPT1: to LPT3:).");
  Env("TELVOX_LPT1", (dir_ + "/nodir/out.prn").c_str());
  EXPECT_EQ(OpenError("LPT1:"),
            "Cannot print on LPT1: (" + dir_ + "/nodir/out.prn): No such file or directory.");
}

TEST_F(PrinterTest, PrintingIntoAFileReplacesOrAppendsAndNeverLeavesHalfAPrintout) {
  WriteBytes("out.prn", "old\r\n");
  // The last argument chooses between adding to the file (false) and replacing it (true).
  platform::WritePrintFile("OUT.PRN", "one\r\n", false);  // found whatever its case
  EXPECT_EQ(ReadBytes("out.prn"), "old\r\none\r\n");
  platform::WritePrintFile("out.prn", "two\r\n\x0c", true);
  EXPECT_EQ(ReadBytes("out.prn"), "two\r\n\x0c");
  platform::WritePrintFile("new.prn", AllBytes(), false);
  EXPECT_EQ(ReadBytes("new.prn"), AllBytes());
  ASSERT_EQ(mkdir("dir.prn", 0777), 0);
  EXPECT_THROW(platform::WritePrintFile("dir.prn", "x", true), std::runtime_error);
  EXPECT_THROW(platform::WritePrintFile("nodir/x.prn", "x", false), std::runtime_error);

  // A file that cannot grow (here a file size limit, SIGXFSZ as the
  // program has it) keeps what it had, whether added to or replaced.
  ASSERT_EQ(chmod("out.prn", 0666), 0);
  const std::string result = testsupport::AsOrdinaryUser([] {
    // The file holds 6 bytes. Adding 100 would make 106 and replacing makes 100, so both cases
    // pass the limit of 64.
    if (!testsupport::LimitFileSize(64)) return std::string("no file size limit");
    std::string problems;
    for (const bool replace : {false, true}) {
      try {
        platform::WritePrintFile("out.prn", std::string(100, 'x'), replace);
        problems += "a printout that did not fit was reported as written; ";
      } catch (const std::runtime_error&) {
      }
    }
    return problems;
  });
  EXPECT_EQ(result, "");
  EXPECT_EQ(ReadBytes("out.prn"), "two\r\n\x0c");
}

class ProcessTest : public platformtest::ScratchDirTest {};

TEST_F(ProcessTest, RunsProgramsAndTheShellWithArgumentVectors) {
  auto& processes = platform::GetProcesses();
  std::string error;
  EXPECT_EQ(processes.Run({"sh", "-c", "exit 3"}, &error), 3);
  // The whole text is one argument and becomes one file name; a shell would have split it at the
  // blanks and the semicolon.
  EXPECT_EQ(processes.Run({"touch", "a file; rm -rf x"}, &error), 0);
  EXPECT_EQ(platform::FileExists("a file; rm -rf x"), 1);

  // -1 means that the program never ran. An exit status is 0 to 255, so the two cannot be
  // confused.
  EXPECT_EQ(processes.Run({"no-such-program-here"}, &error), -1);
  EXPECT_EQ(error, "The program no-such-program-here was not found.");

  WriteBytes("myshell", "#!/bin/sh\ntouch shell-ran\nexit 4\n");
  ASSERT_EQ(chmod("myshell", 0755), 0);
  Env("SHELL", (dir_ + "/myshell").c_str());
  EXPECT_EQ(processes.RunShell(&error), 4);
  EXPECT_EQ(platform::FileExists("shell-ran"), 1);

  // The scratch directory is now the only place searched, which is why even sh is not found below.
  Env("PATH", dir_.c_str());
  EXPECT_EQ(processes.FindOnPath("myshell"), dir_ + "/myshell");
  EXPECT_EQ(processes.FindOnPath("shell-ran"), "");  // not executable
  EXPECT_EQ(processes.FindOnPath("sh"), "");
}

}  // namespace
