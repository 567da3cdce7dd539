// `PrintEnvelope`: one envelope for the entry the view form shows.
#include "books/envelope.h"

#include <exception>

#include "books/namelist.h"
#include "books/viewname.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "platform/text.h"
#include "print/destination.h"

namespace books {

namespace {

const std::string& CR = platform::CR;

using bookdata::kCity;
using bookdata::kCompany;
using bookdata::kCountry;
using bookdata::kName;
using bookdata::kState;
using bookdata::kStreet;
using bookdata::kZip;
using bookdata::Record;

// Empty text counts as blank too, because the search then finds nothing either.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string CityLine(const Record& rec) {
  // City and state lose their padding so that they close up, while the zip comes last and may keep
  // its trailing blanks. An empty city still leaves the leading blank.
  return rec.Get(kCity) + " " + rec.Get(kState) + "  " + rec.Raw(kZip);
}

// The remembered return address, when it names an entry that is there.
bool ReadReturnAddress(bookdata::BookFile& file, int book, int record, Record& out) {
  // The book number comes from stored settings, so it is checked before a file is opened with it.
  // The record range is checked after opening, against the count of the book in question. On
  // false, out is left untouched, and the book opened here may stay open.
  if (book != 1 && book != 2) return false;
  if (book == 2 && !bookdata::Book2Exists()) return false;
  if (file.OpenNumber() != book) file.Open(book);
  if (record < bookdata::FirstEntryRecord(book) || record > file.RecordCount(book)) return false;
  out = file.ReadCopy(record);
  return true;
}

// The picker for the return address: a window of its own, so that the
// list the view form pages through stays as it is.
class ReturnAddressPicker : public NameListForm {
 public:
  explicit ReturnAddressPicker(common::Session& session) : NameListForm(session, "ReturnNameList") {}
};

}  // namespace

std::string FormatEnvelopeName(const Record& rec) {
  const std::string name = rec.Raw(kName);
  const std::size_t comma = name.find(',');
  if (comma == std::string::npos) return name;
  // For "Smith, John" the comma is at 5, first moves from 6 to 7, the given name is "John" and the
  // result "John Smith". Only the first comma splits the name, and "Smith," with nothing after it
  // gives just "Smith".
  std::size_t first = comma + 1;
  while (first < name.size() && name[first] == ' ') ++first;
  const std::string given = platform::RTrim(name.substr(first));
  const std::string family = name.substr(0, comma);
  return given.empty() ? family : given + " " + family;
}

std::string EnvelopeSetUp() {
  return print::kEsc + "&l1O" + print::kEsc + "(8U" + print::kEsc + "(s0p10h12v0s3b3T";
}

std::string EnvelopePrintout(const Record& return_address, const Record& recipient) {
  print::PrinterOutput out;
  out.Print(EnvelopeSetUp());
  for (int i = 0; i < 12; ++i) out.Print();
  const std::string from(17, ' ');
  // Cleaning comes before the blank test, so a company field holding nothing but control bytes
  // counts as blank and its line is left out.
  const auto clean = [](const std::string& text) { return print::PrintableText(text); };
  // Only the company line is dropped when blank; the others print even if empty. The return
  // address thus takes five lines or four, and without a company the recipient moves up one line
  // as well.
  if (!Blank(clean(return_address.Raw(kCompany)))) out.Print(from + clean(return_address.Raw(kCompany)));
  out.Print(from + clean(FormatEnvelopeName(return_address)));
  out.Print(from + clean(return_address.Raw(kStreet)));
  out.Print(from + clean(CityLine(return_address)));
  out.Print(from + clean(return_address.Raw(kCountry)));
  for (int i = 0; i < 6; ++i) out.Print();
  // The blanks set the left edge: at 10 characters to the inch, 17 blanks are 1.7 inches for the
  // return address and 56 are 5.6 inches for the recipient.
  const std::string to(56, ' ');
  out.Print(to + clean(FormatEnvelopeName(recipient)));
  if (!Blank(clean(recipient.Raw(kCompany)))) out.Print(to + clean(recipient.Raw(kCompany)));
  out.Print(to + clean(recipient.Raw(kStreet)));
  out.Print(to + clean(CityLine(recipient)));
  out.Print(to + clean(recipient.Raw(kCountry)));
  out.NewPage();
  return out.Bytes();
}

