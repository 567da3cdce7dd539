// Export, import and find: the books to and from vCard and CSV.
#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_set>

#include "bookdata/bookfile.h"
#include "booktool/bookimage.h"
#include "booktool/commands.h"
#include "booktool/contact.h"
#include "booktool/csv.h"
#include "booktool/errors.h"
#include "booktool/identity.h"
#include "booktool/input.h"
#include "booktool/text.h"
#include "booktool/vcard.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/ownfiles.h"

namespace booktool {

namespace {

const std::string kLockHolder = "telvox-books";

// The most records a book may have: each carries its position in RecNum,
// a 16-bit number.
constexpr std::int64_t kMostBookRecords = 32767;

std::string BookText(int book) { return "book " + std::to_string(book); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The key under which an entry counts as already in a book: its name
// without regard to case, and its number.
std::string DuplicateKey(const bookdata::Record& rec) {
  return FoldCase(rec.Get(bookdata::kName)) + '\n' + rec.Get(bookdata::kNumber);
}

std::string Describe(const bookdata::Record& rec) {
  const std::string number = rec.Get(bookdata::kNumber);
  return Quoted(ToUtf8(rec.Get(bookdata::kName))) + (number.empty() ? "" : " (" + ToUtf8(number) + ")");
}

// The entries read from the files, already as records: their bytes one
// after the other (309 each, so that they take no more room than in the
// book) and where each came from.
struct Pending {
  std::string bytes;
  std::vector<std::string> files;
  struct Origin {
    std::uint32_t file;
    int line;  // of the card, or the CSV row
    bool row;
  };
  std::vector<Origin> origins;

  std::size_t Size() const { return origins.size(); }
  bookdata::Record At(std::size_t i) const {
    return bookdata::Record(bytes.substr(i * bookdata::kRecordLength, bookdata::kRecordLength));
  }
  std::string Where(std::size_t i) const {
    const Origin& o = origins[i];
    return files[o.file] + (o.row ? ", row " : ", card at line ") + std::to_string(o.line);
  }
};

class Collector {
 public:
  Collector(std::ostream& out, Pending& pending) : out_(out), pending_(pending) {}

  void Add(const Contact& contact, const std::string& file, int line, bool row,
           const std::vector<std::string>& notes) {
    // More than a book can number: its records carry their own position
    // in 16 bits.
    if (pending_.Size() >= static_cast<std::size_t>(kMostBookRecords))
      throw ToolError(file + " holds more than " + std::to_string(kMostBookRecords) +
                      " entries, more than a book can hold.");
    if (pending_.files.empty() || pending_.files.back() != file) pending_.files.push_back(file);
    pending_.origins.push_back(
        Pending::Origin{static_cast<std::uint32_t>(pending_.files.size() - 1), line, row});
    const std::string where = pending_.Where(pending_.Size() - 1);
    std::vector<Cut> cuts;
    int unknown = 0;
    bookdata::Record rec = RecordOfContact(contact, &cuts, &unknown);
    const std::string who = where + " " + Quoted(ToUtf8(rec.Get(bookdata::kName)));
    for (const std::string& note : notes) out_ << who << ": " << note << "\n";
    for (const Cut& cut : cuts)
      out_ << who << ": " << cut.label << " cut to " << cut.width << " characters: " << Quoted(cut.kept)
           << ".\n";
    if (unknown > 0)
      out_ << who << ": " << unknown << (unknown == 1 ? " character" : " characters")
           << " without a form in the program's character set written as \"?\".\n";
    pending_.bytes += rec.Bytes();
  }

 private:
  std::ostream& out_;
  Pending& pending_;
};

bool LooksLikeVCard(const std::string& head) {
  std::size_t i = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
  std::string start = head.substr(i, 11);
  for (char& c : start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return start == "BEGIN:VCARD";
}

void ReadVCards(InputFile& in, Collector& collector, std::ostream& out, int* skipped) {
  VCardReader reader([&](Card& card) {
    Contact contact;
    std::vector<std::string> notes;
    std::string error;
    // A card that gives no entry is told and left out; the others of the
    // file are imported.
    if (!ContactOfCard(card, &contact, &notes, &error)) {
      out << in.Name() << ": " << error << " It is skipped.\n";
      ++*skipped;
      return;
    }
    collector.Add(contact, in.Name(), card.line, false, notes);
  });
  try {
    in.Lines([&](const std::string& line) { reader.Line(line); });
    reader.Finish();
  } catch (const ToolError& e) {
    const std::string what = e.what();
    if (what.rfind(in.Name(), 0) == 0) throw;
    throw ToolError(in.Name() + ": " + what);
  }
  if (reader.Cards() == 0) throw ToolError(in.Name() + " holds no vCard.");
}

void ReadCsv(InputFile& in, Collector& collector, std::ostream& out) {
  ColumnMap map;
  std::size_t columns = 0;
  bool have_header = false;
  int entries = 0;
  CsvReader reader([&](std::vector<std::string>& row, int number) {
    if (std::all_of(row.begin(), row.end(),
                    [](const std::string& f) { return f.find_first_not_of(" \t\r\n") == std::string::npos; }))
      return;
    if (!have_header) {
      std::string error;
      if (!map.Build(row, &error)) throw ToolError(error);
      have_header = true;
      columns = row.size();
      out << in.Name() << ": columns read as " << map.Kind() << " columns";
      if (!map.Unused().empty()) {
        out << "; not used:";
        for (std::size_t i = 0; i < map.Unused().size(); ++i) out << (i ? ", " : " ") << map.Unused()[i];
      }
      out << ".\n";
      return;
    }
    if (row.size() > columns) {
      throw ToolError("row " + std::to_string(number) + " has " + std::to_string(row.size()) +
                      " fields, more than the " + std::to_string(columns) + " columns the header row names.");
    }
    Contact contact;
    std::vector<std::string> notes;
    if (!map.ContactOfRow(row, &contact, &notes))
      throw ToolError("row " + std::to_string(number) + " has no name.");
    ++entries;
    collector.Add(contact, in.Name(), number, true, notes);
  });
  try {
    for (;;) {
      const std::string_view piece = in.Next();
      if (piece.empty()) break;
      reader.Feed(piece);
    }
    reader.Finish();
  } catch (const ToolError& e) {
    throw ToolError(in.Name() + ": " + e.what());
  }
  if (!have_header) throw ToolError(in.Name() + " holds no rows.");
  if (entries == 0) out << in.Name() << " holds a header row and no entries.\n";
}

void ReadInput(const std::string& name, const std::string& format, Collector& collector, std::ostream& out,
               int* skipped) {
  InputFile in(name);
  const std::string& head = in.Peek();
  if (head.find_first_not_of(" \t\r\n") == std::string::npos && in.BytesRead() == head.size() &&
      head.size() < 65536)
    throw ToolError(name + " is empty.");
  const bool vcard = format.empty() ? LooksLikeVCard(head) : format == "vcard";
  if (vcard) {
    ReadVCards(in, collector, out, skipped);
  } else {
    ReadCsv(in, collector, out);
  }
}

void RequireBook(int book) {
  if (book != 1 && book != 2) throw UsageError("--book must be 1 or 2.");
}

}  // namespace

// ------------------------------------------------------------------ export

int Export(const ExportOptions& o, std::ostream& out, std::ostream& err) {
  RequireBook(o.book);
  const bool to_file = !o.output.empty() && o.output != "-";
  // Never over one of the program's own files (a book, a log, the lock,
  // the help wherever it is installed), as Telvox itself refuses them.
  if (to_file && platform::IsProgramFile(o.output, o.dir))
    throw ToolError("Cannot export to " + o.output +
                    ": it is one of Telvox's own files. Please choose another name.");
  // The book is read while nothing changes it: not while Telvox runs in
  // the directory or an import writes it. Where no lock can be had at all,
  // neither of them can run there, and the book is read as it is.
  std::string why;
  platform::LockProblem problem = platform::LockProblem::kNone;
  const std::unique_ptr<platform::DirectoryLock> lock =
      platform::LockDirectory(o.dir, kLockHolder, &why, &problem);
  if (!lock && problem == platform::LockProblem::kHeld)
    throw ToolError("Cannot export " + BookText(o.book) + ": " + why +
                    " Leave Telvox there first: the book is exported only while nothing changes it.");
  const BookImage image = ReadBook(o.dir, o.book);
  if (!image.exists)
    throw ToolError("There is no " + BookText(o.book) + ": " + image.path + " does not exist.");
  std::string text = o.csv ? CsvHeader() : "";
  int entries = 0;
  const std::vector<CardIdentity> ids = o.csv ? std::vector<CardIdentity>() : BookIdentities(image);
  for (std::int64_t k = image.FirstEntry(); k <= image.Count(); ++k) {
    const bookdata::Record rec = image.At(k);
    if (bookdata::IsVacantRecord(rec)) continue;
    const Contact contact = ContactOfRecord(rec);
    text += o.csv
                ? CsvRow(contact, rec.GetInt(bookdata::kRecNumOffset))
                : WriteVCard(contact, o.vcard_version, ids[static_cast<std::size_t>(k - image.FirstEntry())]);
    ++entries;
  }
  const std::string what = std::to_string(entries) + (entries == 1 ? " entry" : " entries") + " of " +
                           BookText(o.book) + " exported";
  if (!to_file) {
    out << text;
    out.flush();
    if (!out) throw ToolError("Cannot write to standard output.");
    err << what << ".\n";
  } else {
    try {
      platform::ReplaceFile(o.output, text);
    } catch (const platform::FileError& e) {
      throw ToolError(e.what());
    }
    out << what << " to " << o.output << ".\n";
  }
  return kExitOk;
}

// ------------------------------------------------------------------ import

int Import(const ImportOptions& o, std::ostream& out, std::ostream& err) {
  RequireBook(o.book);
  if (o.files.empty()) throw UsageError("import needs at least one file to read.");
  if (!o.format.empty() && o.format != "vcard" && o.format != "csv")
    throw UsageError("--format must be vcard or csv.");

  // Every file is read before the book is touched: a file that cannot be
  // read leaves the book as it was.
  Pending pending;
  Collector collector(out, pending);
  int unusable = 0;  // cards that give no entry
  for (const std::string& file : o.files) ReadInput(file, o.format, collector, out, &unusable);

  std::unique_ptr<platform::DirectoryLock> lock;
  std::string why;
  if (!o.dry_run) {
    platform::LockProblem problem = platform::LockProblem::kNone;
    lock = platform::LockDirectory(o.dir, kLockHolder, &why, &problem);
    if (!lock && problem == platform::LockProblem::kImpossible) {
      throw ToolError(
          "Cannot import into " + BookText(o.book) + ": " + why +
          " Without it Telvox could change the book at the same time, and one would overwrite what "
          "the other wrote.");
    }
    if (!lock) {
      throw ToolError("Cannot import into " + BookText(o.book) + ": " + why +
                      " Leave Telvox there first: the book is not written while Telvox runs.");
    }
  } else if (platform::DirectoryLocked(o.dir, &why)) {
    out << why << " The import itself will be refused until Telvox is left.\n";
  }

  const BookImage book1 = ReadBook(o.dir, 1);
  if (book1.exists && book1.Count() >= 2 && DataVersion(book1) < 2.1) {
    throw ToolError(book1.path + " is in the format of an older version of Telvox. Start Telvox once in " +
                    (o.dir.empty() ? std::string(".") : o.dir) +
                    " so that it brings the books up to date, then import.");
  }
  BookImage book = o.book == 1 ? book1 : ReadBook(o.dir, 2);
  if (o.book == 1) {
    if (!book.exists) {
      book.bytes = bookdata::NewSettingsRecords();
    } else if (book.Count() < 2) {
      throw ToolError(book.path +
                      " has no settings records (it is shorter than two records); start Telvox once " +
                      "in that directory so that it sets the book up, then import.");
    }
  }

  std::unordered_set<std::string> keys;
  for (std::int64_t k = book.FirstEntry(); k <= book.Count(); ++k) {
    const bookdata::Record rec = book.At(k);
    if (!bookdata::IsVacantRecord(rec)) keys.insert(DuplicateKey(rec));
  }
  // Where the first new entry goes: after the last record, or in its
  // place when the last record is numbered 0 and holds no entry.
  const std::int64_t count = book.Count();
  std::int64_t position = book.FirstEntry();
  if (count >= book.FirstEntry()) {
    position = count + 1;
    const bookdata::Record last = book.At(count);
    if (last.GetInt(bookdata::kRecNumOffset) == 0 && bookdata::IsVacantRecord(last)) position = count;
  }
  const std::int64_t first_new = position;
  book.bytes.reserve(book.bytes.size() + pending.bytes.size());

  int added = 0, skipped = 0;
  for (std::size_t i = 0; i < pending.Size(); ++i) {
    bookdata::Record record = pending.At(i);
    if (!keys.insert(DuplicateKey(record)).second) {
      out << pending.Where(i) << ": " << Describe(record) << " is already in " << BookText(o.book)
          << ": skipped.\n";
      ++skipped;
      continue;
    }
    record.SetInt(bookdata::kRecNumOffset, bookdata::RecNumFor(position));
    if (o.dry_run)
      out << pending.Where(i) << ": " << Describe(record) << " would be record " << position << ".\n";
    book.Put(position++, record);
    ++added;
  }
  std::string().swap(pending.bytes);
  if (position - 1 > kMostBookRecords)
    throw ToolError("Cannot import into " + BookText(o.book) + ": it would have " +
                    std::to_string(position - 1) + " records, more than the " +
                    std::to_string(kMostBookRecords) + " a book can hold.");

  if (!o.dry_run && added > 0) {
    try {
      platform::ReplaceFile(book.path, book.bytes);
    } catch (const platform::FileError& e) {
      throw ToolError(e.what());
    }
  }
  std::string summary = o.dry_run ? "Would import " : "Imported ";
  summary += std::to_string(added) + (added == 1 ? " entry" : " entries") + " into " + BookText(o.book) +
             " (" + book.path +
             (book.exists || added == 0 ? ""
              : o.dry_run               ? ", to be created"
                                        : ", created") +
             ")";
  if (added > 0) {
    summary += added == 1 ? ", record " + std::to_string(first_new)
                          : ", records " + std::to_string(first_new) + " to " + std::to_string(position - 1);
  }
  if (skipped > 0) summary += "; " + std::to_string(skipped) + " skipped as already there";
  if (unusable > 0)
    summary += "; " + std::to_string(unusable) + (unusable == 1 ? " card" : " cards") +
               " without a name, mail address or number skipped";
  out << summary << ".\n";
  (void)err;
  return kExitOk;
}

// -------------------------------------------------------------------- find

int Find(const std::string& dir, const std::string& text, std::ostream& out, std::ostream& err) {
  if (text.empty()) throw UsageError("find needs a text to look for.");
  const std::string needle = FoldCase(ToCp437(text));
  bool any_book = false;
  int found = 0;
  for (int b = 1; b <= 2; ++b) {
    const BookImage image = ReadBook(dir, b);
    if (!image.exists) continue;
    any_book = true;
    for (std::int64_t k = image.FirstEntry(); k <= image.Count(); ++k) {
      const bookdata::Record rec = image.At(k);
      if (bookdata::IsVacantRecord(rec)) continue;
      const bool match = std::any_of(TextFields().begin(), TextFields().end(), [&](const TextField& f) {
        return FoldCase(rec.Get(f.field)).find(needle) != std::string::npos;
      });
      if (!match) continue;
      if (found++ == 0) out << "Book  Record  " << platform::FixedField("Name", 25) << "  Number\n";
      std::string record = std::to_string(k);
      out << "   " << b << "  " << std::string(record.size() < 6 ? 6 - record.size() : 0, ' ') << record
          << "  " << ToUtf8(rec.Raw(bookdata::kName)) << "  " << ToUtf8(rec.Get(bookdata::kNumber)) << "\n";
    }
  }
  if (!any_book) {
    throw ToolError("There is no address book in " + (dir.empty() ? std::string(".") : dir) + " (no " +
                    bookdata::BookFileName(1) + " and no " + bookdata::BookFileName(2) + ").");
  }
  if (found == 0) out << "No entry holds " << Quoted(text) << ".\n";
  (void)err;
  return kExitOk;
}

}  // namespace booktool
