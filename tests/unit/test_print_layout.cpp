// The printed text layout, the copies rule and the files that printing and
// saving refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/session.h"
#include "platform/install.h"
#include "platform/printer.h"
#include "print/cmndlg.h"
#include "platform/ownfiles.h"
#include "print/destination.h"
#include "print/printtext.h"
#include "support/unprivileged.h"
#include "unit/platform_fixture.h"

namespace {

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The printout as lines, a form feed as a line "<FF>" of its own.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x0c') {
      EXPECT_TRUE(line.empty()) << "a form feed inside a line";
      lines.push_back("<FF>");
    } else if (bytes.compare(i, 2, "\r\n") == 0) {
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line += bytes[i];
    }
  }
  EXPECT_TRUE(line.empty()) << "the printout ends inside a line";
  return lines;
}

// The text lines of a printout without title blocks, feet and fill: what
// stands behind the margin.
std::vector<std::string> Body(const std::string& text, int chars_per_line,
                              platform::TextEncoding encoding = platform::TextEncoding::CodePage) {
  print::PageFormat format{chars_per_line, 500, 3};
  std::vector<std::string> lines = Lines(print::TextPrintout("", text, format, 1, encoding));
  // 500 + 1 lines, then the foot (2 empty lines and the page line) and <FF>.
  EXPECT_EQ(lines.size(), 505u);
  std::vector<std::string> body;
  for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    EXPECT_EQ(lines[i].substr(0, 3), "   ");
    body.push_back(lines[i].substr(3));
  }
  return body;
}

TEST(PrintTextLayout, LinesAndWordWrap) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Body("ab\r\nc", 72), (V{"ab", "c"}));
  EXPECT_EQ(Body("aaaa bbbb cccc", 10), (V{"aaaa bbbb ", "cccc"}));
  // A line that fits exactly is not wrapped, its line end is not a line.
  EXPECT_EQ(Body("aaaa bbbbb\r\ncc\r\n", 10), (V{"aaaa bbbbb", "cc"}));
  // A word longer than the line is broken at the width; the rest wraps on.
  EXPECT_EQ(Body("abcdefghijklmnop qr st", 10), (V{"abcdefghij", "klmnop qr ", "st"}));
  // LF-only and CR-only line ends; a tab reaches the next multiple of
  // eight columns, other control bytes print as blanks; a form feed at
  // the end starts no page.
  EXPECT_EQ(Body("one\ntwo\rthree\x1b[2J\tx\x0c", 72), (V{"one", "two", "three [2J       x"}));

  // A UTF-8 text counts characters and is never cut inside one.
  const auto utf8 = platform::TextEncoding::Utf8;
  EXPECT_EQ(Body("Gr\u00FC\u00DFe aus M\u00FCnchen", 10, utf8), (V{"Gr\u00FC\u00DFe aus ", "M\u00FCnchen"}));
  EXPECT_EQ(Body("\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", 4, utf8),
            (V{"\u00E9\u00E9\u00E9\u00E9", "\u00E9\u00E9"}));
  EXPECT_EQ(Body("\u00E4\tx", 72, utf8), (V{"\u00E4       x"}));

  // Empty lines are lines: they count, and they come out empty.
  print::PageFormat format{72, 5, 0};
  EXPECT_EQ(Lines(print::TextPrintout("", "a\r\n\r\n\nb", format, 1)),
            (V{"a", "", "", "b", "", "", "", "", Blanks(33) + "page  1", "<FF>"}));
}

