#pragma once
// A whole book file in memory, as the tool reads and rewrites it: record
// k at bytes (k - 1) * 309, the record count rounded as the program takes
// it, a partial last record zero-padded.
#include <cstdint>
#include <string>

#include "bookdata/bookfile.h"

namespace booktool {

struct BookImage {
  int book = 0;
  std::string path;     // "DIR/DialLst2.Dat" as found on disk (any case)
  bool exists = false;  // the file was there
  std::string bytes;    // count * 309 bytes

  std::int64_t Count() const { return static_cast<std::int64_t>(bytes.size()) / bookdata::kRecordLength; }
  std::int64_t FirstEntry() const { return bookdata::FirstEntryRecord(book); }
  bookdata::Record At(std::int64_t record) const;              // 1-based
  void Put(std::int64_t record, const bookdata::Record& rec);  // record <= Count() + 1
};

// "DIR/NAME" ("NAME" when dir is empty or ".").
std::string InDir(const std::string& dir, const std::string& name);

// Reads book n of the directory; a missing file gives an empty image
// with exists false. Throws ToolError when the file cannot be read.
BookImage ReadBook(const std::string& dir, int book);

// The data version of book 1's settings record 1, as the program reads it.
double DataVersion(const BookImage& book1);

}  // namespace booktool
