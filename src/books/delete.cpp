// Deleting names: the picks are kept in memory while the user chooses, and
// the book is then written anew beside the old file and put in its place in
// one step, so that a failure at any point leaves the whole old book.
#include "books/delete.h"

#include <algorithm>

#include "books/bookfile.h"
#include "books/bookread.h"
#include "books/entryform.h"
#include "books/namelist.h"
#include "common/callstate.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "platform/files.h"
#include "platform/text.h"

namespace books {

std::string RebuildBook(const std::string& image, std::int64_t count,
                        const std::vector<std::int64_t>& deleted) {
  std::vector<bool> gone(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)) + 1, false);
  std::int64_t removed = 0;
  for (std::int64_t k : deleted) {
    if (k >= 1 && k <= count && !gone[static_cast<std::size_t>(k)]) {
      gone[static_cast<std::size_t>(k)] = true;
      ++removed;
    }
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(count - removed) * kRecordLength);
  std::int64_t position = 0;
  bool moved = false;
  for (std::int64_t k = 1; k <= count; ++k) {
    if (gone[static_cast<std::size_t>(k)]) {
      moved = true;
      continue;
    }
    ++position;
    const std::size_t at = static_cast<std::size_t>(k - 1) * kRecordLength;
    std::string record = at < image.size() ? image.substr(at, kRecordLength) : std::string();
    record.resize(kRecordLength, '\0');
    if (moved) platform::PutInt16(record, kRecNumOffset, RecNumFor(position));
    out += record;
  }
  return out;
}

namespace {

// The deleted entry may be the one the main window shows.
void EmptyMainWindowEntry() {
  common::MainWindow& main = common::Main();
  main.NameDisplay().SetText("");
  main.NumberDisplay().SetText("");
  common::Call().TypedNumber.clear();
  main.PadKey(common::kPadClear).SetVisible(false);
  main.PadKey(common::kPadDial).SetVisible(false);
}

}  // namespace

void DeleteNames(int book) {
  common::ResetIdle();
  NameListForm& picker = NameList();
  picker.Unload();
  if (OpenBookNumber() != book) OpenBook(book);
  const std::int64_t count = RecordCount(book);
  const int first = FirstEntryRecord(book);
  const std::int64_t entries = count - (first - 1);
  if (entries <= 0) {
    common::ShowMessage(NoRecordsMessage(), 0, "");
    CloseBook();
    return;
  }
  // One pass over the file: the whole book in memory, the names from it.
  std::string image;
  {
    common::BusyPointer busy;
    image = ReadBookImage(count);
    std::vector<std::string> names;
    std::vector<long> positions;
    names.reserve(static_cast<std::size_t>(entries));
    positions.reserve(static_cast<std::size_t>(entries));
    for (std::int64_t k = first; k <= count; ++k) {
      names.push_back(image.substr(static_cast<std::size_t>(k - 1) * kRecordLength, kName.width));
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
    RecordBuffer() =
        Record(image.substr(static_cast<std::size_t>(position - 1) * kRecordLength, kRecordLength));
    deleted.push_back(position);
    picker("List1").RemoveItem(chosen);
    picker("List1").SetListIndex(-1);
    EmptyMainWindowEntry();
    if (picker.Count() == 0) break;
  }
  picker.Unload();
  if (deleted.empty()) {
    CloseBook();
    return;
  }

  CommitDeletions(book, image, count, deleted);
  if (OpenBookNumber() != 0) CloseBook();
}

bool CommitDeletions(int book, const std::string& image, std::int64_t count,
                     const std::vector<std::int64_t>& deleted) {
  const std::string rebuilt = RebuildBook(image, count, deleted);
  CloseBook();
  try {
    common::BusyPointer busy;
    platform::ReplaceFile(BookFileName(book), rebuilt);
  } catch (const platform::FileError& e) {
    common::ShowMessage("The names could not be deleted." + platform::CR + e.what() + platform::CR +
                            "The file " + BookFileName(book) + " is unchanged.",
                        0, "");
    return false;
  }
  Settings& settings = GetSettings();
  if (settings.return_book == book) {
    // The entries behind a deleted one have moved: the return address is
    // forgotten whichever entry was deleted.
    settings.return_record = 0;
    Record rec = ReadSettingsRecord(1);
    rec.SetInt(kReturnAddressOffset, 0);
    WriteSettingsRecord(1, rec);
  }
  return true;
}

}  // namespace books