TEST(PrintTextLayout, PagesKeepTheirFeetLevel) {
  // With a title and 60 lines per page: the title block, 57 text lines and
  // the foot; the last page filled so that its foot stands as high.
  print::PageFormat format{72, 60, 5};
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
  const std::vector<std::string> lines = Lines(print::TextPrintout("Help Topic", text, format, 2));
  const std::vector<std::string> title = {"", Blanks(36) + "Help Topic", "", ""};
  const auto foot = [](int page) {
    return std::vector<std::string>{"", "", Blanks(38) + "page  " + std::to_string(page)};
  };
  std::vector<std::string> copy = title;
  for (int i = 1; i <= 57; ++i) copy.push_back(Blanks(5) + "line " + std::to_string(i));
  for (const std::string& l : foot(1)) copy.push_back(l);
  copy.push_back("<FF>");
  copy.insert(copy.end(), title.begin(), title.end());
  for (int i = 58; i <= 60; ++i) copy.push_back(Blanks(5) + "line " + std::to_string(i));
  for (int i = 0; i < 54; ++i) copy.push_back("");
  for (const std::string& l : foot(2)) copy.push_back(l);
  copy.push_back("<FF>");
  std::vector<std::string> expected = copy;
  expected.insert(expected.end(), copy.begin(), copy.end());  // two copies, each from page 1
  EXPECT_EQ(lines, expected);

  // Without a title a page holds lines per page + 1 text lines.
  const std::vector<std::string> plain = Lines(print::TextPrintout("", "1\r\n2\r\n3\r\n4", {10, 2, 0}, 1));
  EXPECT_EQ(plain, (std::vector<std::string>{"1", "2", "3", "", "", Blanks(2) + "page  1", "<FF>", "4", "",
                                             "", "", "", Blanks(2) + "page  2", "<FF>"}));
}

TEST(PrintTextLayout, PageFormatsThatCannotMakeAPage) {
  EXPECT_EQ(print::PageFormatProblem({72, 60, 5}, true), "");
  EXPECT_EQ(print::PageFormatProblem({1, 1, 0}, false), "");
  EXPECT_EQ(print::PageFormatProblem({0, 60, 5}, false), "Chars per line must be a number from 1 to 500.");
  EXPECT_EQ(print::PageFormatProblem({501, 60, 5}, false), "Chars per line must be a number from 1 to 500.");
  EXPECT_EQ(print::PageFormatProblem({72, 0, 5}, false), "Lines per page must be a number from 1 to 500.");
  EXPECT_EQ(print::PageFormatProblem({72, 4, 5}, true),
            "Lines per page must be a number from 5 to 500 (a page title takes 4 lines).");
  EXPECT_EQ(print::PageFormatProblem({72, 60, -1}, false), "The margin must be a number from 0 to 500.");
  // A run's page format: 72, 60, 5 until values that make a page are set.
  common::Session session;
  EXPECT_FALSE(print::SetPageFormat(session, {0, 60, 5}));
  EXPECT_EQ(print::GetPageFormat(session), (print::PageFormat{72, 60, 5}));
  EXPECT_TRUE(print::SetPageFormat(session, {80, 66, 0}));
  EXPECT_EQ(print::GetPageFormat(session), (print::PageFormat{80, 66, 0}));
}

TEST(PrintCopies, TheCopiesBoxRules) {
  struct Case {
    const char* text;
    int copies;
  };
  for (const Case& c :
       {Case{"1", 1}, Case{" 3", 3}, Case{"", 1}, Case{"0", 1}, Case{"abc", 1}, Case{"-4", 1},
        Case{"250", 99}, Case{"99", 99}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"2.6", 3}, Case{"0.6", 1}})
    EXPECT_EQ(print::CopiesFromText(c.text), c.copies) << c.text;
}

class PrintTargets : public platformtest::ScratchDirTest {};

