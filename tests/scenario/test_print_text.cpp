// Printing a help topic: the page-format form `Prntfmt`, the Print window
// and the bytes of `PrintText`, with the page format kept for the run.
#include "help/ezhelp.h"
#include "print/destination.h"
#include "print/printtext.h"
#include "scenario/print_fixture.h"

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

}  // namespace
}  // namespace printtest
