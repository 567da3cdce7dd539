#pragma once
// A whole book file in memory, as the tool reads and rewrites it: record
// k at bytes (k - 1) * 309, the record count rounded as the program takes
// it, a partial last record zero-padded.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "bookdata/bookfile.h"
#include "platform/files.h"
#include "platform/instance.h"

namespace booktool {

// The most records a book may have: each carries its position in RecNum,
// a 16-bit number.
inline constexpr std::int64_t kMostBookRecords = 32767;

struct BookImage {
  int book = 0;
  std::string dir;      // the data directory, as given
  std::string path;     // "DIR/DialLst2.Dat" as found on disk (any case)
  bool exists = false;  // the file was there
  std::string bytes;    // count * 309 bytes

  std::int64_t Count() const { return static_cast<std::int64_t>(bytes.size()) / bookdata::kRecordLength; }
  std::int64_t FirstEntry() const { return bookdata::FirstEntryRecord(book); }
  bookdata::Record At(std::int64_t record) const;              // 1-based
  void Put(std::int64_t record, const bookdata::Record& rec);  // record <= Count() + 1
  // Where a new entry goes: after the last record, or in its place when
  // the last record is numbered 0 and holds no entry.
  std::int64_t NewEntryPosition() const;
  // A file beside the book ("DialLst2.uid"), as found on disk (any case).
  std::string Beside(const std::string& name) const;
};

// A book read a piece of records at a time, for a command that only
// reads it (an export of a large book keeps a few hundred records in
// memory, not the book): the records ReadBook gives, in the same order.
class BookReader {
 public:
  // Opens book n of the directory; a missing file reads as no records,
  // with exists false. Throws ToolError when the file cannot be read.
  BookReader(const std::string& dir, int book);

  int book = 0;
  std::string dir;
  std::string path;     // as found on disk (any case)
  bool exists = false;  // the file was there

  std::int64_t Count() const { return count_; }  // as ReadBook counts them
  std::int64_t FirstEntry() const { return bookdata::FirstEntryRecord(book); }
  std::string Beside(const std::string& name) const;
  // Calls each(k, record) for the records k = from .. Count() in order,
  // record a view of its 309 bytes that lasts until the next call (a
  // partial last record zero-padded). Throws ToolError.
  template <typename Each>
  void ForEach(std::int64_t from, Each each) const {
    std::string piece;
    for (std::int64_t k = std::max<std::int64_t>(from, 1); k <= count_; k += kPerPiece) {
      const std::int64_t n = std::min<std::int64_t>(kPerPiece, count_ - k + 1);
      Read(k, n, &piece);
      for (std::int64_t i = 0; i < n; ++i)
        each(k + i, std::string_view(piece).substr(static_cast<std::size_t>(i) * bookdata::kRecordLength,
                                                   bookdata::kRecordLength));
    }
  }

 private:
  static constexpr std::int64_t kPerPiece = 512;
  void Read(std::int64_t first, std::int64_t n, std::string* piece) const;

  std::unique_ptr<platform::FileReader> file_;
  std::int64_t count_ = 0;
};

// "DIR/NAME" ("NAME" when dir is empty or ".").
std::string InDir(const std::string& dir, const std::string& name);

// Reads book n of the directory; a missing file gives an empty image
// with exists false. Throws ToolError when the file cannot be read.
BookImage ReadBook(const std::string& dir, int book);

// The data version of book 1's settings record 1, as the program reads it.
double DataVersion(const BookImage& book1);

// The lock of the data directory for a command that writes a book, held
// while the result lives (`command`: "import", "sync"; `cannot`: "Cannot
// import into book 2"); ToolError when Telvox holds it or no lock can be
// had. With dry_run none is taken, and out is told when the command itself
// would be refused.
std::unique_ptr<platform::DirectoryLock> LockForWriting(const std::string& dir, const std::string& command,
                                                        const std::string& cannot, bool dry_run,
                                                        std::ostream& out);

// Book n of the directory as a command that writes it reads it (`verb`:
// "import", "sync" tells the user what to do afterwards): a book 1 of an
// older data version is refused (Telvox brings it up to date), a missing
// book 1 starts as the settings records of a new one, and a book 1
// shorter than its settings records is refused. Throws ToolError.
BookImage ReadBookToWrite(const std::string& dir, int book, const std::string& verb);

}  // namespace booktool
