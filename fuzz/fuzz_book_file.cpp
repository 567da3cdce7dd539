// Whole book files of any content, read as the program reads them: the
// start-up that takes the settings (and upgrades an old book), the record
// count, the whole-book read and the names of the picker, every entry's
// fields and special number, and a delete rebuilt from the image.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "bookdata/bookread.h"
#include "books/delete.h"
#include "books/namelist.h"
#include "platform/files.h"

namespace {

// Each input is read in a directory of the fuzzer's own, removed at the
// end; the fuzzer's own current directory (where it keeps its corpus and
// findings) is entered again after each input.
char scratch_dir[] = "/tmp/telvox-fuzz-book-XXXXXX";

void RemoveScratchDirectory() {
  for (const char* file : {"DialLst1.Dat", "DialLst2.Dat", "Dial.tmp"})
    unlink((std::string(scratch_dir) + "/" + file).c_str());
  rmdir(scratch_dir);
}

class ScratchDirectory {
 public:
  ScratchDirectory() {
    static const bool made = [] {
      if (!mkdtemp(scratch_dir)) __builtin_trap();
      std::atexit(RemoveScratchDirectory);
      return true;
    }();
    (void)made;
    home_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home_ < 0 || chdir(scratch_dir) != 0) __builtin_trap();
  }
  ~ScratchDirectory() {
    if (fchdir(home_) != 0) __builtin_trap();
    close(home_);
  }

 private:
  int home_ = -1;
};

void ReadEntries(bookdata::BookFile& file, int book) {
  file.Open(book);
  const std::int64_t count = file.RecordCount(book);
  const int first = bookdata::FirstEntryRecord(book);
  const std::string image = bookdata::ReadBookImage(file, count);
  if (image.size() != static_cast<std::size_t>(count) * bookdata::kRecordLength) __builtin_trap();
  std::vector<std::string> names;
  std::vector<long> positions;
  if (count >= first) bookdata::ReadBookNames(file, first, count - first + 1, names, positions);
  for (std::int64_t k = first; k <= count; ++k) {
    const bookdata::Record rec = file.ReadCopy(k);
    if (rec.Bytes() !=
        image.substr(static_cast<std::size_t>(k - 1) * bookdata::kRecordLength, bookdata::kRecordLength))
      __builtin_trap();
    for (const bookdata::Field f :
         {bookdata::kName, bookdata::kNumber, bookdata::kCompany, bookdata::kStreet, bookdata::kCity,
          bookdata::kState, bookdata::kZip, bookdata::kSpecial, bookdata::kRemarks})
      rec.Get(f);
    books::SpecialNumberOf(rec);
    bookdata::CurrentEntry entry;
    entry.Set(rec);
  }
  file.NextRecordNumber(book);
  // Deleting the first and the last entry: two records fewer, or as many
  // fewer as there were entries.
  if (count >= first) {
    const std::string rebuilt = books::RebuildBook(image, count, {first, count});
    const std::int64_t removed = count > first ? 2 : 1;
    if (rebuilt.size() != static_cast<std::size_t>(count - removed) * bookdata::kRecordLength)
      __builtin_trap();
  }
  file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchDirectory scratch;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The same bytes as book 1 (with its settings records) and as book 2.
  for (const char* name : {"DialLst1.Dat", "DialLst2.Dat"}) std::ofstream(name, std::ios::binary) << bytes;
  bookdata::BookFile file;
  bookdata::Settings settings;
  try {
    file.StartUp(settings);
    file.Close();
    ReadEntries(file, 1);
    ReadEntries(file, 2);
  } catch (const platform::FileError&) {
    // A book that cannot be read is told to the user; nothing more to do.
  }
  file.Close();
  return 0;
}
