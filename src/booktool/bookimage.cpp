#include "booktool/bookimage.h"

#include "booktool/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace booktool {

bookdata::Record BookImage::At(std::int64_t record) const {
  return bookdata::Record(bytes.substr(static_cast<std::size_t>((record - 1) * bookdata::kRecordLength),
                                       static_cast<std::size_t>(bookdata::kRecordLength)));
}

void BookImage::Put(std::int64_t record, const bookdata::Record& rec) {
  const auto at = static_cast<std::size_t>((record - 1) * bookdata::kRecordLength);
  if (at == bytes.size()) {
    bytes += rec.Bytes();
  } else {
    bytes.replace(at, static_cast<std::size_t>(bookdata::kRecordLength), rec.Bytes());
  }
}

std::string InDir(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

BookImage ReadBook(const std::string& dir, int book) {
  BookImage image;
  image.book = book;
  image.path = platform::ResolveName(InDir(dir, bookdata::BookFileName(book)));
  if (!platform::FileLength(image.path)) return image;
  image.exists = true;
  // A book file is at most a few tens of megabytes; far more is no book.
  constexpr std::size_t kLimit = std::size_t{1} << 31;
  try {
    image.bytes = platform::ReadFileCapped(image.path, kLimit);
  } catch (const platform::FileError& e) {
    throw ToolError(e.what());
  }
  if (image.bytes.size() > kLimit) throw ToolError(image.path + " is too large to be an address book.");
  // A partial record at the end counts when at least half of it is there.
  const std::size_t length = image.bytes.size();
  const std::size_t count = (length + bookdata::kRecordLength / 2) / bookdata::kRecordLength;
  image.bytes.resize(count * bookdata::kRecordLength, '\0');
  return image;
}

double DataVersion(const BookImage& book1) {
  if (book1.Count() < 1) return 0;
  return platform::Val(book1.At(1).Raw(bookdata::kDataVersionField));
}

}  // namespace booktool
