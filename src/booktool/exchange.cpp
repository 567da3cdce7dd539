// Export, import and find: the books to and from vCard and CSV.
#include <algorithm>
#include <cctype>
#include <memory>
#include <thread>
#include <unordered_set>
#include <functional>
#include <string_view>
#include <vector>

#include "bookdata/bookfile.h"
#include "bookdata/identity.h"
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
// book), in pieces of a few thousand records, so that the list grows
// without being copied and can be given back piece by piece once the
// book holds its entries; and where each came from.
struct Pending {
  static constexpr std::size_t kPerPiece = 4096;
  std::vector<std::string> pieces;
  std::size_t bytes = 0;
  std::vector<std::string> files;
  struct Origin {
    std::uint32_t file;
    int line;  // of the card, or the CSV row
    bool row;
  };
  std::vector<Origin> origins;
  std::string uids;                // each card's own UID (none: empty), one after the other
  std::vector<std::size_t> uid_ends;  // where each ends in uids

  std::size_t Size() const { return origins.size(); }
  void Append(const std::string& record) {
    if (pieces.empty() || pieces.back().size() == kPerPiece * bookdata::kRecordLength) {
      pieces.emplace_back();
      pieces.back().reserve(kPerPiece * bookdata::kRecordLength);
    }
    pieces.back() += record;
    bytes += record.size();
  }
  bookdata::Record At(std::size_t i) const {
    return bookdata::Record(
        pieces[i / kPerPiece].substr(i % kPerPiece * bookdata::kRecordLength, bookdata::kRecordLength));
  }
  // Gives back the piece of record i once its last record has been taken.
  void Taken(std::size_t i) {
    if (i % kPerPiece == kPerPiece - 1 || i + 1 == Size()) std::string().swap(pieces[i / kPerPiece]);
  }
  std::string_view Uid(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : uid_ends[i - 1];
    return std::string_view(uids).substr(start, uid_ends[i] - start);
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
           const std::vector<std::string>& notes, const std::string& uid = "") {
    // More than a book can number: its records carry their own position
    // in 16 bits.
    if (pending_.Size() >= static_cast<std::size_t>(kMostBookRecords))
      throw ToolError(file + " holds more than " + std::to_string(kMostBookRecords) +
                      " entries, more than a book can hold.");
    if (pending_.files.empty() || pending_.files.back() != file) pending_.files.push_back(file);
    pending_.origins.push_back(
        Pending::Origin{static_cast<std::uint32_t>(pending_.files.size() - 1), line, row});
    std::vector<Cut> cuts;
    int unknown = 0;
    bookdata::Record rec = RecordOfContact(contact, &cuts, &unknown);
    std::string who;  // said only when there is something to tell
    if (!notes.empty() || !cuts.empty() || unknown > 0)
      who = pending_.Where(pending_.Size() - 1) + " " + Quoted(ToUtf8(rec.Get(bookdata::kName)));
    // What there is to tell of the card, written in one piece.
    std::string told;
    for (const std::string& note : notes) told.append(who).append(": ").append(note).append("\n");
    for (const Cut& cut : cuts) {
      told.append(who).append(": ").append(cut.label).append(" cut to ").append(std::to_string(cut.width));
      told.append(" characters: \"").append(cut.kept).append("\".\n");
    }
    if (unknown > 0) {
      told.append(who).append(": ").append(std::to_string(unknown));
      told.append(unknown == 1 ? " character" : " characters");
      told.append(" without a form in the program's character set written as \"?\".\n");
    }
    if (!told.empty()) out_.write(told.data(), static_cast<std::streamsize>(told.size()));
    pending_.Append(rec.Bytes());
    pending_.uids += uid;
    pending_.uid_ends.push_back(pending_.uids.size());
  }

 private:
  std::ostream& out_;
  Pending& pending_;
};

// The keys of the book's entries (DuplicateKey) as a table of their
// hashes, each pointing at the record it came from, so that a book of a
// hundred thousand entries keeps no second copy of its names and numbers.
// A record is compared only when its hash is the same.
class BookKeys {
 public:
  BookKeys(const BookImage& book, std::size_t expected) : book_(book) { Resize(expected * 2); }

