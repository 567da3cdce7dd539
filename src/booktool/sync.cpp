// sync: a book and a vdir made alike both ways. The plan (syncplan.h)
// decides each contact; here it is carried out on the book model and the
// vdir's files, every write through a temporary file and a rename, in an
// order that a run stopped at any point leaves both sides as they were or
// as they are to be, and the next run finishes.
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "bookdata/bookfile.h"
#include "bookdata/bookread.h"
#include "bookdata/identity.h"
#include "booktool/bookimage.h"
#include "booktool/cardmerge.h"
#include "booktool/commands.h"
#include "booktool/contact.h"
#include "booktool/errors.h"
#include "booktool/identity.h"
#include "booktool/syncplan.h"
#include "booktool/vcard.h"
#include "booktool/vdir.h"
#include "platform/files.h"
#include "platform/instance.h"

namespace booktool {

namespace {

// The longest state file taken: one line per contact.
constexpr std::size_t kLongestState = std::size_t{1} << 30;

// The time of writing as a vCard REV: "20240315T101500Z".
std::string RevNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// The vdir as an absolute path without symbolic links, so that the state
// file names it the same however it is given.
std::string VdirPath(const std::string& dir) {
  char* real = realpath(dir.c_str(), nullptr);
  if (!real) throw ToolError("Cannot use the vdir " + dir + ": " + std::strerror(errno) + ".");
  const std::string path = real;
  free(real);
  if (!platform::IsDirectory(path)) throw ToolError("The vdir " + dir + " is not a directory.");
  return path;
}

std::string CardText(const std::string& vdir, const std::string& file) {
  try {
    return platform::ReadFileCapped(InDir(vdir, file), kLongestCardFile + 1);
  } catch (const platform::FileError& e) {
    throw ToolError(e.what());
  }
}

// The book's side of a run: the image written in the end, and the
// identities of the entries added to it.
class BookChanges {
 public:
  BookChanges(const BookImage& book, bookdata::IdentityFile& ids)
      : next_(book), ids_(ids), serials_(book.bytes, book.book, ids) {}

  void Add(const Contact& contact, const std::string& uid) {
    const std::int64_t position = next_.NewEntryPosition();
    bookdata::Record rec = RecordOfContact(contact);
    rec.SetInt(bookdata::kRecNumOffset, bookdata::RecNumFor(position));
    const std::uint32_t serial = serials_.Next();
    bookdata::SetEntrySerial(rec, serial);
    ids_.uids[serial] = uid;
    ids_.last = std::max(ids_.last, serial);
    next_.Put(position, rec);
    changed_ = true;
  }
  // The entry at the record takes the card's version; it stays who it is.
  void Update(std::int64_t record, const Contact& contact) {
    const bookdata::Record old = next_.At(record);
    bookdata::Record rec = RecordOfContact(contact);
    rec.SetInt(bookdata::kRecNumOffset, old.GetInt(bookdata::kRecNumOffset));
    bookdata::SetEntrySerial(rec, bookdata::EntrySerial(old));
    next_.Put(record, rec);
    changed_ = true;
  }
  void Delete(std::int64_t record) {
    deleted_.push_back(record);
    changed_ = true;
  }
  void Changed() { changed_ = true; }

  bool IsChanged() const { return changed_; }
  bool Deletes() const { return !deleted_.empty(); }
  // The book as it is to be written.
  BookImage& Finish() {
    if (!deleted_.empty()) next_.bytes = bookdata::RebuildBook(next_.bytes, next_.Count(), deleted_);
    deleted_.clear();
    return next_;
  }

