#include "bookdata/bookread.h"

#include "platform/files.h"

namespace bookdata {

// The open book's records read in one go rather than one call per record:
// a book of many thousand entries is read as fast as the disk gives it,
// into a buffer of its size, and never more than the counted records.
std::string ReadBookImage(const BookFile& book, std::int64_t count) {
  if (count <= 0 || book.OpenNumber() == 0) return std::string();
  const std::size_t size = static_cast<std::size_t>(count) * kRecordLength;
  std::string image = platform::ReadFileCapped(BookFileName(book.OpenNumber()), size);
  // A record only partly present reads zero-padded; bytes beyond the
  // counted records are not part of the book.
  image.resize(size, '\0');
  return image;
}

void ReadBookNames(const BookFile& book, std::int64_t first, std::int64_t count,
                   std::vector<std::string>& names, std::vector<long>& positions) {
  names.clear();
  positions.clear();
  if (count <= 0) return;
  const std::string image = ReadBookImage(book, first - 1 + count);
  names.reserve(static_cast<std::size_t>(count));
  positions.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t record = first + i;
    names.push_back(image.substr(static_cast<std::size_t>(record - 1) * kRecordLength,
                                 static_cast<std::size_t>(kName.width)));
    positions.push_back(static_cast<long>(record));
  }
}

}  // namespace bookdata
