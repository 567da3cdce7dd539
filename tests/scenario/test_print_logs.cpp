// The call logs' utilities: printing (Normal and Extended, file and
// printer, copies, failures), saving a copy, deleting, and the viewer.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "calllog/logutils.h"
#include "logdata/logline.h"
#include "platform/files.h"
#include "platform/install.h"
#include "platform/printer.h"
#include "scenario/print_fixture.h"
#include "support/book_builder.h"

namespace printtest {
namespace {

// A call line of the width given, numbered, its last character a "Z" (the
// last of the job code in a Normal line).
std::string CallLine(int n, std::size_t width) {
  std::string line = "01/15/24  09:00 AM  Caller " + std::to_string(n);
  line.resize(width - 1, ' ');
  return line + "Z";
}

std::string Log(bool extended, int calls, std::size_t width) {
  std::string text = logdata::HeaderBlock("Phone Log for Book 1", extended);
  for (int i = 1; i <= calls; ++i) text += CallLine(i, width) + "\r\n";
  return text;
}

class LogUtilities : public PrintScenario {
 protected:
  void StartWithLogModes(int log_modes) {
    testsupport::BookSettings settings;
    settings.log_modes = log_modes;
    h.Dir().Write("DialLst1.Dat", testsupport::Book1File(settings));
    Start();
  }
  // File, Phone Logs Utils, then the item's letter.
  void Utils(const std::string& item) { FileMenu("U" + item); }

  // The page head as printed: an empty line, the log's first five lines
  // behind the margin, cut to the width, and an empty line.
  std::vector<std::string> Head(const std::string& log, int margin, std::size_t width) {
    std::vector<std::string> lines = PrintedLines(log);
    std::vector<std::string> head = {""};
    for (int i = 0; i < 5; ++i) head.push_back(Blanks(margin) + lines[i].substr(0, width));
    head.push_back("");
    return head;
  }
};

TEST_F(LogUtilities, ANormalLogOfThirtyCallsToAFile) {
  const std::string log = Log(false, 30, 77);
  h.Dir().Write("Telvox1.txt", log);
  StartWithLogModes(0);
  Utils("1");  // Print Log1
  PrintTo(4, "log.prn");
  EXPECT_EQ(Active(), "Phone");  // no "Ready Printer" for a file

  const std::string rule = "  " + std::string(77, '_');
  std::vector<std::string> expected = Head(log, 2, 77);
  for (int i = 1; i <= 27; ++i) {
    expected.push_back(rule);
    expected.push_back("  " + CallLine(i, 77));  // all 77 characters
  }
  expected.push_back(rule);
  expected.push_back("");
  expected.push_back(Blanks(37) + "Page 1");
  expected.push_back("<FF>");
  const std::vector<std::string> head = Head(log, 2, 77);
  expected.insert(expected.end(), head.begin(), head.end());
  for (int i = 28; i <= 30; ++i) {
    expected.push_back(rule);
    expected.push_back("  " + CallLine(i, 77));
  }
  expected.push_back(rule);
  for (int n = 6; n <= 53; ++n) expected.push_back("");
  expected.push_back("");
  expected.push_back(Blanks(37) + "Page 2");
  EXPECT_EQ(PrintedLines(h.Dir().Read("log.prn")), expected);
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), log);  // printing only reads
}

