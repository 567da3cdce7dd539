// File > Print Addr Book: the bytes of a printed book on a file and on a
// printer, and what happens when the book is empty or the output fails.
#include "bookdata/bookfile.h"
#include "books/namelist.h"
#include "platform/files.h"
#include "scenario/print_fixture.h"

namespace printtest {
namespace {

const std::string kStars = Blanks(8) + std::string(60, '*');

std::vector<std::string> TitleBlock(int book) {
  return {"", "", "", Blanks(33) + "Address Book " + std::to_string(book), "", ""};
}

std::string F(const std::string& text, int width) { return platform::FixedField(text, width); }

std::vector<std::string> Block(const Card& c) {
  const std::string in = Blanks(8);
  return {kStars,
          in + "Name:              " + F(c.name, 25),
          in + "Company:           " + F(c.company, 35),
          in + "Street:            " + F(c.street, 25),
          in + "City, State, Zip:  " + c.city + ", " + c.state + " " + F(c.zip, 10),
          in + "Country:           " + F(c.country, 20),
          in + "Phone:             " + F(c.number, 20) + "   Fax:  " + F(c.fax, 20),
          in + "CompuServe:        " + F(c.cserve, 12),
          in + "Special:           " + F(c.special, 50),
          in + "Remarks:           " + F(c.remarks, 40)};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

class PrintBooks : public PrintScenario {
 protected:
  const Card adams{"Adams", "555-0001", "Adams & Co", "1 Main St", "Oslo",  "OS",
                   "0150",  "Norway",   "555-0009",   "71234,567", ":note", "Tilde=2"};
  const Card brown1{"Brown, Ann", "111"};
  const Card brown2{"Brown, Ann", "222", "", "", "Bergen"};
  const Card clark{"Clark", "333"};
  const Card escape{"Esc\x1b[2Jape", "444"};
  const Card fox{"Fox", "555"};
  const Card green{"Green", "666"};

  void StartWithSevenEntries() {
    // In the file in another order than the names'.
    h.Dir().Write("DialLst1.Dat", BookOf(1, {green, brown1, adams, fox, brown2, escape, clark}));
    h.Dir().Write("DialLst2.Dat", BookOf(2, {Card{"Zed", "999"}}));
    Start();
  }
  void PrintBookMenu(int book) { FileMenu("B" + std::to_string(book)); }

  // The book of seven in name order; equal names each once, a control byte
  // printed as a blank.
  std::vector<std::string> SevenEntries(bool to_printer) {
    const Card clean_escape = [this] {
      Card c = escape;
      c.name = "Esc [2Jape";
      return c;
    }();
    std::vector<std::string> lines = TitleBlock(1);
    for (const Card* c : {&adams, &brown1, &brown2, &clark, &clean_escape}) Append(lines, Block(*c));
    lines.push_back(kStars);
    lines.push_back("<FF>");
    Append(lines, TitleBlock(1));
    Append(lines, Block(fox));
    Append(lines, Block(green));
    lines.push_back(kStars);
    if (to_printer) lines.push_back("<FF>");
    return lines;
  }

  void ExpectBookLetGo() {
    EXPECT_EQ(h.Session().book.OpenNumber(), 0);
    EXPECT_FALSE(books::NameList(h.Session()).Loaded());
    EXPECT_EQ(forms::Runtime::Get().GetMousePointer(), forms::MousePointer::Default);
  }
};

TEST_F(PrintBooks, SevenEntriesToAFileInTheOrderOfTheirNames) {
  h.Dir().Write("book1.txt", "an older printout\r\n");
  StartWithSevenEntries();
  // The main window shows an entry picked from book 2: its list is not the
  // one printed, and the main window lets go of it.
  h.F10();
  h.Type("2");
  ASSERT_EQ(Active(), "NameList");
  h.Key(forms::kKeyHome);
  h.Enter();
  ASSERT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "Zed");

  PrintBookMenu(1);
  PrintTo(4, "book1.txt", true);
  EXPECT_EQ(Active(), "Phone");  // no "Ready Printer" for a file
  EXPECT_EQ(PrintedLines(h.Dir().Read("book1.txt")), SevenEntries(false));
  EXPECT_EQ(h.Ctl("Phone", "NameDisplay").Text(), "");
  EXPECT_EQ(h.Ctl("Phone", "NumberDisplay").Text(), "");
  EXPECT_FALSE(h.Ctl("Phone", "PrevNameBut").Visible());
  ExpectBookLetGo();

  // Append adds the next print to the file.
  PrintBookMenu(2);
  PrintTo(4, "book1.txt", false);
  std::vector<std::string> both = SevenEntries(false);
  Append(both, TitleBlock(2));
  Append(both, Block(Card{"Zed", "999"}));
  both.push_back(kStars);
  EXPECT_EQ(PrintedLines(h.Dir().Read("book1.txt")), both);
}

TEST_F(PrintBooks, OnAPrinterAfterReadyPrinter) {
  StartWithSevenEntries();
  PrintBookMenu(1);
  PrintTo(1, "", true, "3");  // the copies are not used: a book prints once
  EXPECT_EQ(Message(), "Ready Printer");
  h.Esc();  // Cancel: nothing printed, the book let go all the same
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(h.Printer().OpenCount(), 0);
  ExpectBookLetGo();

  PrintBookMenu(1);
  PrintTo(1, "", true, "3");
  ExpectMessage("Ready Printer");
  ASSERT_EQ(h.Printer().Jobs().size(), 1u);
  EXPECT_EQ(h.Printer().Jobs()[0].port, "LPT1:");
  EXPECT_EQ(PrintedLines(h.Printer().Jobs()[0].bytes), SevenEntries(true));
  ExpectBookLetGo();

  // A printer that cannot be reached: the question with the system's word;
  // OK tries again, Cancel gives up.
  h.Printer().Clear();
  h.Printer().FailOpen("No printer is set up for LPT2:.");
  PrintBookMenu(1);
  PrintTo(2);
  ExpectMessage("Ready Printer");
  ExpectMessage("Printer Problem\r\rNo printer is set up for LPT2:.");  // OK: once more
  EXPECT_EQ(Message(), "Printer Problem\r\rNo printer is set up for LPT2:.");
  h.Esc();
  EXPECT_EQ(Active(), "Phone");
  EXPECT_TRUE(h.Printer().Jobs().empty());
  ExpectBookLetGo();
}

TEST_F(PrintBooks, AFileThatFailsAndAnEmptyBook) {
  StartWithSevenEntries();
  h.Printer().FailFile("Cannot write to file book.txt: No space left on device.");
  PrintBookMenu(1);
  PrintTo(4, "book.txt");
  EXPECT_EQ(Message(), "Problem writing to disk\r\rCannot write to file book.txt: No space left on device.");
  h.Printer().FailFile("");
  h.Enter();  // OK: tried again
  EXPECT_EQ(Active(), "Phone");
  EXPECT_EQ(PrintedLines(h.Dir().Read("book.txt")), SevenEntries(false));
  EXPECT_EQ(h.Printer().FileWrites(), 1);

  // A book without entries: the message, and no file.
  h.Dir().Write("DialLst2.Dat", "");
  PrintBookMenu(2);
  PrintTo(4, "empty.txt");
  ExpectMessage("There are no records in this file.\r\rSelect <File> and <Add Name> from menu.");
  EXPECT_FALSE(h.Dir().Exists("empty.txt"));
  ExpectBookLetGo();
}

}  // namespace
}  // namespace printtest
