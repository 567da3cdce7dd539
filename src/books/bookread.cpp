/*
 * Reads runs of records from the open book one at a time through ReadRecordCopy, either as names
 * with their record numbers or as one string of bytes, so the right book must be open first.
 */
#include "books/bookread.h"

#include "books/bookfile.h"

namespace books {

void ReadBookNames(std::int64_t first, std::int64_t count, std::vector<std::string>& names,
                   std::vector<long>& positions) {
  names.clear();
  positions.clear();
  if (count <= 0) return;
  names.reserve(static_cast<std::size_t>(count));
  positions.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t record = first + i;
    names.push_back(ReadRecordCopy(record).Raw(kName));
    positions.push_back(static_cast<long>(record));
  }
}

std::string ReadBookImage(std::int64_t count) {
  std::string image;
  if (count <= 0) return image;
  image.reserve(static_cast<std::size_t>(count) * kRecordLength);
  // Records count from 1, so record k starts at byte (k - 1) * 309 of the image: record 3 at 618.
  for (std::int64_t record = 1; record <= count; ++record) image += ReadRecordCopy(record).Bytes();
  return image;
}

}  // namespace books
