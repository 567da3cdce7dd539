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

#include "books/bookfile.h"
#include "books/bookread.h"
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

void ReadEntries(int book) {
  books::OpenBook(book);
  const std::int64_t count = books::RecordCount(book);
  const int first = books::FirstEntryRecord(book);
  const std::string image = books::ReadBookImage(count);
  if (image.size() != static_cast<std::size_t>(count) * books::kRecordLength) __builtin_trap();
  std::vector<std::string> names;
  std::vector<long> positions;
  if (count >= first) books::ReadBookNames(first, count - first + 1, names, positions);
  for (std::int64_t k = first; k <= count; ++k) {
    const books::Record rec = books::ReadRecordCopy(k);
    if (rec.Bytes() !=
        image.substr(static_cast<std::size_t>(k - 1) * books::kRecordLength, books::kRecordLength))
      __builtin_trap();
    for (const books::Field f : {books::kName, books::kNumber, books::kCompany, books::kStreet, books::kCity,
                                 books::kState, books::kZip, books::kSpecial, books::kRemarks})
      rec.Get(f);
    books::SpecialNumberOf(rec);
    books::SetCurrentEntry(rec);
  }
  books::NextRecordNumber(book);
  // Deleting the first and the last entry: two records fewer, or as many
  // fewer as there were entries.
  if (count >= first) {
    const std::string rebuilt = books::RebuildBook(image, count, {first, count});
    const std::int64_t removed = count > first ? 2 : 1;
    if (rebuilt.size() != static_cast<std::size_t>(count - removed) * books::kRecordLength) __builtin_trap();
  }
  books::CloseBook();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchDirectory scratch;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The same bytes as book 1 (with its settings records) and as book 2.
  for (const char* name : {"DialLst1.Dat", "DialLst2.Dat"}) std::ofstream(name, std::ios::binary) << bytes;
  try {
    books::StartUpBooks();
    books::GetSettings();
    books::CloseBook();
    ReadEntries(1);
    ReadEntries(2);
  } catch (const platform::FileError&) {
    // A book that cannot be read is told to the user; nothing more to do.
  }
  books::CloseBook();
  return 0;
}
