// `PrintBook`: an address book on paper, in the picker's name order.
#include "books/printbook.h"

#include <exception>

#include "books/namelist.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "platform/files.h"
#include "platform/text.h"
#include "print/cmndlg.h"
#include "print/destination.h"

namespace books {

namespace {

using bookdata::Record;

const std::string kIndent(8, ' ');
const std::string kSeparator = kIndent + std::string(60, '*');

// A field label padded to the 19 columns every label takes.
std::string Label(const std::string& label) { return platform::FixedField(label, 19); }

void TitleBlock(print::PrinterOutput& out, const std::string& title) {
  // Centres the title on 80 columns: "Address Book 1" has 14 characters, so (80 - 14) / 2 = 33
  // blanks. An odd length gives a half, which goes to the even neighbour, 32.5 to 32.
  const int indent = print::RoundHalfEven((80 - static_cast<int>(title.size())) / 2.0);
  out.Print();
  out.Print();
  out.Print();
  out.Print(std::string(static_cast<std::size_t>(indent), ' ') + title);
  out.Print();
  out.Print();
}

void EntryBlock(print::PrinterOutput& out, const Record& rec) {
  // The filter runs over the finished line, so the field contents pass through it whichever field
  // they come from.
  const auto line = [&out](const std::string& text) { out.Print(kIndent + print::PrintableText(text)); };
  out.Print(kSeparator);
  line(Label("Name:") + rec.Raw(bookdata::kName));
  line(Label("Company:") + rec.Raw(bookdata::kCompany));
  line(Label("Street:") + rec.Raw(bookdata::kStreet));
  line(Label("City, State, Zip:") + rec.Get(bookdata::kCity) + ", " + rec.Get(bookdata::kState) + " " +
       rec.Raw(bookdata::kZip));
  line(Label("Country:") + rec.Raw(bookdata::kCountry));
  line(Label("Phone:") + rec.Raw(bookdata::kNumber) + "   Fax:  " + rec.Raw(bookdata::kFax));
  line(Label("CompuServe:") + rec.Raw(bookdata::kCServe));
  line(Label("Special:") + rec.Raw(bookdata::kSpecial));
  line(Label("Remarks:") + rec.Raw(bookdata::kRemarks));
}

}  // namespace

std::string BookPrintout(int book, const std::vector<Record>& entries, bool to_printer) {
  print::PrinterOutput out;
  const std::string title = book == 2 ? "Address Book 2" : "Address Book 1";
  TitleBlock(out, title);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The break comes before an entry, not after the fifth, so exactly five entries produce no
    // extra page with just a title. Eleven entries break before indexes 5 and 10 and fill three
    // pages.
    if (i > 0 && i % 5 == 0) {
      out.Print(kSeparator);
      out.NewPage();
      TitleBlock(out, title);
    }
    EntryBlock(out, entries[i]);
  }
  out.Print(kSeparator);
  if (to_printer) out.NewPage();
  return out.Bytes();
}

// The records are copied, the book closed and the whole printout built in memory before sending
// starts. A failed send can therefore be repeated without going back to the file or the picker.
void PrintBook(common::Session& session, int book) {
  common::ResetIdle();
  const print::PrintChoice choice = print::ShowPrint(session, 1);
  if (choice.cancelled) return;
  const bool to_printer = print::PrinterDestination(session).IsPrinter();
  bookdata::BookFile& file = session.book;
  if (file.OpenNumber() != book) file.Open(book);
  // The picker's list is filled for printing and discarded afterwards, so
  // the main window lets go of the entry it showed from it.
  session.Main().Clear();
  NameListForm& picker = NameList(session);
  // Shared by the exits after the book is opened: it drops the list and closes the book.
  const auto close_up = [&picker, &file] {
    picker.Unload();
    if (file.OpenNumber() != 0) file.Close();
  };
  if (file.EntryCount(book) < 1) {
    common::ShowMessage(NoRecordsMessage(), common::kMsgOk, "");
    close_up();
    return;
  }
  picker.Unload();
  FillNameList(session, picker, book, 0);
  // The question is put for a printer alone; output to disk goes straight on.
  if (to_printer && common::ShowMessage("Ready Printer", common::kMsgOkCancel, "") != common::kAnswerOk) {
    close_up();
    return;
  }

  std::string output;
  {
    common::BusyPointer busy;
    // Every list item once, by the record it carries: equal names are two
    // entries.
    std::vector<Record> entries;
    const int count = picker.Count();
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const long record = picker.DataAt(i);
      // The copies outlive the reads that follow and the closing of the book. Items that carry no
      // entry record are left out.
      if (record >= bookdata::FirstEntryRecord(book)) entries.push_back(file.ReadCopy(record));
    }
    // Must wait until the loop is done: an unloaded picker answers -1 for every position.
    close_up();
    output = BookPrintout(book, entries, to_printer);
  }
  // Repeats until sending succeeds or the user declines. Each try sends the complete output from
  // its beginning.
  for (;;) {
    try {
      // Lives inside the try block, so the busy pointer is gone before the handler shows its
      // message.
      common::BusyPointer busy;
      print::SendDocument(session, output);
      return;
    } catch (const std::exception& e) {
      const std::string problem = to_printer ? "Printer Problem" : "Problem writing to disk";
      if (common::ShowMessage(problem + platform::CR + platform::CR + e.what(), common::kMsgOkCancel, "") !=
          common::kAnswerOk)
        return;
    }
  }
}

}  // namespace books