TEST_F(LogUtilities, AnExtendedLogOnAPrinterTwice) {
  const std::string log = Log(true, 20, 160);
  h.Dir().Write("Telvox1.txt", log);
  StartWithLogModes(2);  // book 1 Extended
  Utils("1");
  PrintTo(1, "", true, "2");
  EXPECT_EQ(Message(), "Ready Laser Printer");
  Answer("YesBut");                          // OK (Cancel is the default)
  ASSERT_EQ(h.Printer().Jobs().size(), 2u);  // each copy a job of its own

  const std::string rule = Blanks(6) + std::string(155, '_');
  std::vector<std::string> expected = {"\x1b&l1O\x1b(8U\x1b(s0p16h8v0s0b0T"};
  const std::vector<std::string> head = Head(log, 6, 155);
  expected.insert(expected.end(), head.begin(), head.end());
  for (int i = 1; i <= 18; ++i) {
    expected.push_back(rule);
    expected.push_back(Blanks(6) + CallLine(i, 160).substr(0, 155));
  }
  expected.push_back(rule);
  expected.push_back("");
  expected.push_back(Blanks(80) + "Page 1");
  expected.push_back("<FF>");
  expected.insert(expected.end(), head.begin(), head.end());
  for (int i = 19; i <= 20; ++i) {
    expected.push_back(rule);
    expected.push_back(Blanks(6) + CallLine(i, 160).substr(0, 155));
  }
  expected.push_back(rule);
  for (int n = 4; n <= 35; ++n) expected.push_back("");
  expected.push_back("");
  expected.push_back(Blanks(80) + "Page 2");
  expected.push_back(
      "\x1b"
      "E<no CR LF>");
  for (const auto& job : h.Printer().Jobs()) {
    EXPECT_EQ(job.port, "LPT1:");
    EXPECT_EQ(PrintedLines(job.bytes), expected);
  }

  // A Normal log on a printer asks with two blanks and ends with a new page.
  h.Printer().Clear();
  h.Dir().Write("Telvox2.txt", "Log 2\r\n");
  Utils("2");
  PrintTo(3);
  EXPECT_EQ(Message(), "Ready  Printer");
  h.Enter();  // Cancel, the default
  EXPECT_TRUE(h.Printer().Jobs().empty());
  Utils("2");
  PrintTo(3);
  Answer("YesBut");
  ASSERT_EQ(h.Printer().Jobs().size(), 1u);
  EXPECT_EQ(h.Printer().Jobs()[0].port, "LPT3");
  const std::vector<std::string> short_log = PrintedLines(h.Printer().Jobs()[0].bytes);
  // A log of fewer than six lines prints: its head is what there is.
  ASSERT_EQ(short_log.size(), 3u + 1 + 54 + 1 + 1 + 1);
  EXPECT_EQ(short_log[1], "  Log 2");
  EXPECT_EQ(short_log[3], "  " + std::string(77, '_'));
  EXPECT_EQ(short_log[59], Blanks(37) + "Page 1");
  EXPECT_EQ(short_log.back(), "<FF>");
}

TEST_F(LogUtilities, PrinterProblemsAskAndNeverEndTheProgram) {
  h.Dir().Write("Telvox1.txt", Log(false, 3, 77));
  StartWithLogModes(0);
  h.Printer().FailWrite("The printer command lp for LPT1: stopped before it took all the output.");
  Utils("1");
  PrintTo(1, "", true, "2");
  Answer("YesBut");  // Ready Printer
  const std::string problem =
      "Printer problem!\rThe printer command lp for LPT1: stopped before it took all the "
      "output.\r\rContinue?";
  ASSERT_EQ(Message(), problem);
  Answer("YesBut");  // tried again, still failing
  ASSERT_EQ(Message(), problem);
  h.Printer().FailWrite("");
  Answer("YesBut");  // now the first copy goes, then the second
  EXPECT_TRUE(h.Running());
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Printer().Jobs().size(), 2u);

  // No ends the printing.
  h.Printer().Clear();
  h.Printer().FailOpen("No printer is set up for LPT1:.");
  Utils("1");
  PrintTo(1);
  Answer("YesBut");
  ExpectMessage("Printer problem!\rNo printer is set up for LPT1:.\r\rContinue?");  // No, the default
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(h.Printer().Jobs().empty());
  EXPECT_EQ(forms::Runtime::Get().GetMousePointer(), forms::MousePointer::Default);
}

// The real printer ports of the program, TELVOX_LPT1 naming the port, for
// the length of a test.
class RealPort {
 public:
  explicit RealPort(const std::string& target) {
    platform::SetPrinter(nullptr);
    setenv("TELVOX_LPT1", target.c_str(), 1);
  }
  ~RealPort() { unsetenv("TELVOX_LPT1"); }
};

