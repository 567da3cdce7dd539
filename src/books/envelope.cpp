// `PrintEnvelope`: one envelope for the entry the view form shows.
#include "books/envelope.h"

#include <exception>

#include "books/bookread.h"
#include "books/namelist.h"
#include "books/viewname.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "platform/text.h"
#include "print/destination.h"

namespace books {

namespace {

const std::string& CR = platform::CR;

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string CityLine(const Record& rec) {
  return rec.Get(kCity) + " " + rec.Get(kState) + "  " + rec.Raw(kZip);
}

// The remembered return address, when it names an entry that is there.
bool ReadReturnAddress(int book, int record, Record& out) {
  if (book != 1 && book != 2) return false;
  if (book == 2 && !Book2Exists()) return false;
  if (OpenBookNumber() != book) OpenBook(book);
  if (record < FirstEntryRecord(book) || record > RecordCount(book)) return false;
  out = ReadRecordCopy(record);
  return true;
}

// The picker for the return address: a window of its own, so that the
// list the view form pages through stays as it is.
NameListForm& ReturnAddressPicker() {
  static NameListForm picker("ReturnNameList");
  return picker;
}

}  // namespace

std::string FormatEnvelopeName(const Record& rec) {
  const std::string name = rec.Raw(kName);
  const std::size_t comma = name.find(',');
  if (comma == std::string::npos) return name;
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
  const auto clean = [](const std::string& text) { return print::PrintableText(text); };
  if (!Blank(clean(return_address.Raw(kCompany)))) out.Print(from + clean(return_address.Raw(kCompany)));
  out.Print(from + clean(FormatEnvelopeName(return_address)));
  out.Print(from + clean(return_address.Raw(kStreet)));
  out.Print(from + clean(CityLine(return_address)));
  out.Print(from + clean(return_address.Raw(kCountry)));
  for (int i = 0; i < 6; ++i) out.Print();
  const std::string to(56, ' ');
  out.Print(to + clean(FormatEnvelopeName(recipient)));
  if (!Blank(clean(recipient.Raw(kCompany)))) out.Print(to + clean(recipient.Raw(kCompany)));
  out.Print(to + clean(recipient.Raw(kStreet)));
  out.Print(to + clean(CityLine(recipient)));
  out.Print(to + clean(recipient.Raw(kCountry)));
  out.NewPage();
  return out.Bytes();
}

void PrintEnvelope() {
  common::ResetIdle();
  const int shown_book = ViewedBook();
  const std::int64_t shown_record = ViewedRecord();
  if (shown_book == 0) return;
  forms::Runtime& rt = forms::Runtime::Get();
  // Whatever happens, the view form's book is open again with its entry in
  // the record buffer, so that Prev, Next and Done go on with it.
  const auto restore = [&] {
    if (OpenBookNumber() != shown_book) OpenBook(shown_book);
    if (shown_record >= FirstEntryRecord(shown_book) && shown_record <= RecordCount(shown_book))
      ReadRecord(shown_record);
    rt.SetMousePointer(forms::MousePointer::Default);
  };

  common::AlignNextMessageLeft();
  if (common::ShowMessage("1.  Turn on LaserJet printer" + CR + "2.  Insert envelope in center of tray" + CR +
                              "3.  Configure for face up printing",
                          1, "") != 1)
    return;

  Settings& settings = GetSettings();
  Record from;  // blank throughout when there is none
  if (settings.return_record != 0 && !ReadReturnAddress(settings.return_book, settings.return_record, from))
    from = Record();
  const int answer =
      common::ShowMessage("Return Address Name is:" + CR + CR +
                              print::PrintableText(FormatEnvelopeName(from)) + CR + CR + "Is this OK?",
                          4, "");
  if (answer == 2) {
    restore();
    return;
  }
  if (answer == 7) {
    const int which = common::ShowMessage(
        "You must now select a Name" + CR + "from either book 1 or book 2." + CR + CR + "Select from book 1?",
        3, "");
    if (which == 2) {
      restore();
      return;
    }
    const int book = which == 6 ? 1 : 2;
    NameListForm& picker = ReturnAddressPicker();
    picker.Unload();
    if ((book == 2 && !Book2Exists()) || !FillNameList(picker, book, 0)) {
      common::ShowMessage(NoRecordsMessage(), 0, "");
      restore();
      return;
    }
    picker.SetCaption(book == 1 ? "Book1" : "Book2");
    picker.Show(true);
    const long record = picker.DataAt(picker.Chosen());
    picker.Unload();
    if (record < FirstEntryRecord(book)) {
      restore();
      return;
    }
    if (record > kMaxReturnRecord) {
      common::ShowMessage("This entry cannot be kept as the return address:" + CR + "its record number" +
                              platform::NumberText(record) + " is higher than" +
                              platform::NumberText(kMaxReturnRecord) + ".",
                          0, "");
      restore();
      return;
    }
    if (OpenBookNumber() != book) OpenBook(book);
    from = ReadRecordCopy(record);
    settings.return_book = book;
    settings.return_record = static_cast<int>(record);
    ReturnAddressChanged();
  }

  ViewName().Refresh();
  if (OpenBookNumber() != shown_book) OpenBook(shown_book);
  const std::string envelope = EnvelopePrintout(from, ReadRecordCopy(shown_record));
  for (;;) {
    try {
      common::BusyPointer busy;
      print::SendDocument(envelope);
      break;
    } catch (const std::exception& e) {
      if (common::ShowMessage("   Printer problem!" + CR + e.what() + CR + CR + "      Continue?", 260, "") !=
          6)
        break;
    }
  }
  restore();
}

}  // namespace books
