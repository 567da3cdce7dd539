/*
 * Decides what a sync has to do and keeps its memory between runs, reading and writing no files
 * itself. PlanSync sets the book's entries, the vdir's cards and the last state side by side by
 * UID and turns the differences into steps. Sync carries the steps out, drops those that failed
 * and hands the rest to NextState. FormatSyncState makes the text of that new state, and
 * ParseSyncState reads it back on the next run, where it tells a deletion on one side from an
 * addition on the other. DescribePlan tells a plan to the user, before or after it is applied.
 */
#include "booktool/syncplan.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "bookdata/identity.h"
#include "booktool/errors.h"
#include "booktool/identity.h"
#include "booktool/vdir.h"

namespace booktool {

namespace {

// Where a step comes in the order of applying.
int Phase(SyncAction action) {
  // The same order as in Sync: the card's version of a conflict is stored in a file of its own
  // before the book and the card itself are overwritten, so it is on disk at every point in
  // between.
  switch (action) {
    case SyncAction::kConflict:
      return 0;
    case SyncAction::kAddEntry:
    case SyncAction::kUpdateEntry:
    case SyncAction::kDeleteEntry:
      return 1;
    case SyncAction::kWriteCard:
    case SyncAction::kDeleteCard:
      return 2;
    case SyncAction::kRecord:
    case SyncAction::kForget:
      return 3;
    case SyncAction::kNothing:
      return 4;
    case SyncAction::kSkip:
      return 5;
  }
  // With no default in the switch, a compiler's switch check can point out an action missing
  // above; such an action would sort last.
  return 6;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// UIDs and file names in the state file's lines: blanks, control
// characters and "%" itself as "%XX".
using bookdata::EscapeWord;

bool Unescape(const std::string& text, std::string* out) { return bookdata::UnescapeWord(text, out); }

// Lower-case digits only: hashes are compared as plain text, so one hash in two spellings would
// look like a changed contact.
bool IsHash(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Must equal the first line of a state file that is neither blank nor a comment. Changing it makes
// existing state files unreadable, and Sync then stops instead of starting afresh.
const char* const kMagic = "telvox-books sync state 1";

}  // namespace

int SyncPlan::Count(SyncAction action) const {
  return static_cast<int>(
      std::count_if(steps.begin(), steps.end(), [&](const SyncStep& s) { return s.action == action; }));
}

// kRecord and kForget count as changes although they touch neither book nor cards: they alter the
// stored state.
bool SyncPlan::Changes() const {
  return std::any_of(steps.begin(), steps.end(), [](const SyncStep& s) {
    return s.action != SyncAction::kNothing && s.action != SyncAction::kSkip;
  });
}

std::string CardKey(const std::string& file) { return DerivedUid("telvox-vdir-file\n" + file); }

// Built from the UID and the card's hash, so a second run over the same conflict arrives at the
// same copy and can see that it exists. A card edited again has another hash and gets another
// copy.
std::string ConflictCopyUid(const std::string& uid, const std::string& card_hash) {
  return DerivedUid("telvox-conflict-copy\n" + uid + '\n' + card_hash);
}

std::vector<SyncCard> SyncCardsOf(const Vdir& vdir) {
  std::vector<SyncCard> cards;
  for (const VdirCard& c : vdir.cards)
    cards.push_back(
        {c.uid.empty() ? CardKey(c.file) : c.uid, c.hash, c.contact[Text::kName], c.file, c.etag});
  return cards;
}

std::vector<SyncDamaged> SyncDamagedOf(const Vdir& vdir) {
  std::vector<SyncDamaged> damaged;
  for (const DamagedCard& d : vdir.damaged) damaged.push_back({d.file, d.why});
  return damaged;
}

// A deletion on either side needs an item in the last state. With an empty state, a UID found on
// one side is therefore new there and gets added to the other, and nothing is deleted.
SyncPlan PlanSync(const std::vector<SyncEntry>& book, const std::vector<SyncCard>& vdir,
                  const std::vector<SyncDamaged>& damaged, const SyncState& last) {
  SyncPlan plan;
  // Lists, not single pointers, so that a UID used twice shows up. The pointers lead into the
  // arguments and hold for this call only.
  std::map<std::string, std::vector<const SyncEntry*>> entries;
  std::map<std::string, std::vector<const SyncCard*>> cards;
  std::map<std::string, const SyncDamaged*> damaged_files;
  std::set<std::string> taken;  // file names in the vdir, and those given out
  for (const SyncEntry& e : book) entries[e.uid].push_back(&e);
  for (const SyncCard& c : vdir) {
    cards[c.uid].push_back(&c);
    taken.insert(c.file);
  }
  for (const SyncDamaged& d : damaged) {
    damaged_files[d.file] = &d;
    taken.insert(d.file);
  }

  // The union of all three sources: a contact gone from both sides is known from the last state
  // alone and still needs a step to be forgotten.
  std::set<std::string> uids;
  for (const auto& [uid, list] : entries) uids.insert(uid);
  for (const auto& [uid, list] : cards) uids.insert(uid);
  for (const auto& [uid, item] : last.items) uids.insert(uid);

  // The UID of a damaged card is not known, so the card is matched to its contact by the file name
  // the last sync recorded.
  auto damaged_file_of = [&](const SyncedItem* s) -> const SyncDamaged* {
    if (!s) return nullptr;
    const auto it = damaged_files.find(s->file);
    return it == damaged_files.end() ? nullptr : it->second;
  };
  std::set<std::string> told_damaged;

  for (const std::string& uid : uids) {
    const auto e_it = entries.find(uid);
    const auto c_it = cards.find(uid);
    const auto s_it = last.items.find(uid);
    const std::vector<const SyncEntry*> no_entries;
    const std::vector<const SyncCard*> no_cards;
    const auto& es = e_it == entries.end() ? no_entries : e_it->second;
    const auto& cs = c_it == cards.end() ? no_cards : c_it->second;
    const SyncedItem* s = s_it == last.items.end() ? nullptr : &s_it->second;
    // Just the first of each list; b and c stand for the contact only once the check for
    // duplicates below has passed.
    const SyncEntry* b = es.empty() ? nullptr : es.front();
    const SyncCard* c = cs.empty() ? nullptr : cs.front();

    SyncStep step;
    step.uid = uid;
    step.name = b ? b->name : c ? c->name : "";
    if (b) step.book_hash = b->hash;
    if (c) {
      step.card_hash = c->hash;
      step.file = c->file;
      // Stays empty when there is no card. Sync takes an empty etag as the sign to write a fresh
      // card instead of merging into the present file.
      step.etag = c->etag;
    } else if (s) {
      // The last known file, by which a deleted entry or a forgotten contact is told; the branches
      // that write a new card replace it.
      step.file = s->file;
    }

    // With two candidates on one side there is no telling which belongs to the other side's
    // contact, so both sides and the old state are left alone. Cards a.vcf and b.vcf give "2 cards
    // carry its UID: a.vcf b.vcf."
    if (es.size() > 1 || cs.size() > 1) {
      step.action = SyncAction::kSkip;
      step.reason = SyncReason::kDuplicateUid;
      step.why = es.size() > 1 ? std::to_string(es.size()) + " entries of the book carry its UID."
                               : std::to_string(cs.size()) + " cards carry its UID:";
      if (cs.size() > 1)
        for (const SyncCard* k : cs) step.why += " " + k->file;
      if (cs.size() > 1) step.why += ".";
      plan.steps.push_back(step);
      continue;
    }
    // Asked only when no readable card has the UID. Without this check an unchanged entry whose
    // card became damaged would reach kDeleteEntry below and be lost from the book.
    const SyncDamaged* bad = c ? nullptr : damaged_file_of(s);
    if (bad) {
      // Its card cannot be read: it is not taken for deleted.
      step.action = SyncAction::kSkip;
      step.reason = SyncReason::kDamaged;
      step.why = bad->why;
      told_damaged.insert(bad->file);
      plan.steps.push_back(step);
      continue;
    }

    // Reserves the name it returns, so two new cards of one plan do not get the same file. Call it
    // only for a step that will use the name.
    auto new_file = [&]() {
      // A card made again goes back to its old file where that is free.
      if (s && !s->file.empty() && !taken.count(s->file)) {
        taken.insert(s->file);
        return s->file;
      }
      const std::string name = VdirFileName(uid, taken);
      taken.insert(name);
      return name;
    };

    if (b && c) {
      // Say both hashes were A at the last sync. Book B and card A write the card; book A and card
      // C update the entry; B on both sides is only recorded; B and C are a conflict. Without a
      // last item both sides count as changed, so a first sync ends in a record or a conflict.
      const bool book_changed = !s || b->hash != s->book_hash;
      const bool card_changed = !s || c->hash != s->card_hash;
      if (!book_changed && !card_changed) {
        step.action = SyncAction::kNothing;
        step.reason = SyncReason::kUnchanged;
      } else if (b->hash == c->hash) {
        step.action = SyncAction::kRecord;
        step.reason = !s ? SyncReason::kNewOnBoth : SyncReason::kChangedOnBoth;
      } else if (!card_changed) {
        step.action = SyncAction::kWriteCard;
        step.reason = SyncReason::kChangedInBook;
      } else if (!book_changed) {
        step.action = SyncAction::kUpdateEntry;
        step.reason = SyncReason::kChangedInVdir;
      } else {
        step.reason = !s ? SyncReason::kNewOnBoth : SyncReason::kChangedOnBoth;
        // Say a run wrote the copy's card and stopped before the book. The copy is now a UID of
        // its own and gets kAddEntry from its own turn of the loop; a second kConflict would add
        // it twice.
        const std::string copy = ConflictCopyUid(uid, c->hash);
        if (entries.count(copy) || cards.count(copy)) {
          // The copy was made by a run that stopped before it ended; it
          // has a step of its own, and the book's version is what is left.
          step.action = SyncAction::kWriteCard;
        } else {
          step.action = SyncAction::kConflict;
          step.copy_uid = copy;
          // new_file() would not do here: it names by the original UID and prefers the original
          // contact's old file.
          step.copy_file = VdirFileName(copy, taken);
          taken.insert(step.copy_file);
        }
      }
    } else if (b) {
      if (!s) {
        step.action = SyncAction::kWriteCard;
        step.reason = SyncReason::kNewInBook;
        step.file = new_file();
      } else if (b->hash == s->book_hash) {
        // The entry is as the last sync left it, so the missing card means a deletion to carry
        // over. An entry edited since then outweighs the deletion, and its card is made again.
        step.action = SyncAction::kDeleteEntry;
        step.reason = SyncReason::kDeletedInVdir;
      } else {
        step.action = SyncAction::kWriteCard;
        step.reason = SyncReason::kChangedInBookDeletedInVdir;
        step.file = new_file();
      }
    } else if (c) {
      if (!s) {
        step.action = SyncAction::kAddEntry;
        step.reason = SyncReason::kNewInVdir;
      } else if (c->hash == s->card_hash) {
        // The mirror of the case above: an untouched card follows its entry's deletion, an edited
        // one comes back into the book under the same UID.
        step.action = SyncAction::kDeleteCard;
        step.reason = SyncReason::kDeletedInBook;
      } else {
        step.action = SyncAction::kAddEntry;
        step.reason = SyncReason::kChangedInVdirDeletedInBook;
      }
    } else {
      step.action = SyncAction::kForget;
      step.reason = SyncReason::kDeletedOnBoth;
    }
    plan.steps.push_back(step);
  }

  // Damaged files that no contact of the last sync had: told, left alone.
  for (const SyncDamaged& d : damaged) {
    // These steps keep an empty UID, by which DescribePlan knows to tell the file and no name.
    if (told_damaged.count(d.file)) continue;
    SyncStep step;
    step.action = SyncAction::kSkip;
    step.reason = SyncReason::kDamaged;
    step.file = d.file;
    step.why = d.why;
    plan.steps.push_back(step);
  }

  // Name, UID and file together fix the order within a phase. Damaged files without a contact have
  // neither name nor UID, so the file name decides between them.
  std::stable_sort(plan.steps.begin(), plan.steps.end(), [](const SyncStep& x, const SyncStep& y) {
    const int px = Phase(x.action), py = Phase(y.action);
    if (px != py) return px < py;
    if (x.name != y.name) return x.name < y.name;
    if (x.uid != y.uid) return x.uid < y.uid;
    return x.file < y.file;
  });
  return plan;
}

// Starts from the last state, so a step missing from the plan keeps its old item and the next run
// finds the same difference again. Sync relies on this by passing only the steps that succeeded.
SyncState NextState(const SyncPlan& plan, const SyncState& last) {
  SyncState next = last;
  for (const SyncStep& s : plan.steps) {
    switch (s.action) {
      case SyncAction::kNothing:
        // Both hashes are as recorded, but the card may have been renamed. The item exists
        // already, since kNothing is given only to a contact of the last state.
        next.items[s.uid].file = s.file;
        break;
      case SyncAction::kRecord:
        next.items[s.uid] = {s.book_hash, s.card_hash, s.file};
        break;
      case SyncAction::kWriteCard:
        // The written card is taken to hash like the entry: book B over card A is recorded as B
        // and B. Should the card read back with another hash, the next run would see a change in
        // the vdir.
        next.items[s.uid] = {s.book_hash, s.book_hash, s.file};
        break;
      case SyncAction::kAddEntry:
      case SyncAction::kUpdateEntry:
        next.items[s.uid] = {s.card_hash, s.card_hash, s.file};
        break;
      case SyncAction::kDeleteEntry:
      case SyncAction::kDeleteCard:
      case SyncAction::kForget:
        next.items.erase(s.uid);
        break;
      case SyncAction::kConflict:
        // The UID now stands for the book's version on both sides, the copy's UID for the card's
        // version on both sides.
        next.items[s.uid] = {s.book_hash, s.book_hash, s.file};
        next.items[s.copy_uid] = {s.card_hash, s.card_hash, s.copy_file};
        break;
      case SyncAction::kSkip:
        break;
    }
  }
  return next;
}

// ------------------------------------------------------------- telling

namespace {

std::string ReasonText(SyncReason reason) {
  switch (reason) {
    case SyncReason::kUnchanged:
      return "unchanged";
    case SyncReason::kNewInBook:
      return "new in the book";
    case SyncReason::kNewInVdir:
      return "new in the vdir";
    case SyncReason::kNewOnBoth:
      return "new on both sides";
    case SyncReason::kChangedInBook:
      return "changed in the book";
    case SyncReason::kChangedInVdir:
      return "changed in the vdir";
    case SyncReason::kChangedOnBoth:
      return "changed on both sides";
    case SyncReason::kDeletedInBook:
      return "deleted in the book";
    case SyncReason::kDeletedInVdir:
      return "deleted in the vdir";
    case SyncReason::kDeletedOnBoth:
      return "deleted on both sides";
    case SyncReason::kChangedInBookDeletedInVdir:
      return "deleted in the vdir, changed in the book";
    case SyncReason::kChangedInVdirDeletedInBook:
      return "deleted in the book, changed in the vdir";
    case SyncReason::kDamaged:
      return "damaged";
    case SyncReason::kDuplicateUid:
      return "one UID twice";
  }
  return "";
}

// The verb may have at most 14 characters, as a longer one would wrap the unsigned count of
// blanks. "change entry" has 12 and gets two.
std::string Column(const std::string& verb) { return "  " + verb + std::string(14 - verb.size(), ' '); }

}  // namespace

std::string DescribePlan(const SyncPlan& plan, bool done) {
  std::ostringstream out;
  int unchanged = 0;
  for (const SyncStep& s : plan.steps) {
    const std::string who = Quoted(s.name);
    const std::string why = " (" + ReasonText(s.reason) + ")";
    switch (s.action) {
      case SyncAction::kNothing:
        ++unchanged;
        break;
      case SyncAction::kRecord:
        out << Column("same") << who << " in " << s.file << why << ": only recorded.\n";
        break;
      case SyncAction::kWriteCard:
        out << Column("write card") << who << " to " << s.file << why << ".\n";
        break;
      case SyncAction::kAddEntry:
        out << Column("add entry") << who << " from " << s.file << why << ".\n";
        break;
      case SyncAction::kUpdateEntry:
        out << Column("change entry") << who << " from " << s.file << why << ".\n";
        break;
      case SyncAction::kDeleteEntry:
        out << Column("delete entry") << who << " (its card " << s.file << " was deleted in the vdir).\n";
        break;
      case SyncAction::kDeleteCard:
        out << Column("delete card") << s.file << ", " << who << " (the entry was deleted in the book).\n";
        break;
      case SyncAction::kForget:
        out << Column("forget") << s.file << why << ".\n";
        break;
      case SyncAction::kConflict:
        out << Column("conflict") << who << why << ": the book's version to " << s.file
            << "; the card's version kept as a new entry and the card " << s.copy_file << ".\n";
        break;
      case SyncAction::kSkip:
        if (s.uid.empty()) {
          out << Column("leave alone") << s.file << ": " << s.why << "\n";
        } else {
          out << Column("leave alone") << who << (s.file.empty() ? "" : " (" + s.file + ")") << ": " << s.why
              << "\n";
        }
        break;
    }
  }
  auto count = [&](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // A conflict writes two cards, the book's version and the copy, and adds one entry. Three plain
  // card writes and one conflict are told as 5 cards and 1 entry.
  const int conflicts = plan.Count(SyncAction::kConflict);
  auto verb = [&](const char* future, const char* past) { return done ? past : future; };
  out << count(plan.Count(SyncAction::kWriteCard) + conflicts * 2, "card", "cards")
      << verb(" to write, ", " written, ") << count(plan.Count(SyncAction::kDeleteCard), "card", "cards")
      << verb(" to delete, ", " deleted, ")
      << count(plan.Count(SyncAction::kAddEntry) + conflicts, "entry", "entries")
      << verb(" to add, ", " added, ") << count(plan.Count(SyncAction::kUpdateEntry), "entry", "entries")
      << verb(" to change, ", " changed, ") << count(plan.Count(SyncAction::kDeleteEntry), "entry", "entries")
      << verb(" to delete; ", " deleted; ") << count(conflicts, "conflict", "conflicts") << ", "
      << count(plan.Count(SyncAction::kSkip), "contact or file", "contacts or files") << " left alone, "
      << unchanged << " unchanged.\n";
  return out.str();
}

// ------------------------------------------------------------ the state

std::string SyncStateFileName(int book) { return "DialLst" + std::to_string(book) + ".sync"; }

// The same state must give the same text, since Sync compares two such texts to decide whether to
// write the file; a time stamp in here would force a write on each run.
std::string FormatSyncState(const SyncState& state) {
  std::string out =
      "# The state of the last sync of a Telvox book with a vdir, kept by telvox-books.\n"
      "# Each item: UID, the entry's hash, the card's hash, the card's file.\n";
  out += std::string(kMagic) + "\n";
  out += "vdir " + EscapeWord(state.vdir) + "\n";
  // Blanks part the fields, so UID and file name are escaped to stay one word each. The hashes
  // need no escaping, but an empty one would leave too few words and the parser would refuse the
  // line.
  for (const auto& [uid, item] : state.items)
    out += "item " + EscapeWord(uid) + " " + item.book_hash + " " + item.card_hash + " " +
           EscapeWord(item.file) + "\n";
  return out;
}

// Refuses any line it does not know instead of passing over it: a lost item would make a contact
// deleted on one side look new on the other, and it would come back.
SyncState ParseSyncState(const std::string& text) {
  SyncState state;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool magic = false, vdir = false;
  // Throws on every call, so the checks below need no return after it. The number counts blank and
  // comment lines too, to match what an editor shows.
  auto fail = [&](const std::string& what) {
    throw ToolError("line " + std::to_string(number) + " of the sync state " + what);
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!magic) {
      if (line != kMagic) fail("is not \"" + std::string(kMagic) + "\": it is no sync state of this tool.");
      magic = true;
      continue;
    }
    std::vector<std::string> words;
    std::istringstream split(line);
    for (std::string w; split >> w;) words.push_back(w);
    // A second vdir line fails the last condition and ends up refused as an unknown line.
    if (words.size() == 2 && words[0] == "vdir" && !vdir) {
      if (!Unescape(words[1], &state.vdir)) fail("holds a broken escape.");
      vdir = true;
    } else if (words.size() == 5 && words[0] == "item") {
      std::string uid, file;
      if (!Unescape(words[1], &uid) || !Unescape(words[4], &file)) fail("holds a broken escape.");
      if (!IsHash(words[2]) || !IsHash(words[3])) fail("holds a hash that is not 32 hex digits.");
      // Compared after unescaping, so one UID written in two ways is caught as well.
      if (!state.items.emplace(uid, SyncedItem{words[2], words[3], file}).second) fail("names a UID twice.");
    } else {
      fail("is not a line of a sync state.");
    }
  }
  // Reached with a text of nothing but blanks and comments. A state with a vdir and no items is
  // valid: it is what syncing two empty sides leaves.
  if (!magic) throw ToolError("the sync state is empty.");
  if (!vdir) throw ToolError("the sync state names no vdir.");
  return state;
}

}  // namespace booktool