// A port that does not take the output never holds the program: a FIFO is
// refused at once, a device that takes nothing (here a pseudo-terminal
// nobody reads) gives up after 30 seconds on the program's clock, and
// meanwhile the clock goes on; the printer-problem question comes either
// way. A device that takes everything (/dev/zero) is printed to.
TEST_F(LogUtilities, APrinterPortThatTakesNothingNeverHoldsTheProgram) {
  h.Dir().Write("Telvox1.txt", Log(false, 3000, 77));
  ASSERT_EQ(mkfifo((h.Dir().Path() + "/fifo").c_str(), 0666), 0);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string pty = ptsname(master);
  struct Case {
    std::string what, port, problem;
    double wait;  // seconds the test lets pass before the question
  } cases[] = {
      {"a FIFO", h.Dir().Path() + "/fifo",
       "Cannot print on LPT1: (" + h.Dir().Path() +
           "/fifo): it is a pipe (FIFO), not a printer. Set TELVOX_LPT1 to "
           "a file, a device or |command.",
       0},
      {"a device that takes nothing", pty,
       "The printer on LPT1: (" + pty +
           ") took no output for 30 seconds: it may be off line, out of paper or not "
           "switched on.",
       31},
      {"/dev/zero", "/dev/zero", "", 0},
  };
  StartWithLogModes(0);
  for (const Case& c : cases) {
    RealPort port(c.port);
    Utils("1");
    PrintTo(1);
    Answer("YesBut");  // Ready Printer
    if (c.wait > 0) {
      ASSERT_EQ(Active(), "Phone") << c.what;
      const std::string time = h.Ctl("Phone", "TimeWindow").Caption();
      h.AdvanceSeconds(c.wait / 2);
      EXPECT_NE(h.Ctl("Phone", "TimeWindow").Caption(), time) << c.what << ": the clock stopped";
      h.AdvanceSeconds(c.wait / 2);
    }
    if (c.problem.empty()) {
      EXPECT_EQ(Active(), "Phone") << c.what << ": " << Message();
      continue;
    }
    ASSERT_EQ(Message(), "Printer problem!\r" + c.problem + "\r\rContinue?") << c.what;
    const std::string time = h.Ctl("Phone", "TimeWindow").Caption();
    h.AdvanceSeconds(2);
    EXPECT_NE(h.Ctl("Phone", "TimeWindow").Caption(), time) << c.what << ": the clock stopped";
    h.Enter();  // No
    EXPECT_EQ(Active(), "Phone") << c.what;
  }
  close(master);
  EXPECT_TRUE(h.Running());
}

// A print command at work does not stop the program: the clock goes on
// while it runs, it ends in its own time, and a request to end the program
// meanwhile is acted on (the command is stopped).
TEST_F(LogUtilities, APrintCommandAtWorkLeavesTheProgramGoing) {
  h.Dir().Write("Telvox1.txt", Log(false, 3, 77));
  const std::string dir = h.Dir().Path();
  // The command takes the output, then waits until the test opens the gate.
  h.Dir().Write("slowprinter", "#!/bin/sh\ncat > \"$1/printed\"\ncat \"$1/gate\" > /dev/null\n");
  ASSERT_EQ(chmod((dir + "/slowprinter").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir + "/gate").c_str(), 0666), 0);
  RealPort port("|" + dir + "/slowprinter " + dir);
  StartWithLogModes(0);
  for (const bool stop : {false, true}) {
    Utils("1");
    PrintTo(1);
    Answer("YesBut");  // Ready Printer
    ASSERT_EQ(Active(), "Phone");
    const std::string time = h.Ctl("Phone", "TimeWindow").Caption();
    h.AdvanceSeconds(2);
    EXPECT_NE(h.Ctl("Phone", "TimeWindow").Caption(), time) << "the clock stopped";
    if (stop) break;
    const int gate = open((dir + "/gate").c_str(), O_WRONLY);
    ASSERT_GE(gate, 0);
    close(gate);
    h.WaitOutsideDescriptorWait();
    EXPECT_EQ(Active(), "Phone") << Message();
    EXPECT_EQ(h.Dir().Read("printed"),
              calllog::LogPrintout(platform::ReadLines(dir + "/Telvox1.txt"), false, true));
  }
  h.Signal(SIGTERM);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.ExitStatus(), 143);
}

// The help files are the program's own wherever it finds them: installed
// in "../share/telvox" beside the program as well as in the working
// directory. Neither Print nor Save Log goes over them.
TEST_F(LogUtilities, TheInstalledHelpIsNeverPrintedOrSavedOver) {
  const std::string share = h.Dir().Path() + "/share/telvox";
  ASSERT_EQ(system(("mkdir -p '" + share + "'").c_str()), 0);
  const std::vector<std::string> installed = {share};
  platform::SetDataDirectories(&installed);
  for (const char* name : {"FoneHelp.hlp", "FoneRead.hlp", "FoneHlp1.hlp"})
    h.Dir().Write(std::string("share/telvox/") + name, std::string(".TOPIC:\r\n") + name + "\r\n");
  h.Dir().Write("Telvox1.txt", Log(false, 3, 77));
  StartWithLogModes(0);
  for (const std::string& target : {std::string("share/telvox/FoneHelp.hlp"), share + "/FONEREAD.HLP",
                                    std::string("share/../share/telvox/fonehlp1.hlp")}) {
    Utils("1");
    PrintTo(4, target, true);
    EXPECT_EQ(Message(), target + " is one of Telvox's own files. Please choose another name.") << target;
    h.Enter();
    ASSERT_EQ(Active(), "frmCmnDlg") << target;
    h.Esc();
    Utils("S");
    ASSERT_EQ(Active(), "MyInBoxForm");
    h.Type(target);
    h.Enter();
    ExpectMessage(target + " is one of Telvox's own files. Please choose another name.\r\rFile NOT saved");
    EXPECT_EQ(Active(), "Phone") << target;
  }
  for (const char* name : {"FoneHelp.hlp", "FoneRead.hlp", "FoneHlp1.hlp"})
    EXPECT_EQ(h.Dir().Read(std::string("share/telvox/") + name), std::string(".TOPIC:\r\n") + name + "\r\n");
  platform::SetDataDirectories(nullptr);
}