  // Takes the key of `rec`, which is (or is put before the next call)
  // record `record` of the book; false when an entry of that key is there.
  bool Insert(const bookdata::Record& rec, std::int64_t record) {
    const auto hash = static_cast<std::uint32_t>(HashOf(rec) >> 32) | 1;  // 0 marks a free slot
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.hash == 0) {
        slot = Slot{hash, static_cast<std::uint32_t>(record)};
        if (++used_ * 2 > slots_.size()) Resize(slots_.size() * 2);
        return true;
      }
      if (slot.hash == hash && DuplicateKey(book_.At(slot.record)) == DuplicateKey(rec)) return false;
    }
  }

 private:
  // Eight bytes, so that the table of a large book stays in the caches.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t record = 0;  // a book holds far fewer than 2^32 records
  };

  // FNV-1a of DuplicateKey(rec), without making it when the name is ASCII
  // (whose folding is to small letters).
  static std::uint64_t HashOf(const bookdata::Record& rec) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto take = [&](char c) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    };
    const std::string_view bytes = rec.Bytes();
    const auto field = [&](bookdata::Field f) {
      std::string_view text = bytes.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      return text;
    };
    const std::string_view name = field(bookdata::kName);
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      for (char c : name) take(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      take('\n');
      for (char c : field(bookdata::kNumber)) take(c);
    } else {
      for (char c : DuplicateKey(rec)) take(c);
    }
    return hash;
  }

  void Resize(std::size_t at_least) {
    std::size_t size = 16;
    while (size < at_least) size *= 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (const Slot& slot : old) {
      if (slot.hash == 0) continue;
      std::size_t i = slot.hash & mask_;
      while (slots_[i].hash != 0) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  const BookImage& book_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0, used_ = 0;
};

bool LooksLikeVCard(const std::string& head) {
  std::size_t i = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
  std::string start = head.substr(i, 11);
  for (char& c : start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return start == "BEGIN:VCARD";
}

// A card read: the entry it gives, or why it gives none.
struct ReadCard {
  bool ok = false;
  Contact contact;
  std::vector<std::string> notes;
  int line = 0;
  std::string uid;
  std::string error;
};

void ReadOneCard(const Card& card, ReadCard* read) {
  read->line = card.line;
  read->ok = ContactOfCard(card, &read->contact, &read->notes, &read->error);
  if (read->ok) read->uid = CardUid(card);
}

// A file of cards is read a megabyte at a time, each megabyte in pieces
// that begin at a "BEGIN:VCARD" line, read side by side by a few threads
// and given to the collector in the file's order. A piece that does not
// read as whole cards on its own (its cut fell inside a card embedded in
// another, a quoted-printable value goes on past its end, or any fault)
// leaves the rest of the file to one reader, line by line, which tells
// any fault exactly as it always did.
constexpr std::size_t kReadAhead = 1u << 20;
// So much text without a card's start in it is read line by line.
constexpr std::size_t kMostReadAhead = 8u << 20;

constexpr std::string_view kCardBegin = "\nBEGIN:VCARD";

// True when the kCardBegin found at `at` is a line of its own.
bool BeginLineAt(std::string_view text, std::size_t at) {
  const std::size_t after = at + kCardBegin.size();
  return after < text.size() && (text[after] == '\r' || text[after] == '\n');
}

// The start of a "BEGIN:VCARD" line at or after `from`, not at 0; npos
// when there is none.
std::size_t CardStartFrom(std::string_view text, std::size_t from) {
  for (std::size_t at = text.find(kCardBegin, from > 0 ? from - 1 : 0); at != std::string_view::npos;
       at = text.find(kCardBegin, at + 1))
    if (BeginLineAt(text, at)) return at + 1;
  return std::string_view::npos;
}

// The start of the last "BEGIN:VCARD" line, not at 0; npos when none.
std::size_t LastCardStart(std::string_view text) {
  for (std::size_t at = text.rfind(kCardBegin); at != std::string_view::npos && at > 0;
       at = text.rfind(kCardBegin, at - 1))
    if (BeginLineAt(text, at)) return at + 1;
  return std::string_view::npos;
}

struct CardPiece {
  std::string_view text;
  int first_line = 1;
  bool last_of_file = false;
  std::vector<ReadCard> cards;
  bool whole = false;  // read as whole cards
};

void ReadPiece(const std::string& name, CardPiece* piece) {
  try {
    VCardReader reader([&](Card& card) { ReadOneCard(card, &piece->cards.emplace_back()); });
    reader.StartAt(piece->first_line);
    LineSplitter lines(name, [&](std::string& line) { reader.Take(line); });
    lines.Feed(piece->text);
    lines.Finish();
    if (reader.AwaitsMore() && !piece->last_of_file) return;
    reader.Finish();
    piece->whole = true;
  } catch (...) {
    // Read again line by line, which says what is wrong.
  }
}

void ReadVCards(InputFile& in, Collector& collector, std::ostream& out, int* skipped) {
  int cards = 0;
  const auto give = [&](ReadCard& read) {
    // A card that gives no entry is told and left out; the others of the
    // file are imported.
    if (!read.ok) {
      out << in.Name() << ": " << read.error << " It is skipped.\n";
      ++*skipped;
      return;
    }
    collector.Add(read.contact, in.Name(), read.line, false, read.notes, read.uid);
  };
  // Line by line from where reading ahead stopped.
  std::unique_ptr<VCardReader> reader;
  std::unique_ptr<LineSplitter> lines;
  const auto read_on_from = [&](int first_line) {
    reader = std::make_unique<VCardReader>([&](Card& card) {
      ReadCard read;
      ReadOneCard(card, &read);
      give(read);
    });
    reader->StartAt(first_line);
    lines = std::make_unique<LineSplitter>(in.Name(), [&](std::string& line) { reader->Take(line); });
  };
  const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::string text;   // whole lines from a card's start (or the file's) on, not read yet
  int text_line = 1;  // the number of its first line
  // The cards of the megabyte read before, given to the collector while
  // the next is read.
  std::vector<CardPiece> done;
  const auto give_done = [&] {
    for (CardPiece& piece : done) {
      for (ReadCard& read : piece.cards) give(read);
      cards += static_cast<int>(piece.cards.size());
    }
    done.clear();
  };
  try {
    for (bool end = false; !end;) {
      const std::string_view next = in.Next();
      end = next.empty();
      if (lines) {
        lines->Feed(next);
        continue;
      }
      text.append(next);
      if (!end && text.size() < kReadAhead) continue;
      const std::size_t cut = end ? text.size() : LastCardStart(text);
      if (cut == std::string_view::npos) {
        if (text.size() < kMostReadAhead) continue;
        read_on_from(text_line);
        lines->Feed(text);
        text.clear();
        continue;
      }
      const std::string_view now(text.data(), cut);
      std::vector<CardPiece> pieces;
      std::size_t from = 0;
      int line = text_line;
      for (std::size_t k = 1; k <= threads; ++k) {
        std::size_t to = k == threads ? cut : CardStartFrom(now, std::max(from + 1, cut / threads * k));
        if (to == std::string_view::npos) to = cut;
        if (to <= from) continue;
        CardPiece& piece = pieces.emplace_back();
        piece.text = now.substr(from, to - from);
        piece.first_line = line;
        piece.last_of_file = end && to == cut;
        line += static_cast<int>(std::count(piece.text.begin(), piece.text.end(), '\n'));
        from = to;
        if (to == cut) break;
      }
      std::vector<std::thread> helpers;
      for (std::size_t k = 0; k < pieces.size(); ++k)
        helpers.emplace_back([&, k] { ReadPiece(in.Name(), &pieces[k]); });
      // (A fault of the collector leaves the threads to be joined.)
      try {
        give_done();
      } catch (...) {
        for (std::thread& helper : helpers) helper.join();
        throw;
      }
      for (std::thread& helper : helpers) helper.join();
      if (std::all_of(pieces.begin(), pieces.end(), [](const CardPiece& p) { return p.whole; })) {
        done = std::move(pieces);
        text.erase(0, cut);
        text_line = line;
      } else {
        read_on_from(text_line);
        lines->Feed(text);
        text.clear();
      }
    }
    give_done();
    if (lines) {
      lines->Finish();
      reader->Finish();
      cards += reader->Cards();
    }
  } catch (const ToolError& e) {
    const std::string what = e.what();
    if (what.rfind(in.Name(), 0) == 0) throw;
    throw ToolError(in.Name() + ": " + what);
  }
  if (cards == 0) throw ToolError(in.Name() + " holds no vCard.");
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
  const BookReader book(o.dir, o.book);
  if (!book.exists)
    throw ToolError("There is no " + BookText(o.book) + ": " + book.path + " does not exist.");
  bookdata::IdentityFile known;
  if (!o.csv) {
    try {
      known = ReadBookIdentities(book);
    } catch (const ToolError& e) {
      err << e.what() << " The cards carry UIDs made from the entries' names and numbers instead.\n";
    }
  }
  // The book is read twice a piece at a time: once for the identities
  // (which UIDs are the entries' own, before any is made for another),
  // then for the text, which goes out through a buffer of a bounded size.
  bookdata::EntryUidFinder uids(o.book, known);
  if (!o.csv)
    book.ForEach(book.FirstEntry(), [&](std::int64_t k, std::string_view rec) { uids.See(k, rec); });
  constexpr std::size_t kBuffer = 256 * 1024;
  int entries = 0;
  const auto produce = [&](const platform::ContentSink& sink) {
    entries = 0;
    uids.Restart();
    std::string text = o.csv ? CsvHeader() : "";
    text.reserve(kBuffer + 4096);
    CardIdentity id;
    book.ForEach(book.FirstEntry(), [&](std::int64_t k, std::string_view bytes) {
      const bookdata::Record rec{std::string(bytes)};
      if (bookdata::IsVacantRecord(rec)) return;
      const Contact contact = ContactOfRecord(rec);
      if (o.csv) {
        text += CsvRow(contact, rec.GetInt(bookdata::kRecNumOffset));
      } else {
        id.uid = uids.Uid(k, bytes);
        AppendVCard(text, contact, o.vcard_version, id);
      }
      ++entries;
      if (text.size() >= kBuffer) {
        sink(text);
        text.clear();
      }
    });
    if (!text.empty()) sink(text);
  };
  const auto what = [&] {
    return std::to_string(entries) + (entries == 1 ? " entry" : " entries") + " of " + BookText(o.book) +
           " exported";
  };
  if (!to_file) {
    produce(
        [&](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
    out.flush();
    if (!out) throw ToolError("Cannot write to standard output.");
    err << what() << ".\n";
  } else {
    try {
      platform::ReplaceFileWith(o.output, produce);
    } catch (const platform::FileError& e) {
      throw ToolError(e.what());
    }
    out << what() << " to " << o.output << ".\n";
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

  const std::unique_ptr<platform::DirectoryLock> lock =
      LockForWriting(o.dir, "import", "Cannot import into " + BookText(o.book), o.dry_run, out);

  BookImage book = ReadBookToWrite(o.dir, o.book, "import");

  // Entries of an older program get their identities now, so that the
  // new ones are told apart from them; a new entry keeps its card's UID
  // unless another entry has it already.
  bookdata::IdentityFile identities = ReadBookIdentities(book);
  bookdata::GiveIdentities(book.bytes, book.book, identities);
  // The UIDs taken, as views of the identities' own strings.
  std::unordered_set<std::string_view> uids;
  uids.reserve(identities.uids.size() + pending.Size());
  for (std::int64_t k = book.FirstEntry(); k <= book.Count(); ++k) {
    const auto it = identities.uids.find(bookdata::EntrySerial(book.At(k)));
    if (it != identities.uids.end()) uids.insert(it->second);
  }
  bookdata::SerialSource serials(book.bytes, book.book, identities);

  BookKeys keys(book, static_cast<std::size_t>(std::max<std::int64_t>(book.Count(), 0)) + pending.Size());
  for (std::int64_t k = book.FirstEntry(); k <= book.Count(); ++k) {
    const bookdata::Record rec = book.At(k);
    if (!bookdata::IsVacantRecord(rec)) keys.Insert(rec, k);
  }
  std::int64_t position = book.NewEntryPosition();
  const std::int64_t first_new = position;
  book.bytes.reserve(book.bytes.size() + pending.bytes);

  int added = 0, skipped = 0;
  for (std::size_t i = 0; i < pending.Size(); ++i) {
    bookdata::Record record = pending.At(i);
    pending.Taken(i);
    if (!keys.Insert(record, position)) {
      out << pending.Where(i) << ": " << Describe(record) << " is already in " << BookText(o.book)
          << ": skipped.\n";
      ++skipped;
      continue;
    }
    record.SetInt(bookdata::kRecNumOffset, bookdata::RecNumFor(position));
    std::string uid(pending.Uid(i));
    if (!uid.empty() && uids.count(uid)) {
      out << pending.Where(i) << ": " << Describe(record)
          << " has the UID of an entry already in the book: it is given a new one.\n";
      uid.clear();
    }
    // A card's own UID is kept among those taken, so that a later card of
    // the same UID gets a new one; a UID made here is new to every card.
    const bool made = uid.empty();
    if (made) uid = bookdata::NewUid();
    const std::uint32_t serial = serials.Next();
    bookdata::SetEntrySerial(record, serial);
    // Serials come in rising order: each goes at the end of the map.
    const auto at = identities.uids.insert_or_assign(identities.uids.end(), serial, std::move(uid));
    if (!made) uids.insert(at->second);
    identities.last = std::max(identities.last, serial);
    if (o.dry_run)
      out << pending.Where(i) << ": " << Describe(record) << " would be record " << position << ".\n";
    book.Put(position++, record);
    ++added;
  }
  std::string().swap(pending.uids);
  if (position - 1 > kMostBookRecords)
    throw ToolError("Cannot import into " + BookText(o.book) + ": it would have " +
                    std::to_string(position - 1) + " records, more than the " +
                    std::to_string(kMostBookRecords) + " a book can hold.");

  if (!o.dry_run && added > 0) {
    try {
      // The identities first: a book written without them would give its
      // new entries other UIDs than their cards'.
      bookdata::KeepIdentitiesOf(identities, {&book.bytes}, book.book);
      bookdata::WriteIdentities(book.Beside(bookdata::IdentityFileName(book.book)), identities);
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
