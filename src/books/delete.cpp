// Deleting names: the picks are kept in memory while the user chooses, and
// the book is then written anew beside the old file and put in its place in
// one step, so that a failure at any point leaves the whole old book.
#include "books/delete.h"

#include <algorithm>

#include "bookdata/bookfile.h"
#include "bookdata/bookread.h"
#include "books/namelist.h"
#include "common/callstate.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "platform/files.h"
#include "platform/text.h"

namespace books {

using bookdata::kRecordLength;

namespace {

// The deleted entry may be the one the main window shows.
void EmptyMainWindowEntry(common::Session& session) {
  common::MainWindow& main = session.Main();
  main.NameDisplay().SetText("");
  main.NumberDisplay().SetText("");
  main.PadKey(common::kPadClear).SetVisible(false);
  main.PadKey(common::kPadDial).SetVisible(false);
}

}  // namespace

void DeleteNames(common::Session& session, int book) {
  common::ResetIdle();
  NameListForm& picker = NameList(session);
  bookdata::BookFile& file = session.book;
  picker.Unload();
  if (file.OpenNumber() != book) file.Open(book);
  const std::int64_t count = file.RecordCount(book);
  const int first = bookdata::FirstEntryRecord(book);
  const std::int64_t entries = count - (first - 1);
  if (entries <= 0) {
    common::ShowMessage(NoRecordsMessage(), common::kMsgOk, "");
    file.Close();
    return;
  }
  // One pass over the file: the whole book in memory, the names from it.
  std::string image;
  {
    common::BusyPointer busy;
    image = bookdata::ReadBookImage(file, count);
    std::vector<std::string> names;
    std::vector<long> positions;
    names.reserve(static_cast<std::size_t>(entries));
    positions.reserve(static_cast<std::size_t>(entries));
    for (std::int64_t k = first; k <= count; ++k) {
      names.push_back(image.substr(static_cast<std::size_t>(k - 1) * kRecordLength, bookdata::kName.width));
      positions.push_back(static_cast<long>(k));
    }
    picker.Fill(std::move(names), std::move(positions));
    picker.SetListBook(book);
  }

  std::vector<std::int64_t> deleted;
  for (;;) {
    picker.SetCaption("Name Delete Mode");
    picker.Show(true);
    const int chosen = picker.Chosen();
    if (chosen < 0) break;
    const std::int64_t position = picker.DataAt(chosen);
    file.Buffer() =
        bookdata::Record(image.substr(static_cast<std::size_t>(position - 1) * kRecordLength, kRecordLength));
    deleted.push_back(position);
    picker.Remove(chosen);
    EmptyMainWindowEntry(session);
    if (picker.Count() == 0) break;
  }
  picker.Unload();
  if (deleted.empty()) {
    file.Close();
    return;
  }

  CommitDeletions(session, book, image, count, deleted);
  if (file.OpenNumber() != 0) file.Close();
}

bool CommitDeletions(common::Session& session, int book, const std::string& image, std::int64_t count,
                     const std::vector<std::int64_t>& deleted) {
  const std::string rebuilt = RebuildBook(image, count, deleted);
  session.book.Close();
  try {
    common::BusyPointer busy;
    platform::ReplaceFile(bookdata::BookFileName(book), rebuilt);
  } catch (const platform::FileError& e) {
    common::ShowMessage("The names could not be deleted." + platform::CR + e.what() + platform::CR +
                            "The file " + bookdata::BookFileName(book) + " is unchanged.",
                        common::kMsgOk, "");
    return false;
  }
  bookdata::Settings& settings = session.settings;
  if (settings.return_book == book) {
    // The entries behind a deleted one have moved: the return address is
    // forgotten whichever entry was deleted.
    settings.return_record = 0;
    bookdata::Record rec = session.book.ReadSettingsRecord(1);
    rec.SetInt(bookdata::kReturnAddressOffset, 0);
    session.book.WriteSettingsRecord(1, rec);
  }
  return true;
}

}  // namespace books
