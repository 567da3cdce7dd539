// Printing a help topic: the page-format form `Prntfmt`, the Print window
// and the bytes of `PrintText`, with the page format kept for the run.
#include "help/ezhelp.h"
#include "platform/printer.h"
#include "print/destination.h"
#include "print/printtext.h"
#include "scenario/print_fixture.h"
#include "support/scoped_env.h"

namespace printtest {
namespace {

class PrintTextScenario : public PrintScenario {
 protected:
  // Help, Overview: the help window on its first topic; then its Print.
  void PrintFromHelp() {
    h.Alt('H');
    h.Type("O");
    ASSERT_EQ(Active(), "EZHelp");
    h.Alt('P');
    if (forms::Runtime::Get().MenuOpen()) h.Enter();
  }
  forms::Control& Fmt(const std::string& control) { return h.Ctl("Prntfmt", control); }
  void SetBox(const std::string& control, const std::string& text) {
    h.ClickControl("Prntfmt", control);
    Fmt(control).SetSelStart(0);
    Fmt(control).SetSelLength(static_cast<int>(Fmt(control).Text().size()));
    h.Type(text);
  }
  std::string TopicText() { return h.Ctl("EZHelp", "Text1").Text(); }
};

TEST_F(PrintTextScenario, AHelpTopicPrintedToAFileUnderTheConfirmedPageFormat) {
  h.Dir().Write("topic.prn", "older print\r\n");
  Start();
  PrintFromHelp();
  ASSERT_EQ(Active(), "Prntfmt");
  forms::Form& fmt = h.Form("Prntfmt");
  EXPECT_EQ(fmt.Caption(), "Page Format");
  EXPECT_EQ(Fmt("Title").Text(), "Overview");
  EXPECT_EQ(Fmt("ChrPerLine").Text(), " 72");
  EXPECT_EQ(Fmt("LnPerPage").Text(), " 60");
  EXPECT_EQ(Fmt("LnMargin").Text(), " 5");
  EXPECT_EQ(fmt.Left(), (80 - fmt.Width()) / 2);
  EXPECT_EQ(fmt.Top(), (25 - fmt.Height() + 1) / 2);

  // Values that cannot make a page are refused and the form stays.
  SetBox("ChrPerLine", "0");
  h.Enter();
  EXPECT_EQ(MessageTitle(), "Page Format");
  ExpectMessage("Chars per line must be a number from 1 to 500.");
  ASSERT_EQ(Active(), "Prntfmt");
  EXPECT_TRUE(Fmt("ChrPerLine").HasFocus());
  h.Type("40");
  SetBox("LnPerPage", "3");
  h.Enter();
  ExpectMessage("Lines per page must be a number from 5 to 500 (a page title takes 4 lines).");
  EXPECT_TRUE(Fmt("LnPerPage").HasFocus());
  h.Type("20.5");  // rounds to 20
  SetBox("LnMargin", "2");
  SetBox("Title", "Printed Help");
  h.Enter();
  ASSERT_EQ(Active(), "frmCmnDlg");
  const std::string text = TopicText();
  PrintTo(4, "topic.prn", true, "2");
  EXPECT_EQ(Active(), "EZHelp");
  EXPECT_TRUE(h.Ctl("EZHelp", "Text1").HasFocus());
  EXPECT_EQ(h.Dir().Read("topic.prn"), print::TextPrintout("Printed Help", text, {40, 20, 2}, 2));
  const std::vector<std::string> lines = PrintedLines(h.Dir().Read("topic.prn"));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], Blanks(16) + "Printed Help");
  EXPECT_EQ(lines[4].substr(0, 2 + 9), "  Overview:");
  EXPECT_EQ(lines[23], Blanks(19) + "page  1");  // 4 + 17 lines, then the foot
  // The confirmed page format is the program's for the rest of the run; the
  // title was for this print only.
  EXPECT_EQ(print::GetPageFormat(h.Session()), (print::PageFormat{40, 20, 2}));
  h.Alt('P');
  if (forms::Runtime::Get().MenuOpen()) h.Enter();
  EXPECT_EQ(Fmt("ChrPerLine").Text(), " 40");
  EXPECT_EQ(Fmt("Title").Text(), "Overview");
  h.Esc();  // Cancel: back to the help window, nothing printed
  EXPECT_EQ(Active(), "EZHelp");
  EXPECT_EQ(h.Printer().OpenCount(), 0);
}

TEST_F(PrintTextScenario, HelpInsideHelpAndAPrinterThatFails) {
  Start();
  PrintFromHelp();
  ASSERT_EQ(Active(), "Prntfmt");
  h.Alt('H');
  ExpectMessage(help::kHelpInHelpMessage);
  ASSERT_EQ(Active(), "Prntfmt");
  EXPECT_TRUE(Fmt("OkBut").HasFocus());
  h.Enter();
  ASSERT_EQ(Active(), "frmCmnDlg");
  h.Printer().FailOpen("No printer is set up for LPT1:.");
  PrintTo(1);
  EXPECT_EQ(MessageTitle(), "");
  ExpectMessage("No printer is set up for LPT1:.\r\rCan't print current file.");
  EXPECT_EQ(Active(), "EZHelp");
  EXPECT_EQ(forms::Runtime::Get().GetMousePointer(), forms::MousePointer::Default);

  // To a working printer the same text goes out as one job.
  h.Printer().FailOpen("");
  h.Alt('P');
  if (forms::Runtime::Get().MenuOpen()) h.Enter();
  h.Enter();
  PrintTo(1);
  ASSERT_EQ(h.Printer().Jobs().size(), 1u);
  EXPECT_EQ(h.Printer().Jobs()[0].port, "LPT1:");
  EXPECT_EQ(h.Printer().Jobs()[0].bytes, print::TextPrintout("Overview", TopicText(), {72, 60, 5}, 1));
}