void PrintEnvelope(common::Session& session) {
  common::ResetIdle();
  // Book and record are noted before anything else, because the return address may come from the
  // other book and the session has just one open book.
  const int shown_book = ViewedBook(session);
  const std::int64_t shown_record = ViewedRecord(session);
  if (shown_book == 0) return;
  forms::Runtime& rt = forms::Runtime::Get();
  bookdata::BookFile& file = session.book;
  // Whatever happens, the view form's book is open again with its entry in
  // the record buffer, so that Prev, Next and Done go on with it.
  const auto restore = [&] {
    if (file.OpenNumber() != shown_book) file.Open(shown_book);
    // The range check keeps the read within the entries of the book as it now stands; outside it
    // the record buffer is left alone.
    if (shown_record >= bookdata::FirstEntryRecord(shown_book) &&
        shown_record <= file.RecordCount(shown_book))
      file.Read(shown_record);
    rt.SetMousePointer(forms::MousePointer::Default);
  };

  // No book has been switched yet, so declining here needs no restore. The later exits do.
  if (common::ShowMessage("1.  Turn on LaserJet printer" + CR + "2.  Insert envelope in center of tray" + CR +
                              "3.  Configure for face up printing",
                          common::kMsgOkCancel, "", common::MessageAlignment::kLeft) != common::kAnswerOk)
    return;

  bookdata::Settings& settings = session.settings;
  Record from;  // blank throughout when there is none
  // A return_record of 0 means that none is remembered, which is also what CommitDeletions sets
  // after deleting from that book.
  if (settings.return_record != 0 &&
      !ReadReturnAddress(file, settings.return_book, settings.return_record, from))
    from = Record();
  const int answer =
      common::ShowMessage("Return Address Name is:" + CR + CR +
                              print::PrintableText(FormatEnvelopeName(from)) + CR + CR + "Is this OK?",
                          common::kMsgNoYes, "");
  if (answer == common::kAnswerCancel) {
    restore();
    return;
  }
  if (answer == common::kAnswerNo) {
    const int which = common::ShowMessage(
        "You must now select a Name" + CR + "from either book 1 or book 2." + CR + CR + "Select from book 1?",
        common::kMsgNoYesCancel, "");
    if (which == common::kAnswerCancel) {
      restore();
      return;
    }
    const int book = which == common::kAnswerYes ? 1 : 2;
    NameListForm& picker = session.Get<ReturnAddressPicker>();
    picker.Unload();
    // Book 2 is tested for existence first, so that the list is not filled from a book that is not
    // there.
    if ((book == 2 && !bookdata::Book2Exists()) || !FillNameList(session, picker, book, 0)) {
      common::ShowMessage(NoRecordsMessage(), common::kMsgOk, "");
      restore();
      return;
    }
    picker.SetCaption(book == 1 ? "Book1" : "Book2");
    picker.Show(true);
    const long record = picker.DataAt(picker.Chosen());
    picker.Unload();
    // A number below the first entry is no entry of the book, so the envelope is given up and the
    // remembered address stays as it was.
    if (record < bookdata::FirstEntryRecord(book)) {
      restore();
      return;
    }
    // The limit is 32765 / 4 = 8191: 2 + 4 * 8191 = 32766 still fits 16 signed bits, while 4 *
    // 8192 = 32768 does not. The check also makes the cast to int below lossless.
    if (record > kMaxReturnRecord) {
      common::ShowMessage("This entry cannot be kept as the return address:" + CR + "its record number" +
                              platform::NumberText(record) + " is higher than" +
                              platform::NumberText(kMaxReturnRecord) + ".",
                          common::kMsgOk, "");
      restore();
      return;
    }
    if (file.OpenNumber() != book) file.Open(book);
    from = file.ReadCopy(record);
    // Both settings are updated before ReturnAddressChanged is called, so that it finds the new
    // address in memory.
    settings.return_book = book;
    settings.return_record = static_cast<int>(record);
    ReturnAddressChanged(session);
  }

  ViewName(session).Refresh();
  // Record numbers count within the open book, so the shown book must be open again before the
  // recipient is read, or the same number could fetch an entry of the other book.
  if (file.OpenNumber() != shown_book) file.Open(shown_book);
  const std::string envelope = EnvelopePrintout(from, file.ReadCopy(shown_record));
  // The bytes were built once above, so a retry sends the same envelope. The loop ends after a
  // successful send or any answer but Yes, and both ways lead to restore.
  for (;;) {
    try {
      common::BusyPointer busy;
      print::SendDocument(session, envelope);
      break;
    } catch (const std::exception& e) {
      if (common::ShowMessage("   Printer problem!" + CR + e.what() + CR + CR + "      Continue?",
                              common::kMsgNoYesDefaultNo, "") != common::kAnswerYes)
        break;
    }
  }
  restore();
}

}  // namespace books