 private:
  BookImage next_;
  bookdata::IdentityFile& ids_;
  bookdata::SerialSource serials_;
  std::vector<std::int64_t> deleted_;
  bool changed_ = false;
};

// Settings record 1 with the envelope return address forgotten when it is
// in the book (entries have moved); false when it was not.
bool ForgetReturnAddress(BookImage& book1, int book) {
  if (book1.Count() < 1) return false;
  bookdata::Record settings = book1.At(1);
  const int address = settings.GetInt(bookdata::kReturnAddressOffset);
  if ((address & 3) != book) return false;
  settings.SetInt(bookdata::kReturnAddressOffset, 0);
  book1.Put(1, settings);
  return true;
}

void Replace(const std::string& path, const std::string& bytes) {
  try {
    platform::ReplaceFile(path, bytes);
  } catch (const platform::FileError& e) {
    throw ToolError(e.what());
  }
}

}  // namespace

int Sync(const SyncOptions& o, std::ostream& out, std::ostream& err) {
  if (o.book != 1 && o.book != 2) throw UsageError("--book must be 1 or 2.");
  if (o.vdir.empty())
    throw UsageError("sync needs --vdir DIR, the directory that holds one .vcf file per contact.");
  const std::string what = "book " + std::to_string(o.book);
  const std::string vdir = VdirPath(o.vdir);

  const std::unique_ptr<platform::DirectoryLock> lock =
      LockForWriting(o.dir, "sync", "Cannot sync " + what, o.dry_run, out);

  BookImage book = ReadBookToWrite(o.dir, o.book, "sync");
  const std::string ids_path = book.Beside(bookdata::IdentityFileName(o.book));
  bookdata::IdentityFile ids;
  try {
    ids = ReadBookIdentities(book);
  } catch (const ToolError& e) {
    throw ToolError(std::string(e.what()) + " The book is not synced: without that file the identities of " +
                    "its entries are not known.");
  }
  const std::string on_disk = book.bytes;
  const int given = bookdata::GiveIdentities(book.bytes, o.book, ids);

  const std::string state_path = book.Beside(SyncStateFileName(o.book));
  const bool have_state = platform::FileLength(state_path).has_value();
  SyncState last;
  last.vdir = vdir;
  if (have_state) {
    try {
      last = ParseSyncState(platform::ReadFileCapped(state_path, kLongestState));
    } catch (const std::exception& e) {
      throw ToolError(state_path + ": " + e.what() + " Delete it to sync afresh (a sync without it adds " +
                      "what is missing on each side and deletes nothing).");
    }
    if (last.vdir != vdir) {
      throw ToolError(what + " was last synced with the vdir " + last.vdir + ", not with " + vdir +
                      ". To sync it with another one, delete " + state_path +
                      " first: a sync without it adds what is missing on each side and deletes nothing.");
    }
  }

  const Vdir cards = ReadVdir(vdir);
  std::map<std::string, const VdirCard*> card_of;  // by file
  for (const VdirCard& c : cards.cards) card_of[c.file] = &c;

  std::vector<SyncEntry> entries;
  std::map<std::string, std::int64_t> record_of;  // by UID
  {
    const std::vector<std::string> uids = bookdata::EntryUids(book.bytes, o.book, ids);
    for (std::int64_t k = book.FirstEntry(); k <= book.Count(); ++k) {
      const std::string& uid = uids[static_cast<std::size_t>(k - book.FirstEntry())];
      if (uid.empty()) continue;
      const Contact contact = ContactOfRecord(book.At(k));
      entries.push_back({uid, ContentHash(contact), contact[Text::kName], k});
      record_of.emplace(uid, k);
    }
  }
  const SyncPlan plan = PlanSync(entries, SyncCardsOf(cards), SyncDamagedOf(cards), last);

  // What reading a card that comes into the book told (numbers left out).
  for (const SyncStep& s : plan.steps) {
    if (s.action != SyncAction::kAddEntry && s.action != SyncAction::kUpdateEntry &&
        s.action != SyncAction::kConflict)
      continue;
    const VdirCard& card = *card_of.at(s.file);
    for (const std::string& note : card.notes)
      out << InDir(vdir, s.file) << " \"" << card.contact[Text::kName] << "\": " << note << "\n";
  }
  if (given > 0) {
    out << given << (given == 1 ? " entry" : " entries") << " of " << what
        << (o.dry_run ? " without an identity would be given one.\n" : " given an identity.\n");
  }
  if (o.dry_run) {
    out << DescribePlan(plan);
    return kExitOk;
  }

  auto before = [&](const std::string& step) {
    if (o.before_write) o.before_write(step);
  };
  const std::string rev = RevNow();
  std::set<const SyncStep*> failed;
  auto failure = [&](const SyncStep& s, const std::string& message) {
    err << "telvox-books: " << message << "\n";
    failed.insert(&s);
  };

  // 1. The card's version of each conflict, as a card of its own.
  for (const SyncStep& s : plan.steps) {
    if (s.action != SyncAction::kConflict) continue;
    try {
      const std::string text =
          MergeCard(CardText(vdir, s.file), card_of.at(s.file)->contact, {s.copy_uid, rev});
      before("card " + s.copy_file);
      WriteVdirCard(vdir, s.copy_file, text, "");
    } catch (const ToolError& e) {
      failure(s, e.what());
    }
  }

  // 2. The book, rewritten once: the identities first (a book written
  // without them would give its new entries UIDs other than their cards').
  BookChanges changes(book, ids);
  if (given > 0) changes.Changed();
  for (const SyncStep& s : plan.steps) {
    if (failed.count(&s)) continue;
    switch (s.action) {
      case SyncAction::kAddEntry:
        changes.Add(card_of.at(s.file)->contact, s.uid);
        break;
      case SyncAction::kConflict:
        changes.Add(card_of.at(s.file)->contact, s.copy_uid);
        break;
      case SyncAction::kUpdateEntry:
        changes.Update(record_of.at(s.uid), card_of.at(s.file)->contact);
        break;
      case SyncAction::kDeleteEntry:
        changes.Delete(record_of.at(s.uid));
        break;
      default:
        break;
    }
  }
  if (changes.IsChanged()) {
    const bool deletes = changes.Deletes();
    BookImage& next = changes.Finish();
    if (next.Count() > kMostBookRecords)
      throw ToolError("Cannot sync " + what + ": it would have " + std::to_string(next.Count()) +
                      " records, more than the " + std::to_string(kMostBookRecords) +
                      " a book can hold. Nothing of it was changed.");
    try {
      bookdata::KeepIdentitiesOf(ids, {&on_disk, &next.bytes}, o.book);
      before("identities");
      bookdata::WriteIdentities(ids_path, ids);
      // Entries behind a deleted one move: the envelope return address is
      // forgotten when it is in this book, as Delete Name forgets it.
      if (deletes && o.book == 1) {
        ForgetReturnAddress(next, 1);
      } else if (deletes) {
        BookImage book1 = ReadBook(o.dir, 1);
        if (book1.exists && ForgetReturnAddress(book1, 2)) {
          before("book 1");
          Replace(book1.path, book1.bytes);
        }
      }
      before("book");
      Replace(book.path, next.bytes);
    } catch (const ToolError& e) {
      throw ToolError(std::string(e.what()) + " " + book.path + " is as it was; the next sync does what " +
                      "this one could not.");
    } catch (const platform::FileError& e) {
      throw ToolError(std::string(e.what()) + " " + book.path + " is as it was; the next sync does what " +
                      "this one could not.");
    }
  }

  // 3. The cards: the book's versions written, the cards of deleted
  // entries deleted; each left alone, and told, when another program
  // changed it since it was read.
  for (const SyncStep& s : plan.steps) {
    if (failed.count(&s)) continue;
    try {
      if (s.action == SyncAction::kWriteCard || s.action == SyncAction::kConflict) {
        const Contact contact = ContactOfRecord(book.At(record_of.at(s.uid)));
        const CardIdentity id{s.uid, rev};
        const std::string text =
            s.etag.empty() ? WriteVCard(contact, 3, id) : MergeCard(CardText(vdir, s.file), contact, id);
        before("card " + s.file);
        WriteVdirCard(vdir, s.file, text, s.etag);
      } else if (s.action == SyncAction::kDeleteCard) {
        before("deleting card " + s.file);
        DeleteVdirCard(vdir, s.file, s.etag);
      }
    } catch (const ToolError& e) {
      failure(s, e.what());
    }
  }

  // 4. The state: what was done. A step left undone keeps its old state,
  // so the next run takes it up again.
  SyncPlan done;
  for (const SyncStep& s : plan.steps)
    if (!failed.count(&s)) done.steps.push_back(s);
  SyncState next_state = NextState(done, last);
  next_state.vdir = vdir;
  const std::string state_text = FormatSyncState(next_state);
  if (!have_state || state_text != FormatSyncState(last)) {
    before("state");
    Replace(state_path, state_text);
  }

  out << DescribePlan(done, true);
  if (!failed.empty()) {
    out << failed.size() << (failed.size() == 1 ? " step" : " steps")
        << " could not be done (see above); the next sync tries again.\n";
    return kExitError;
  }
  return kExitOk;
}

}  // namespace booktool