// The system's printer on LPT1: a printer command that is not there is
// said in one sentence after the port's name.
TEST_F(PrintTextScenario, APrinterCommandThatIsNotThereIsSaidAfterThePortsName) {
  const testsupport::ScopedEnv lpt1("TELVOX_LPT1", "|no-such-printer-program -x");
  platform::SetPrinter(nullptr);
  Start();
  PrintFromHelp();
  ASSERT_EQ(Active(), "Prntfmt");
  h.Enter();
  PrintTo(1);
  ExpectMessage(
      "Cannot print on LPT1: The program no-such-printer-program was not found.\r\rCan't print current "
      "file.");
  EXPECT_EQ(Active(), "EZHelp");
}

// The editor's Print of a file "t.txt" (its name the page title) under a
// page format of 30 characters, 8 lines and a margin of 2, to LPT1; the
// printed bytes as lines.
class PrintFromEditor : public PrintTextScenario {
 protected:
  std::vector<std::string> Printed(const std::string& text) {
    h.Printer().Clear();
    h.Dir().Write("t.txt", text);
    h.Dir().Write("FonEdit.ini", "1\r\n\"t.txt\"\r\n\"" + h.Dir().Path() + "\"\r\n30,8,2\r\n");
    if (!h.Running()) Start();
    h.Alt('E');
    EXPECT_EQ(Active(), "frmSDINotePad");
    h.Alt('F');
    h.Type("1");
    EXPECT_EQ(h.Ctl("frmSDINotePad", "txtEdit", 0).Text(), text);
    h.Alt('F');
    h.Type("p");
    EXPECT_EQ(Active(), "Prntfmt");
    h.Enter();
    PrintTo(1);
    h.Alt('F');
    h.Type("x");
    EXPECT_EQ(Active(), "Phone");
    const std::vector<testsupport::FakePrinter::Job> jobs = h.Printer().Jobs();
    return jobs.size() == 1 ? PrintedLines(jobs[0].bytes) : std::vector<std::string>{"no job"};
  }
  // The pages of a printout: the title block, the text lines behind the
  // margin, empty lines up to the foot's height (5 text lines a page) and
  // the foot, and the form feed that ends the page.
  static std::vector<std::string> Pages(const std::vector<std::vector<std::string>>& pages) {
    std::vector<std::string> out;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      for (const std::string& l : {std::string(), Blanks(14) + "t.txt", std::string(), std::string()})
        out.push_back(l);
      for (const std::string& l : pages[p]) out.push_back(Blanks(2) + l);
      for (std::size_t n = pages[p].size(); n < 5; ++n) out.push_back("");
      for (const std::string& l :
           {std::string(), std::string(), Blanks(14) + "page  " + std::to_string(p + 1)})
        out.push_back(l);
      out.push_back("<FF>");
    }
    return out;
  }
};

// Tabs stand for blanks up to the next multiple of eight columns of their
// line; the other control bytes still print as blanks.
TEST_F(PrintFromEditor, TabsReachTheNextMultipleOfEightColumns) {
  struct Case {
    const char* line;
    std::string printed;
  } cases[] = {
      {"\tx", Blanks(8) + "x"},           {"ab\tx", "ab" + Blanks(6) + "x"},
      {"abcdefg\tx", "abcdefg x"},        {"abcdefgh\tx", "abcdefgh" + Blanks(8) + "x"},
      {"a\t\tb", "a" + Blanks(15) + "b"}, {"\t\t\tend", Blanks(24) + "end"},
      {"a\001b\033c\177", "a b c "},
  };
  std::string text;
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    text += std::string(c.line) + "\r\n";
    lines.push_back(c.printed);
  }
  // Each line counts its columns from its own start.
  text += "x\ty";
  lines.push_back("x" + Blanks(7) + "y");
  EXPECT_EQ(Printed(text),
            Pages({{lines[0], lines[1], lines[2], lines[3], lines[4]}, {lines[5], lines[6], lines[7]}}));
}

// A form feed in the text starts a new page, the page before it ending
// with its foot as a full page does; a page that has no line yet is not
// ended again, and the last page ends as always.
TEST_F(PrintFromEditor, AFormFeedStartsANewPage) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> pages;
  } cases[] = {
      {"in the middle of a page", "a\r\nb\r\n\fc\r\nd", {{"a", "b"}, {"c", "d"}}},
      {"inside a line", "a\fb", {{"a"}, {"b"}}},
      {"on a line of its own", "a\r\n\f\r\nb", {{"a"}, {"b"}}},
      {"at the top of the first page", "\fa\r\nb", {{"a", "b"}}},
      {"at the top of a page after a full one",
       "1\r\n2\r\n3\r\n4\r\n5\r\n\f6",
       {{"1", "2", "3", "4", "5"}, {"6"}}},
      {"at the end of a full page", "1\r\n2\r\n3\r\n4\r\n5\f6", {{"1", "2", "3", "4", "5"}, {"6"}}},
      {"twice", "a\f\fb", {{"a"}, {"b"}}},
      {"at the end of the text", "a\r\nb\f", {{"a", "b"}}},
      {"at the end, on its own line", "a\r\nb\r\n\f\r\n", {{"a", "b"}}},
      {"between three pages", "a\fb\fc", {{"a"}, {"b"}, {"c"}}},
      {"after a wrapped line",
       "aaaa bbbb cccc dddd eeee ffff gggg\fz",
       {{"aaaa bbbb cccc dddd eeee ffff ", "gggg"}, {"z"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Printed(c.text), Pages(c.pages));
  }
}

}  // namespace
}  // namespace printtest