TEST_F(PrintTargets, TheProgramsOwnFilesAndWhatIsNoFileAreRefused) {
  WriteBytes("DialLst1.Dat", "book");
  WriteBytes("notes.txt", "mine");
  ASSERT_EQ(mkdir("sub", 0777), 0);
  ASSERT_EQ(symlink("../DialLst1.Dat", "sub/link.prn"), 0);

  EXPECT_EQ(print::RefusedTarget("out.prn", true), "");
  EXPECT_EQ(print::RefusedTarget("notes.txt", false), "");
  EXPECT_EQ(print::RefusedTarget("sub/new.txt", true), "");
  // Whatever the case or the path, and for files that do not exist yet.
  for (const std::string& name : std::vector<std::string>{
           "DialLst1.Dat", "diallst1.dat", "./DIALLST1.DAT", dir_ + "/DialLst1.Dat", "sub/../DialLst2.Dat",
           "Telvox1.txt", "dialjbcd.dat", "FonEdit.ini", "sub/link.prn"})
    EXPECT_EQ(print::RefusedTarget(name, true),
              name + " is one of Telvox's own files. Please choose another name.");
  // Every file the program uses, and the help also where the program finds
  // its installed one.
  ASSERT_EQ(mkdir("share", 0777), 0);
  WriteBytes("share/FoneRead.hlp", "installed");
  const std::vector<std::string> installed = {dir_ + "/share"};
  platform::SetDataDirectories(&installed);
  std::vector<std::string> own = platform::ProgramDataFiles();
  for (const char* help : {"share/FoneRead.hlp", "share/FONEHELP.HLP", "share/../share/fonehlp1.hlp"})
    own.push_back(help);
  for (const std::string& name : own)
    for (const bool replace : {true, false})
      EXPECT_EQ(print::RefusedTarget(name, replace),
                name + " is one of Telvox's own files. Please choose another name.");
  platform::SetDataDirectories(nullptr);
  // Elsewhere the same names are ordinary files.
  EXPECT_EQ(print::RefusedTarget("sub/DialLst2.Dat", true), "");
  EXPECT_EQ(print::RefusedTarget("sub/FoneHelp.hlp", true), "");

  EXPECT_EQ(print::RefusedTarget("", true), "Please give the name of a file.");
  EXPECT_EQ(print::RefusedTarget("nodir/out.txt", true), "The directory nodir does not exist.");
  EXPECT_EQ(print::RefusedTarget("sub", true), "sub is a directory, not a file.");
  EXPECT_EQ(print::RefusedTarget("/dev/null", false), "/dev/null is not a regular file.");
  ASSERT_EQ(mkfifo("pipe", 0666), 0);
  EXPECT_EQ(print::RefusedTarget("pipe", false), "pipe is not a regular file.");
  EXPECT_THROW(platform::WritePrintFile("pipe", "x", false), std::runtime_error);  // and nothing blocks
}

TEST_F(PrintTargets, FilesTheUserMayNotWriteAreRefusedAndKept) {
  ASSERT_EQ(mkdir("locked", 0777), 0);
  WriteBytes("locked/old.txt", "old");
  ASSERT_EQ(chmod("locked/old.txt", 0666), 0);
  ASSERT_EQ(chmod("locked", 0555), 0);
  WriteBytes("readonly.txt", "kept");
  ASSERT_EQ(chmod("readonly.txt", 0444), 0);
  const std::string result = testsupport::AsOrdinaryUser([] {
    std::string problems;
    const auto expect = [&problems](const std::string& got, const std::string& want) {
      if (got != want) problems += "got \"" + got + "\", want \"" + want + "\"; ";
    };
    expect(print::RefusedTarget("locked/new.txt", false), "Cannot write in locked: Permission denied.");
    // Replacing needs the directory (a temporary file beside it); adding
    // to a file that may be written does not.
    expect(print::RefusedTarget("locked/old.txt", true), "Cannot write in locked: Permission denied.");
    expect(print::RefusedTarget("locked/old.txt", false), "");
    expect(print::RefusedTarget("readonly.txt", false), "Cannot write to readonly.txt: Permission denied.");
    try {
      platform::WritePrintFile("locked/old.txt", "new", true);
      problems += "a replace in a locked directory was reported as done; ";
    } catch (const std::runtime_error&) {
    }
    return problems;
  });
  EXPECT_EQ(result, "");
  EXPECT_EQ(ReadBytes("locked/old.txt"), "old");
  EXPECT_EQ(ReadBytes("readonly.txt"), "kept");
  ASSERT_EQ(chmod("locked", 0755), 0);
}

TEST_F(PrintTargets, DestinationKindIsExplicitAndReplaceWaitsForTheFirstDocument) {
  print::Destination destination;
  destination.SetFile("LPT1.txt", true);
  EXPECT_FALSE(destination.IsPrinter());
  EXPECT_EQ(destination.Name(), "LPT1.txt");
  WriteBytes("LPT1.txt", "old content\r\n");
  print::PrinterOutput printer;
  printer.Print("first");
  printer.NewPage();
  printer.EndDoc(destination);
  printer.Print("second");
  printer.EndDoc(destination);
  EXPECT_EQ(ReadBytes("LPT1.txt"), "first\r\n\x0csecond\r\n");

  destination.SetPort(3);
  EXPECT_TRUE(destination.IsPrinter());
  EXPECT_EQ(destination.Name(), "LPT3");
  destination.SetPort(2);
  EXPECT_EQ(destination.Name(), "LPT2:");
  // A new run prints to LPT1: until the Print window says otherwise.
  common::Session session;
  EXPECT_EQ(print::PrinterDestination(session).Name(), "LPT1:");
}

}  // namespace
