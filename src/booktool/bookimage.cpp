/*
 * Reads a book file as fixed-length records, either whole into a BookImage that can be changed or
 * piecewise through a BookReader that only reads. Both resolve the path the same way, count a
 * partial last record by RecordsIn and turn a platform FileError into a ToolError. A command that
 * writes goes through LockForWriting and ReadBookToWrite, which refuse a directory or book that is
 * not fit to be written. Nothing here writes to disk: Put changes only the bytes in memory.
 */
#include "booktool/bookimage.h"

#include "booktool/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace booktool {

namespace {

// How the tool names itself as the holder of a directory's lock.
const std::string kLockHolder = "telvox-books";

}  // namespace

bookdata::Record BookImage::At(std::int64_t record) const {
  // Record 1 starts at byte 0 and record 3 at byte 618. A record of 0, or one beyond Count() + 1,
  // makes substr throw std::out_of_range.
  return bookdata::Record(bytes.substr(static_cast<std::size_t>((record - 1) * bookdata::kRecordLength),
                                       static_cast<std::size_t>(bookdata::kRecordLength)));
}

void BookImage::Put(std::int64_t record, const bookdata::Record& rec) {
  const auto at = static_cast<std::size_t>((record - 1) * bookdata::kRecordLength);
  // Record Count() + 1 starts just where the bytes end, so it is appended; a lower one is
  // overwritten in place. A record further on would leave a gap, and replace throws
  // std::out_of_range for it.
  if (at == bytes.size()) {
    bytes += rec.Bytes();
  } else {
    bytes.replace(at, static_cast<std::size_t>(bookdata::kRecordLength), rec.Bytes());
  }
}

std::int64_t BookImage::NewEntryPosition() const {
  const std::int64_t count = Count();
  if (count < FirstEntry()) return FirstEntry();
  const bookdata::Record last = At(count);
  // With 40 records the answer is 40 when the last one is numbered 0 and vacant, else 41. Put then
  // overwrites or appends to match. Vacant records before the last are not looked for.
  return last.GetInt(bookdata::kRecNumOffset) == 0 && bookdata::IsVacantRecord(last) ? count : count + 1;
}

std::string BookImage::Beside(const std::string& name) const {
  return platform::ResolveName(InDir(dir, name));
}

std::string InDir(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

namespace {

// A book file is at most a few tens of megabytes; far more is no book.
constexpr std::size_t kLimit = std::size_t{1} << 31;

// Records in a file of `length` bytes: a partial record at the end counts
// when at least half of it is there.
std::size_t RecordsIn(std::size_t length) {
  // Half of 309 is taken as 154 here, so a tail of 155 bytes counts and one of 154 does not: 773
  // bytes are 3 records, 772 bytes are 2.
  return (length + bookdata::kRecordLength / 2) / bookdata::kRecordLength;
}

}  // namespace

BookReader::BookReader(const std::string& dir_, int book_) : book(book_), dir(dir_) {
  path = platform::ResolveName(InDir(dir, bookdata::BookFileName(book)));
  // On this return file_ stays null and count_ stays 0, so ForEach never gets to Read, which needs
  // file_.
  if (!platform::FileLength(path)) return;
  exists = true;
  try {
    file_ = std::make_unique<platform::FileReader>(path);
  } catch (const platform::FileError& e) {
    throw ToolError(e.what());
  }
  const auto length = static_cast<std::size_t>(std::max<std::int64_t>(file_->Length(), 0));
  if (length > kLimit) throw ToolError(path + " is too large to be an address book.");
  count_ = static_cast<std::int64_t>(RecordsIn(length));
}

std::string BookReader::Beside(const std::string& name) const {
  return platform::ResolveName(InDir(dir, name));
}

void BookReader::Read(std::int64_t first, std::int64_t n, std::string* piece) const {
  const auto bytes = static_cast<std::size_t>(n) * bookdata::kRecordLength;
  try {
    file_->ReadAt((first - 1) * bookdata::kRecordLength, bytes, piece);
  } catch (const platform::FileError& e) {
    throw ToolError(e.what());
  }
  // ForEach cuts the piece at fixed offsets, so it must have its full length even where the file
  // ends inside the last record that count_ includes.
  piece->resize(bytes, '\0');
}

BookImage ReadBook(const std::string& dir, int book) {
  BookImage image;
  image.book = book;
  image.dir = dir;
  image.path = platform::ResolveName(InDir(dir, bookdata::BookFileName(book)));
  if (!platform::FileLength(image.path)) return image;
  image.exists = true;
  try {
    image.bytes = platform::ReadFileCapped(image.path, kLimit);
  } catch (const platform::FileError& e) {
    throw ToolError(e.what());
  }
  if (image.bytes.size() > kLimit) throw ToolError(image.path + " is too large to be an address book.");
  // This pads or cuts: 773 bytes grow to 927, 772 shrink to 618. Count() and the append in Put
  // rely on a whole number of records.
  image.bytes.resize(RecordsIn(image.bytes.size()) * bookdata::kRecordLength, '\0');
  return image;
}

double DataVersion(const BookImage& book1) {
  if (book1.Count() < 1) return 0;
  return platform::Val(book1.At(1).Raw(bookdata::kDataVersionField));
}

std::unique_ptr<platform::DirectoryLock> LockForWriting(const std::string& dir, const std::string& command,
                                                        const std::string& cannot, bool dry_run,
                                                        std::ostream& out) {
  std::string why;
  // A dry run only looks, so here a null result is no failure. Without dry_run the function either
  // returns a lock or throws.
  if (dry_run) {
    if (platform::DirectoryLocked(dir, &why))
      out << why << " The " << command << " itself will be refused until Telvox is left.\n";
    return nullptr;
  }
  platform::LockProblem problem = platform::LockProblem::kNone;
  std::unique_ptr<platform::DirectoryLock> lock = platform::LockDirectory(dir, kLockHolder, &why, &problem);
  if (!lock && problem == platform::LockProblem::kImpossible) {
    throw ToolError(cannot + ": " + why +
                    " Without it Telvox could change the book at the same time, and one would overwrite what "
                    "the other wrote.");
  }
  if (!lock) {
    throw ToolError(cannot + ": " + why +
                    " Leave Telvox there first: the book is not written while Telvox runs.");
  }
  return lock;
}

BookImage ReadBookToWrite(const std::string& dir, int book, const std::string& verb) {
  // Book 1 is read even when book 2 is to be written, because the data version stands in its first
  // record only.
  const BookImage book1 = ReadBook(dir, 1);
  // A book 1 of fewer than two records is let through here, so that the check below can give it
  // the message about missing settings.
  if (book1.exists && book1.Count() >= 2 && DataVersion(book1) < 2.1) {
    throw ToolError(book1.path + " is in the format of an older version of Telvox. Start Telvox once in " +
                    (dir.empty() ? std::string(".") : dir) +
                    " so that it brings the books up to date, then " + verb + ".");
  }
  BookImage image = book == 1 ? book1 : ReadBook(dir, 2);
  if (book == 1) {
    if (!image.exists) {
      // exists stays false although the image now has records, so the caller can still tell a new
      // book from one found on disk.
      image.bytes = bookdata::NewSettingsRecords();
    } else if (image.Count() < 2) {
      throw ToolError(image.path +
                      " has no settings records (it is shorter than two records); start Telvox once " +
                      "in that directory so that it sets the book up, then " + verb + ".");
    }
  }
  return image;
}

}  // namespace booktool
