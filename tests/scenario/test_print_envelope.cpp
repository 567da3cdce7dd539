// The view form's Env button: the bytes of an envelope with and without a
// return address, a return address picked from the other book, and the
// ways out.
#include <cstdio>

#include "bookdata/bookfile.h"
#include "books/envelope.h"
#include "platform/files.h"
#include "print/cmndlg.h"
#include "scenario/print_fixture.h"

namespace printtest {
namespace {

const std::string kSetUp = "\x1b&l1O\x1b(8U\x1b(s0p10h12v0s3b3T";

std::string F(const std::string& text, int width) { return platform::FixedField(text, width); }

class Envelopes : public PrintScenario {
 protected:
  // File, View Addr Book, the book; the entry at a list position.
  void View(int book, int position) {
    FileMenu("V" + std::to_string(book));
    ASSERT_EQ(Active(), "NameList");
    h.Key(forms::kKeyHome);
    for (int i = 0; i < position; ++i) h.Key(forms::kKeyDown);
    h.Enter();
    ASSERT_EQ(Active(), "ViewName");
  }
  std::string Shown() { return h.Ctl("ViewName", "NameInTxt").Text(); }
  // Env, and OK at the printer instructions.
  void Envelope() {
    h.ClickControl("ViewName", "EnvBut");
    ASSERT_EQ(
        Message(),
        "1.  Turn on LaserJet printer\r2.  Insert envelope in center of tray\r3.  Configure for face up "
        "printing");
    h.Enter();
  }
  std::string ReturnQuestion(const std::string& name) {
    return "Return Address Name is:\r\r" + name + "\r\rIs this OK?";
  }
  void PrintToFile(const std::string& name) {
    InProgram([this] { print::ShowPrint(h.Session(), 1); });
    PrintTo(4, name);
  }
};

TEST_F(Envelopes, WithoutAReturnAddressEveryReturnLineIsBlank) {
  h.Dir().Write("DialLst1.Dat",
                BookOf(1, {Card{"Smith,John", "555-1234", "", "12 Elm St", "Springfield", "IL", "62701"}}));
  Start();
  PrintToFile("env.prn");
  View(1, 0);
  Envelope();
  ExpectMessage(ReturnQuestion(Blanks(25)));  // Yes: the blank one
  EXPECT_EQ(Active(), "ViewName");
  EXPECT_EQ(Shown(), "Smith,John");
  std::vector<std::string> expected = {kSetUp};
  for (int i = 0; i < 12; ++i) expected.push_back("");
  // Name, street, the city line's separating blanks and the country.
  expected.push_back(Blanks(17 + 25));
  expected.push_back(Blanks(17 + 25));
  expected.push_back(Blanks(17 + 1 + 2 + 10));
  expected.push_back(Blanks(17 + 20));
  for (int i = 0; i < 6; ++i) expected.push_back("");
  expected.push_back(Blanks(56) + "John Smith");
  expected.push_back(Blanks(56) + F("12 Elm St", 25));
  expected.push_back(Blanks(56) + "Springfield IL  " + F("62701", 10));
  expected.push_back(Blanks(56 + 20));
  expected.push_back("<FF>");
  EXPECT_EQ(PrintedLines(h.Dir().Read("env.prn")), expected);

  // Escape at the question cancels: nothing more is printed.
  Envelope();
  ASSERT_EQ(Message(), ReturnQuestion(Blanks(25)));
  h.Esc();
  EXPECT_EQ(Active(), "ViewName");
  EXPECT_EQ(PrintedLines(h.Dir().Read("env.prn")), expected);
  EXPECT_EQ(h.Session().book.OpenNumber(), 1);
}

TEST_F(Envelopes, TheStoredReturnAddressOnAPrinterAndAPrinterProblem) {
  const Card office{"Acme Office", "555-0000", "Acme Ltd", "1 Works Rd", "Leeds", "", "LS1", "UK"};
  const Card client{"Miller", "555-7777", "Miller GmbH", "Hauptstr. 5", "Bonn", "NRW", "53111", "Germany"};
  h.Dir().Write("DialLst1.Dat", BookOf(1, {client, office}, 1 + 4 * 4));
  Start();
  View(1, 1);  // Miller
  Envelope();
  ExpectMessage(ReturnQuestion("Acme Office" + Blanks(14)));
  ASSERT_EQ(h.Printer().Jobs().size(), 1u);  // one job, to "LPT1:"
  EXPECT_EQ(h.Printer().Jobs()[0].port, "LPT1:");
  const std::vector<std::string> lines = PrintedLines(h.Printer().Jobs()[0].bytes);
  ASSERT_EQ(lines.size(), 1u + 12 + 5 + 6 + 5 + 1);
  // The return address has the company above the name, the recipient
  // below; a name without a comma keeps its trailing blanks.
  EXPECT_EQ(lines[13], Blanks(17) + F("Acme Ltd", 35));
  EXPECT_EQ(lines[14], Blanks(17) + F("Acme Office", 25));
  EXPECT_EQ(lines[16], Blanks(17) + "Leeds   " + F("LS1", 10));
  EXPECT_EQ(lines[17], Blanks(17) + F("UK", 20));
  EXPECT_EQ(lines[24], Blanks(56) + F("Miller", 25));
  EXPECT_EQ(lines[25], Blanks(56) + F("Miller GmbH", 35));
  EXPECT_EQ(lines[27], Blanks(56) + "Bonn NRW  " + F("53111", 10));
  EXPECT_EQ(lines.back(), "<FF>");

  // A printer that fails: the question with the system's word; No (the
  // default) gives up, Yes tries again.
  h.Printer().Clear();
  h.Printer().FailOpen("The printer command lp for LPT1: failed with exit status 1.");
  Envelope();
  h.Enter();  // the return address is OK
  const std::string problem =
      "   Printer problem!\rThe printer command lp for LPT1: failed with exit status 1.\r\r      Continue?";
  ExpectMessage(problem);
  EXPECT_EQ(Active(), "ViewName");
  EXPECT_TRUE(h.Printer().Jobs().empty());
  Envelope();
  h.Enter();
  ASSERT_EQ(Message(), problem);
  h.Printer().FailOpen("");
  Answer("YesBut");
  EXPECT_EQ(h.Printer().Jobs().size(), 1u);
  EXPECT_EQ(Shown(), "Miller");
}

TEST_F(Envelopes, AReturnAddressFromTheOtherBookIsStoredAndBrowsingGoesOn) {
  h.Dir().Write("DialLst1.Dat", BookOf(1, {Card{"Able", "1"}, Card{"Baker", "2"}}));
  h.Dir().Write("DialLst2.Dat", BookOf(2, {Card{"Home", "3", "", "5 Home Rd"}, Card{"Other", "4"}}));
  Start();
  PrintToFile("env.prn");
  View(1, 0);
  Envelope();
  ASSERT_EQ(Message(), ReturnQuestion(Blanks(25)));
  Answer("NoBut");
  ASSERT_EQ(Message(), "You must now select a Name\rfrom either book 1 or book 2.\r\rSelect from book 1?");
  Answer("NoBut");  // book 2
  ASSERT_EQ(Active(), "ReturnNameList");
  EXPECT_EQ(h.Form("ReturnNameList").Caption(), "Book2");
  h.Key(forms::kKeyHome);
  h.Enter();  // Home
  EXPECT_EQ(Active(), "ViewName");
  const std::vector<std::string> lines = PrintedLines(h.Dir().Read("env.prn"));
  ASSERT_GT(lines.size(), 14u);
  EXPECT_EQ(lines[13], Blanks(17) + F("Home", 25));
  EXPECT_EQ(lines[14], Blanks(17) + F("5 Home Rd", 25));

  // The view form still pages through book 1, and Done keeps the choice.
  h.ClickControl("ViewName", "NextBut");
  EXPECT_EQ(Shown(), "Baker");
  h.ClickControl("ViewName", "DoneBut");
  EXPECT_EQ(Active(), "Phone");
  const bookdata::Record settings(h.Dir().Read("DialLst1.Dat").substr(0, bookdata::kRecordLength));
  EXPECT_EQ(settings.GetInt(bookdata::kReturnAddressOffset), 2 + 4 * 1);
  EXPECT_EQ(h.Session().book.OpenNumber(), 0);

  // The next envelope proposes it.
  View(1, 1);
  Envelope();
  EXPECT_EQ(Message(), ReturnQuestion(F("Home", 25)));
  h.Esc();
}

TEST_F(Envelopes, AReturnAddressTheSettingsCannotHoldIsRefused) {
  // Book + 4 x record must fit a 16-bit field: record 8192 does not.
  std::vector<Card> many;
  for (int i = 1; i <= books::kMaxReturnRecord + 1; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%05d", i);
    many.push_back(Card{name, "1"});
  }
  h.Dir().Write("DialLst1.Dat", BookOf(1, {Card{"Able", "1"}}));
  h.Dir().Write("DialLst2.Dat", BookOf(2, many));
  Start();
  View(1, 0);
  Envelope();
  Answer("NoBut");
  Answer("NoBut");  // book 2
  ASSERT_EQ(Active(), "ReturnNameList");
  h.Key(forms::kKeyEnd);
  h.Enter();
  ExpectMessage(
      "This entry cannot be kept as the return address:\rits record number 8192 is higher than 8191.");
  EXPECT_EQ(Active(), "ViewName");
  EXPECT_EQ(Shown(), "Able");
  EXPECT_TRUE(h.Printer().Jobs().empty());
  h.ClickControl("ViewName", "DoneBut");
  const bookdata::Record settings(h.Dir().Read("DialLst1.Dat").substr(0, bookdata::kRecordLength));
  EXPECT_EQ(settings.GetInt(bookdata::kReturnAddressOffset), 0);
}

TEST(EnvelopeName, NamesStoredLastNameFirstTurnRound) {
  struct Case {
    std::string stored, printed;
  };
  for (const Case& c : {Case{"Smith, John", "John Smith"}, Case{"Smith,John", "John Smith"},
                        Case{"Miller", F("Miller", 25)}, Case{"Smith,", "Smith"}}) {
    bookdata::Record rec;
    rec.Set(bookdata::kName, c.stored);
    EXPECT_EQ(books::FormatEnvelopeName(rec), c.printed) << c.stored;
  }
}

}  // namespace
}  // namespace printtest