TEST_F(LogUtilities, MissingLogsAreSaidSoByEveryUtility) {
  StartWithLogModes(0);
  Utils("1");
  PrintTo(4, "log.prn");
  ExpectMessage("File Telvox1.txt does not exist.");
  EXPECT_FALSE(h.Dir().Exists("log.prn"));
  Utils("S");  // Save Log1
  ExpectMessage("File Telvox1.txt does not exist.");
  Utils("E");  // Delete Log2
  ExpectMessage("File Telvox2.txt does not exist.");
  EXPECT_EQ(Active(), "Phone");
  FileMenu("P2");  // View Phone Logs, Book2
  ExpectMessage(
      "No Log File exists for Book 2.\r\rOnly phone entries that have logging enabled will be logged.");
  EXPECT_TRUE(h.Running());
}

TEST_F(LogUtilities, SavingACopyAndDeleting) {
  const std::string log = "Title\nline without CR\r\nlast";
  h.Dir().Write("Telvox1.txt", log);
  h.Dir().Write("Lg1_0115.txt", "older copy");
  StartWithLogModes(0);
  Utils("S");
  ASSERT_EQ(Active(), "MyInBoxForm");
  EXPECT_EQ(h.Ctl("MyInBoxForm", "Text1").Text(), "Lg1_0115.txt");  // "Lg" + book + "_" + mmdd
  h.Enter();
  ASSERT_EQ(Message(), "File Lg1_0115.txt already exists.\r\rDelete it first?");
  Answer("NoBut");
  ExpectMessage("File NOT saved");
  EXPECT_EQ(h.Dir().Read("Lg1_0115.txt"), "older copy");
  Utils("S");
  h.Enter();
  Answer("YesBut");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Dir().Read("Lg1_0115.txt"), "Title\r\nline without CR\r\nlast\r\n");

  // The program's own files are refused; Cancel saves nothing.
  Utils("S");
  h.Type("dialLst1.dat");
  h.Enter();
  ExpectMessage("dialLst1.dat is one of Telvox's own files. Please choose another name.\r\rFile NOT saved");
  EXPECT_EQ(h.Dir().Read("DialLst1.Dat").size(), 618u);
  Utils("S");
  h.Esc();
  ExpectMessage("File NOT saved");

  // A write that fails may be tried again.
  ASSERT_EQ(mkdir((h.Dir().Path() + "/sub").c_str(), 0777), 0);
  h.Dir().Write("sub/copy.txt", "x");
  Utils("S");
  h.Type("sub/copy.txt");
  h.Enter();
  ASSERT_EQ(Message(), "File sub/copy.txt already exists.\r\rDelete it first?");
  ASSERT_EQ(unlink((h.Dir().Path() + "/sub/copy.txt").c_str()), 0);
  ASSERT_EQ(rmdir((h.Dir().Path() + "/sub").c_str()), 0);
  Answer("YesBut");
  const std::string message = Message();
  EXPECT_NE(message.find("sub/copy.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("\r\rOK tries again, Cancel gives up."), std::string::npos) << message;
  ASSERT_EQ(mkdir((h.Dir().Path() + "/sub").c_str(), 0777), 0);
  h.Enter();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Dir().Read("sub/copy.txt"), "Title\r\nline without CR\r\nlast\r\n");

  // Delete asks first, No being the default.
  Utils("D");
  ExpectMessage("Delete File Telvox1.txt\r\rAre you sure?");
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), log);
  Utils("D");
  Answer("YesBut");
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt"));
}

class LogViewer : public LogUtilities {
 protected:
  void ViewLog(int book) {
    FileMenu("P" + std::to_string(book));
    ASSERT_EQ(Active(), "Editform");
  }
  forms::Control& Text() { return h.Ctl("Editform", "Text1"); }
};

