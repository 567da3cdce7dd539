#pragma once
// The two-way sync of a book with a vdir, as pure logic: from the book's
// entries, the vdir's cards and the state of the last sync it plans what
// to do with each contact, and it reads and writes the state file.
//
// Each side is compared with the state of the last sync by a hash of what
// the book keeps of a contact (identity.h: ContentHash), so a card that
// another program rewrote with other PRODID, REV or properties the book
// does not keep counts as unchanged. What is the same on both sides now
// needs no step, whatever happened before: so a run stopped half way is
// finished by the next one, which finds the done steps done.
//
// The rules, which lose nothing:
// - new on one side: made on the other;
// - changed on one side: changed on the other;
// - deleted on one side and unchanged on the other: deleted there;
// - deleted on one side and changed on the other: the changed one is kept
//   and made again on the side that deleted it;
// - changed on both sides (or new on both under one UID) to different
//   contents: the book's version wins and goes to the card; the card's
//   version is kept as a new entry with a UID of its own, made from the
//   UID and the card's hash, and written as a new card beside it;
// - a damaged file, or two files or entries under one UID: left alone and
//   told; a contact whose file is damaged is not taken for deleted.
//
// The steps are applied in this order, each safe to repeat:
// 1. the cards of the conflict copies are written (new files);
// 2. the book is rewritten once, through a temporary file and a rename,
//    with every entry added, changed or deleted;
// 3. the cards are written and deleted, each through a temporary file and
//    a rename (or one unlink);
// 4. the state file is rewritten with NextState.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace booktool {

// An entry of the book as the sync sees it.
struct SyncEntry {
  std::string uid;   // the entry's identity
  std::string hash;  // ContentHash of the entry
  std::string name;  // for telling the user
  std::int64_t record = 0;
};

// A card of the vdir as the sync sees it.
struct SyncCard {
  std::string uid;   // the card's UID (CardKey for one without)
  std::string hash;  // ContentHash of the entry the card gives
  std::string name;
  std::string file;  // "x.vcf"
  std::string etag;  // FileEtag when read
};

// A file of the vdir that is not one readable card.
struct SyncDamaged {
  std::string file;
  std::string why;
};

// What the last sync left: per UID, the hashes on both sides and the file.
struct SyncedItem {
  std::string book_hash;
  std::string card_hash;
  std::string file;
};
struct SyncState {
  std::string vdir;                         // the directory synced with, as given then (absolute)
  std::map<std::string, SyncedItem> items;  // by UID
};

enum class SyncAction {
  kNothing,      // the same on both sides as at the last sync
  kRecord,       // the same on both sides now: only the state learns it
  kWriteCard,    // the book's entry to the card (new, changed or made again)
  kAddEntry,     // the card to a new entry of the book (new or made again)
  kUpdateEntry,  // the card to the entry
  kDeleteEntry,  // the entry's card was deleted and the entry is unchanged
  kDeleteCard,   // the card's entry was deleted and the card is unchanged
  kForget,       // deleted on both sides: only the state forgets it
  kConflict,     // changed on both: book wins, the card is kept as copy_uid
  kSkip,         // left alone: a damaged file, a UID twice
};

enum class SyncReason {
  kUnchanged,
  kNewInBook,
  kNewInVdir,
  kNewOnBoth,  // the same UID new on both sides
  kChangedInBook,
  kChangedInVdir,
  kChangedOnBoth,
  kDeletedInBook,
  kDeletedInVdir,
  kDeletedOnBoth,
  kChangedInBookDeletedInVdir,
  kChangedInVdirDeletedInBook,
  kDamaged,       // the file cannot be read as one card
  kDuplicateUid,  // two cards or two entries carry the UID
};

struct SyncStep {
  SyncAction action = SyncAction::kNothing;
  SyncReason reason = SyncReason::kUnchanged;
  std::string uid;
  std::string name;       // the entry's name, else the card's
  std::string file;       // the card's file: as it is, or to be written
  std::string etag;       // of the card's file as read; empty for a new file
  std::string copy_uid;   // kConflict: the UID of the card's version kept
  std::string copy_file;  // kConflict: the file it is written to
  std::string why;        // kSkip of a damaged file: the reader's sentence
  std::string book_hash;  // of the entry now; empty when there is none
  std::string card_hash;  // of the card now; empty when there is none
};

struct SyncPlan {
  std::vector<SyncStep> steps;  // in the order of applying (above)
  int Count(SyncAction action) const;
  bool Changes() const;  // any step besides kNothing and kSkip
};

// Plans the sync. The steps come in the order of applying: conflicts
// (whose parts belong to steps 1, 2 and 3 above), then the book's steps,
// then the cards', then those that change only the state or nothing;
// within each by name. A contact is in one step only.
SyncPlan PlanSync(const std::vector<SyncEntry>& book, const std::vector<SyncCard>& vdir,
                  const std::vector<SyncDamaged>& damaged, const SyncState& last);

// The state once every step of the plan has been applied: a contact
// written from one side to the other has that side's hash on both.
SyncState NextState(const SyncPlan& plan, const SyncState& last);

// The UID under which a card without one is synced, made from its file's
// name (an entry made from it takes that UID, and so does the card when
// the book's version is written to it); and the UID of the copy a
// conflict keeps.
std::string CardKey(const std::string& file);
std::string ConflictCopyUid(const std::string& uid, const std::string& card_hash);

// A vdir as read (vdir.h) as the plan takes it.
struct Vdir;
std::vector<SyncCard> SyncCardsOf(const Vdir& vdir);
std::vector<SyncDamaged> SyncDamagedOf(const Vdir& vdir);

// The plan as --dry-run prints it: one line per step that does something
// or is left alone, then a line of counts; with done, the counts of a
// plan that was carried out ("2 cards written, ...").
std::string DescribePlan(const SyncPlan& plan, bool done = false);

// The state file: "DialLst2.sync" beside "DialLst2.Dat".
std::string SyncStateFileName(int book);
// The state file's text, and the state of a text. ParseSyncState throws
// ToolError (naming line numbers) for a text that is not a state file.
std::string FormatSyncState(const SyncState& state);
SyncState ParseSyncState(const std::string& text);

}  // namespace booktool
