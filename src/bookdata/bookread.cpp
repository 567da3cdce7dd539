#include "bookdata/bookread.h"

#include <algorithm>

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

// The names are read a few thousand records at a time through the open
// book: only the list is kept, never a copy of the whole book (which for
// a large book would be many times the list, and stay with the program).
void ReadBookNames(const BookFile& book, std::int64_t first, std::int64_t count,
                   std::vector<std::string>& names, std::vector<long>& positions) {
  names.clear();
  positions.clear();
  if (count <= 0) return;
  names.reserve(static_cast<std::size_t>(count));
  positions.reserve(static_cast<std::size_t>(count));
  constexpr std::int64_t kPerRead = 2048;  // about 600 KB
  for (std::int64_t done = 0; done < count; done += kPerRead) {
    const std::int64_t n = std::min(kPerRead, count - done);
    const std::string bytes = book.ReadRecords(first + done, n);
    for (std::int64_t i = 0; i < n; ++i) {
      names.emplace_back(bytes, static_cast<std::size_t>(i) * kRecordLength, static_cast<std::size_t>(kName.width));
      positions.push_back(static_cast<long>(first + done + i));
    }
  }
}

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

}  // namespace bookdata