TEST_F(LogViewer, ViewingEditingAndSaving) {
  const std::string log = "Phone Log\r\n\r\nline one\nline two";  // as another editor left it
  h.Dir().Write("Telvox1.txt", log);
  StartWithLogModes(0);
  ViewLog(1);
  EXPECT_EQ(h.Form("Editform").Caption(), "Log1 File");
  EXPECT_EQ(Text().Text(), "Phone Log\r\n\r\nline one\r\nline two\r\n");
  h.Alt('X');  // nothing typed: no question, the file as it was
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), log);

  ViewLog(1);
  h.Type("Note: ");
  h.Alt('X');
  ASSERT_EQ(Message(), "You made changes to this file.\rDo you wish to save them?");
  h.Esc();  // stays, with the changes
  ASSERT_EQ(Active(), "Editform");
  // The close box asks too.
  const forms::Form& viewer = h.Form("Editform");
  h.Click(viewer.Left() + 2, viewer.Top());
  ASSERT_EQ(Message(), "You made changes to this file.\rDo you wish to save them?");
  h.Enter();  // Yes
  EXPECT_EQ(Active(), "Phone");
  // The text ended with a line end: none is added.
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), "Note: Phone Log\r\n\r\nline one\r\nline two\r\n");

  // No throws the changes away.
  ViewLog(1);
  h.Key(forms::kKeyDelete);
  h.Alt('X');
  Answer("NoBut");
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), "Note: Phone Log\r\n\r\nline one\r\nline two\r\n");
  EXPECT_FALSE(h.Dir().Exists("Telvox1.txt.save"));
}

// Esc closes the viewer as Exit does: at once when nothing was typed,
// else through the same question, whose Esc keeps the viewer open.
TEST_F(LogViewer, EscClosesThroughTheSaveQuestionLikeExit) {
  const std::string log = "Phone Log\r\n\r\nline one\r\n";
  h.Dir().Write("Telvox1.txt", log);
  StartWithLogModes(0);
  ViewLog(1);
  h.Esc();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), log);

  ViewLog(1);
  h.Type("x");
  h.Esc();
  ASSERT_EQ(Message(), "You made changes to this file.\rDo you wish to save them?");
  h.Esc();
  ASSERT_EQ(Active(), "Editform");
  EXPECT_EQ(Text().Text(), "x" + log);
  h.Esc();
  Answer("NoBut");
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), log);

  ViewLog(1);
  h.Type("y");
  h.Esc();
  h.Enter();  // Yes
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), "y" + log);
}

TEST_F(LogViewer, UnsavedChangesAreKeptWhenASignalEndsTheProgram) {
  const std::string log = logdata::HeaderBlock("Phone Log for Book 1", false);
  h.Dir().Write("Telvox1.txt", log);
  StartWithLogModes(0);
  ViewLog(1);
  h.Type("x");
  h.Signal(SIGHUP);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), log);
  EXPECT_EQ(h.Dir().Read("Telvox1.txt.save"), "x" + log);
}

TEST_F(LogViewer, KeptChangesAreOfferedAtTheNextOpening) {
  h.Dir().Write("Telvox2.txt", "old\r\n");
  h.Dir().Write("Telvox2.txt.save", "kept\r\n");
  StartWithLogModes(0);
  FileMenu("P2");
  EXPECT_EQ(MessageTitle(), "Log2 File");
  ASSERT_NE(Message().find("Telvox2.txt.save"), std::string::npos) << Message();
  h.Enter();  // Yes: use it
  ASSERT_EQ(Active(), "Editform");
  EXPECT_EQ(Text().Text(), "kept\r\n");
  h.Alt('X');
  h.Enter();  // save
  EXPECT_EQ(h.Dir().Read("Telvox2.txt"), "kept\r\n");
  EXPECT_FALSE(h.Dir().Exists("Telvox2.txt.save"));
}

TEST_F(LogViewer, ALogTooLongForTheWindowIsShownButNeverRewritten) {
  std::string log;
  for (int i = 0; i < 500; ++i) log += CallLine(i, 77) + "\r\n";  // 39500 bytes
  h.Dir().Write("Telvox1.txt", log);
  StartWithLogModes(0);
  FileMenu("P1");
  EXPECT_NE(Message().find("is longer than this window holds (32767 characters)"), std::string::npos)
      << Message();
  h.Enter();
  ASSERT_EQ(Active(), "Editform");
  EXPECT_EQ(Text().Text().size(), 79u * 414);  // whole lines only
  EXPECT_TRUE(Text().Locked());
  h.Type("typed");
  h.Alt('X');
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Dir().Read("Telvox1.txt"), log);
}

}  // namespace
}  // namespace printtest
