// The sync plan between a book and a vdir: what each case of the two
// sides and the last sync's state leads to, that a run stopped after any
// step is finished by the next one without a contact lost or doubled, the
// state file's text both ways, and the plan as --dry-run prints it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "booktool/errors.h"
#include "booktool/identity.h"
#include "booktool/syncplan.h"
#include "support/case_name.h"

namespace {

using booktool::SyncAction;
using booktool::SyncReason;

// A side as the tests write it: "uid=hash" for an entry, "uid=hash@file"
// for a card, "uid=bookhash/cardhash@file" for an item of the state.
std::vector<booktool::SyncEntry> Entries(const std::vector<std::string>& specs) {
  // The made-up name marks a contact taken from the book in the dry run's text, as "card of" marks
  // one from the vdir.
  std::vector<booktool::SyncEntry> out;
  for (const std::string& s : specs) {
    const std::size_t eq = s.find('=');
    out.push_back({s.substr(0, eq), s.substr(eq + 1), "name of " + s.substr(0, eq), 0});
  }
  return out;
}

std::vector<booktool::SyncCard> Cards(const std::vector<std::string>& specs) {
  std::vector<booktool::SyncCard> out;
  for (const std::string& s : specs) {
    const std::size_t eq = s.find('='), at = s.find('@');
    const std::string uid = s.substr(0, eq);
    out.push_back({uid, s.substr(eq + 1, at - eq - 1), "card of " + uid, s.substr(at + 1), "etag"});
  }
  return out;
}

booktool::SyncState State(const std::vector<std::string>& specs) {
  booktool::SyncState state;
  state.vdir = "/v";
  for (const std::string& s : specs) {
    const std::size_t eq = s.find('='), slash = s.find('/'), at = s.find('@');
    state.items[s.substr(0, eq)] = {s.substr(eq + 1, slash - eq - 1), s.substr(slash + 1, at - slash - 1),
                                    s.substr(at + 1)};
  }
  return state;
}

// The expected action, reason and file are those of the contact with UID "u", or of the damaged
// file where no contact goes with it. Other UIDs in a case are bystanders.
struct PlanCase {
  std::string what;
  std::vector<std::string> book, vdir, last;
  std::vector<std::string> damaged;  // file names
  SyncAction action;
  SyncReason reason;
  std::string file;  // where the step's card is, or goes
};

class SyncPlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SyncPlanCases, EachCaseHasItsStep) {
  const PlanCase& c = GetParam();
  // A damaged file yields no card, so its contact would look deleted in the vdir. This list
  // prevents that: with book u=1, no card and state u=1/1 the plan deletes the entry, but with
  // a.vcf listed as damaged it leaves the contact alone.
  std::vector<booktool::SyncDamaged> damaged;
  for (const std::string& f : c.damaged) damaged.push_back({f, "line 1 is not a vCard property."});
  const booktool::SyncPlan plan = booktool::PlanSync(Entries(c.book), Cards(c.vdir), damaged, State(c.last));
  const booktool::SyncStep* step = nullptr;
  // The step of a damaged file may belong to no contact, so those cases also match by file. The
  // last match is kept; a second step for "u" would then fail the check below unless it is
  // kNothing.
  for (const auto& s : plan.steps)
    if (s.uid == "u" || (c.reason == SyncReason::kDamaged && s.file == c.file)) step = &s;
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->action, c.action);
  EXPECT_EQ(step->reason, c.reason);
  EXPECT_EQ(step->file, c.file);
  // Nothing else happens to the other contacts of the case.
  for (const auto& s : plan.steps)
    if (&s != step) {
      EXPECT_EQ(s.action, SyncAction::kNothing) << s.uid;
    }
}

// Each case lists the book, the vdir, the last state and the damaged files, then the expected
// step. A side counts as changed when its hash differs from its half of the state: book u=2 and
// card u=1 against u=1/1 is a change in the book, so the card is written. Where a contact is gone
// on one side and changed on the other, the change wins over the deletion. A card found under
// another file name is no change, but the step carries the new name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncPlanCases,
    ::testing::Values(
        PlanCase{"nothing changed",
                 {"u=1", "o=9"},
                 {"u=1@u.vcf", "o=9@o.vcf"},
                 {"u=1/1@u.vcf", "o=9/9@o.vcf"},
                 {},
                 SyncAction::kNothing,
                 SyncReason::kUnchanged,
                 "u.vcf"},
        PlanCase{
            "new in the book", {"u=1"}, {}, {}, {}, SyncAction::kWriteCard, SyncReason::kNewInBook, "u.vcf"},
        PlanCase{"new in the book, its file name taken",
                 {"u=1", "x=2"},
                 {"x=2@u.vcf"},
                 {"x=2/2@u.vcf"},
                 {},
                 SyncAction::kWriteCard,
                 SyncReason::kNewInBook,
                 "uid-" + booktool::HashHex("u") + ".vcf"},
        PlanCase{"new in the vdir",
                 {},
                 {"u=1@a.vcf"},
                 {},
                 {},
                 SyncAction::kAddEntry,
                 SyncReason::kNewInVdir,
                 "a.vcf"},
        PlanCase{"new on both sides alike",
                 {"u=1"},
                 {"u=1@a.vcf"},
                 {},
                 {},
                 SyncAction::kRecord,
                 SyncReason::kNewOnBoth,
                 "a.vcf"},
        PlanCase{"new on both sides, different",
                 {"u=1"},
                 {"u=2@a.vcf"},
                 {},
                 {},
                 SyncAction::kConflict,
                 SyncReason::kNewOnBoth,
                 "a.vcf"},
        PlanCase{"changed in the book",
                 {"u=2"},
                 {"u=1@a.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kWriteCard,
                 SyncReason::kChangedInBook,
                 "a.vcf"},
        PlanCase{"changed in the vdir",
                 {"u=1"},
                 {"u=2@a.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kUpdateEntry,
                 SyncReason::kChangedInVdir,
                 "a.vcf"},
        PlanCase{"changed on both sides alike",
                 {"u=2"},
                 {"u=2@a.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kRecord,
                 SyncReason::kChangedOnBoth,
                 "a.vcf"},
        PlanCase{"changed on both sides, different",
                 {"u=2"},
                 {"u=3@a.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kConflict,
                 SyncReason::kChangedOnBoth,
                 "a.vcf"},
        PlanCase{"renamed in the vdir",
                 {"u=1"},
                 {"u=1@b.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kNothing,
                 SyncReason::kUnchanged,
                 "b.vcf"},
        PlanCase{"deleted in the vdir",
                 {"u=1"},
                 {},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kDeleteEntry,
                 SyncReason::kDeletedInVdir,
                 "a.vcf"},
        PlanCase{"deleted in the book",
                 {},
                 {"u=1@a.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kDeleteCard,
                 SyncReason::kDeletedInBook,
                 "a.vcf"},
        PlanCase{"deleted on both sides",
                 {},
                 {},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kForget,
                 SyncReason::kDeletedOnBoth,
                 "a.vcf"},
        PlanCase{"deleted in the vdir, changed in the book",
                 {"u=2"},
                 {},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kWriteCard,
                 SyncReason::kChangedInBookDeletedInVdir,
                 "a.vcf"},
        PlanCase{"deleted in the book, changed in the vdir",
                 {},
                 {"u=2@a.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kAddEntry,
                 SyncReason::kChangedInVdirDeletedInBook,
                 "a.vcf"},
        PlanCase{"the file of a synced card damaged",
                 {"u=1"},
                 {},
                 {"u=1/1@a.vcf"},
                 {"a.vcf"},
                 SyncAction::kSkip,
                 SyncReason::kDamaged,
                 "a.vcf"},
        PlanCase{"a damaged file of no synced card",
                 {},
                 {},
                 {},
                 {"bad.vcf"},
                 SyncAction::kSkip,
                 SyncReason::kDamaged,
                 "bad.vcf"},
        PlanCase{"two cards under one UID",
                 {"u=1"},
                 {"u=1@a.vcf", "u=2@b.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kSkip,
                 SyncReason::kDuplicateUid,
                 "a.vcf"},
        PlanCase{"two entries under one UID",
                 {"u=1", "u=2"},
                 {"u=1@a.vcf"},
                 {"u=1/1@a.vcf"},
                 {},
                 SyncAction::kSkip,
                 SyncReason::kDuplicateUid,
                 "a.vcf"}),
    testsupport::ByWhat());

TEST(SyncPlan, AConflictKeepsBothVersionsUnderAUidMadeFromTheCard) {
  const auto plan = booktool::PlanSync(Entries({"u=2"}), Cards({"u=3@a.vcf"}), {}, State({"u=1/1@a.vcf"}));
  ASSERT_EQ(plan.steps.size(), 1u);
  const booktool::SyncStep& s = plan.steps[0];
  EXPECT_EQ(s.copy_uid, booktool::ConflictCopyUid("u", "3"));
  EXPECT_EQ(s.copy_file, s.copy_uid.substr(9) + ".vcf");  // the UUID of "urn:uuid:..."
  // The book's version keeps the UID: the card of u is rewritten from it, so both halves of its
  // item become 2, while the card's content 3 lives on under the copy's UID.
  const booktool::SyncState next = booktool::NextState(plan, State({"u=1/1@a.vcf"}));
  EXPECT_EQ(next.items.at("u").book_hash, "2");
  EXPECT_EQ(next.items.at("u").card_hash, "2");
  EXPECT_EQ(next.items.at(s.copy_uid).book_hash, "3");
  EXPECT_EQ(next.items.at(s.copy_uid).file, s.copy_file);
  // Made from the UID and the card's content: the same each time.
  EXPECT_EQ(booktool::ConflictCopyUid("u", "3"), s.copy_uid);
  // Other content must give another UID, or the copy of a later conflict would replace this one.
  EXPECT_NE(booktool::ConflictCopyUid("u", "4"), s.copy_uid);
}

TEST(SyncPlan, AnEmptyStateNeverDeletes) {
  // A first sync (or one after the state file was removed) only adds and
  // keeps both versions of what differs.
  const auto plan = booktool::PlanSync(Entries({"a=1", "b=2", "c=3"}),
                                       Cards({"b=2@b.vcf", "c=4@c.vcf", "d=5@d.vcf"}), {}, State({}));
  // Without a state, a contact on one side alone can't be told from one deleted on the other, so
  // it has to count as new.
  for (const auto& s : plan.steps) {
    EXPECT_NE(s.action, SyncAction::kDeleteCard) << s.uid;
    EXPECT_NE(s.action, SyncAction::kDeleteEntry) << s.uid;
  }
  // a goes to the vdir, d comes into the book, c differs and is kept twice, and b is alike and
  // just recorded.
  EXPECT_EQ(plan.Count(SyncAction::kWriteCard), 1);
  EXPECT_EQ(plan.Count(SyncAction::kAddEntry), 1);
  EXPECT_EQ(plan.Count(SyncAction::kConflict), 1);
  EXPECT_EQ(plan.Count(SyncAction::kRecord), 1);
}

// Both sides in memory, and the plan applied to them as the tool applies
// it, one operation at a time: the conflict copies' cards, the book's
// rewrite (one operation: it is all or nothing), each card, the state.
struct World {
  std::map<std::string, std::string> book;                          // uid -> content
  std::map<std::string, std::pair<std::string, std::string>> vdir;  // file -> uid, content
  booktool::SyncState state;

  // The content serves as its own hash and name, so two contacts are alike to the plan exactly
  // when their texts are equal.
  std::vector<booktool::SyncEntry> Entries() const {
    std::vector<booktool::SyncEntry> out;
    for (const auto& [uid, content] : book) out.push_back({uid, content, content, 0});
    return out;
  }
  std::vector<booktool::SyncCard> Cards() const {
    std::vector<booktool::SyncCard> out;
    for (const auto& [file, card] : vdir) out.push_back({card.first, card.second, card.second, file, "e"});
    return out;
  }
  booktool::SyncPlan Plan() const { return booktool::PlanSync(Entries(), Cards(), {}, state); }

  // Applies the plan; stops after `budget` operations (-1: none). True
  // when the whole plan was applied.
  bool Apply(const booktool::SyncPlan& plan, int budget) {
    // With a budget of 2 this answers true, true, false. The refusal itself takes budget down to
    // -1, which would count as no limit from then on, so every caller has to return at once.
    auto spend = [&]() { return budget < 0 || budget-- > 0; };
    for (const auto& s : plan.steps) {
      // The copy's card comes first because the last loop puts the book's version into the
      // conflicting file; until the copy exists, that file alone holds the card's version.
      if (s.action != SyncAction::kConflict) continue;
      if (!spend()) return false;
      vdir[s.copy_file] = {s.copy_uid, s.card_hash};
    }
    // Changes are gathered in a copy that takes the place of the book in one operation, so a stop
    // finds either the old book or the new one.
    std::map<std::string, std::string> rewritten = book;
    for (const auto& s : plan.steps) {
      if (s.action == SyncAction::kAddEntry || s.action == SyncAction::kUpdateEntry)
        rewritten[s.uid] = s.card_hash;
      if (s.action == SyncAction::kDeleteEntry) rewritten.erase(s.uid);
      if (s.action == SyncAction::kConflict) rewritten[s.copy_uid] = s.card_hash;
    }
    if (!spend()) return false;
    book = rewritten;
    // Cards are written and deleted after the book's rewrite. A stop before a conflict's card is
    // written leaves both sides different from the state, and the next plan finds the same
    // conflict with the same copy UID.
    for (const auto& s : plan.steps) {
      if (s.action != SyncAction::kWriteCard && s.action != SyncAction::kDeleteCard &&
          s.action != SyncAction::kConflict)
        continue;
      if (!spend()) return false;
      if (s.action == SyncAction::kDeleteCard) {
        vdir.erase(s.file);
      } else {
        vdir[s.file] = {s.uid, s.book_hash};
      }
    }
    // The state goes last, since it shows the next run which work is left. Saved before d.vcf was
    // deleted, say, it would no longer know d, and the next run would take that card for a new one
    // and bring the contact back.
    if (!spend()) return false;
    state = booktool::NextState(plan, state);
    return true;
  }
};

// Every case at once: the last sync saw a to j alike on both sides.
World Tangled() {
  World w;
  w.state.vdir = "/v";
  // The state begins with old content on both sides; a contact counts as changed below where its
  // text no longer starts with "old".
  for (const std::string uid : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
    w.state.items[uid] = {"old " + uid, "old " + uid, uid + ".vcf"};
  w.book = {{"a", "old a"},  {"b", "book b"}, {"c", "old c"},  {"e", "old e"},
            {"f", "book f"}, {"g", "book g"}, {"i", "book i"}, {"new", "book new"}};
  w.vdir = {{"a.vcf", {"a", "old a"}},  {"b.vcf", {"b", "old b"}},  {"c.vcf", {"c", "card c"}},
            {"d.vcf", {"d", "old d"}},  {"f.vcf", {"f", "card f"}}, {"g.vcf", {"g", "book g"}},
            {"h.vcf", {"h", "card h"}}, {"x.vcf", {"x", "card x"}}};
  // a unchanged; b changed in the book; c changed in the vdir; d deleted
  // in the book; e deleted in the vdir; f changed on both; g changed on
  // both alike; h deleted in the book and changed in the vdir; i deleted
  // in the vdir and changed in the book; j deleted on both; "new" new in
  // the book and x new in the vdir.
  w.state.items["j"] = {"old j", "old j", "j.vcf"};
  return w;
}

// A multiset, so that a contact held twice shows up as two equal lines instead of merging. File
// names are left out: two worlds count as alike whatever names their cards have.
std::multiset<std::string> Contents(const World& w) {
  std::multiset<std::string> out;
  for (const auto& [uid, content] : w.book) out.insert("book " + uid + ": " + content);
  for (const auto& [file, card] : w.vdir) out.insert("card " + card.first + ": " + card.second);
  return out;
}

TEST(SyncPlan, EveryCaseAtOnceEndsWithBothSidesAlike) {
  World w = Tangled();
  ASSERT_TRUE(w.Apply(w.Plan(), -1));
  const std::string copy = booktool::ConflictCopyUid("f", "card f");
  // d, e and j are gone. f appears twice, with the book's text under its own UID and the card's
  // under the copy's.
  const std::map<std::string, std::string> want = {
      {"a", "old a"},  {"b", "book b"}, {"c", "card c"}, {"f", "book f"},     {copy, "card f"},
      {"g", "book g"}, {"h", "card h"}, {"i", "book i"}, {"new", "book new"}, {"x", "card x"}};
  EXPECT_EQ(w.book, want);
  std::map<std::string, std::string> cards;
  for (const auto& [file, card] : w.vdir) cards[card.first] = card.second;
  EXPECT_EQ(cards, want);
  // Ten items, as before the run: d, e and j go, and the copy, new and x come.
  EXPECT_EQ(w.state.items.size(), want.size());
  // A second run has nothing to do.
  const booktool::SyncPlan again = w.Plan();
  EXPECT_FALSE(again.Changes()) << booktool::DescribePlan(again);
}

TEST(SyncPlan, ARunStoppedAfterAnyStepIsFinishedByTheNext) {
  World whole = Tangled();
  ASSERT_TRUE(whole.Apply(whole.Plan(), -1));
  // Each round allows one operation more, until a run completes within its budget. Here that takes
  // 8: one copy card, the book, the cards of b, d, f, i and new, and the state. Budgets 0 to 7
  // therefore stop a run part way.
  for (int budget = 0;; ++budget) {
    World w = Tangled();
    const bool done = w.Apply(w.Plan(), budget);
    // Plans anew from what the stopped run left behind; nothing but the book, the cards and the
    // state is carried over.
    ASSERT_TRUE(w.Apply(w.Plan(), -1)) << budget;
    EXPECT_EQ(Contents(w), Contents(whole)) << "stopped after " << budget << " operations";
    EXPECT_FALSE(w.Plan().Changes()) << budget << "\n" << booktool::DescribePlan(w.Plan());
    if (done) break;
  }
}

TEST(SyncPlan, TheStateFileReadsBackAndRefusesWhatItIsNot) {
  booktool::SyncState state;
  state.vdir = "/home/ann/.contacts/book 2";
  const std::string h1 = booktool::HashHex("one"), h2 = booktool::HashHex("two");
  state.items["urn:uuid:0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33"] = {h1, h2, "0b8e2f5c.vcf"};
  // A tab or a blank inside a UID would break a line whose fields are parted by blanks, so they
  // have to be escaped, and so does the percent sign, or it would be taken for the start of an
  // escape.
  state.items["odd uid%\twith blanks"] = {h2, h2, "a file.vcf"};
  const std::string text = booktool::FormatSyncState(state);
  EXPECT_NE(text.find("\nvdir /home/ann/.contacts/book%202\n"), std::string::npos) << text;
  const booktool::SyncState back = booktool::ParseSyncState(text);
  EXPECT_EQ(back.vdir, state.vdir);
  ASSERT_EQ(back.items.size(), 2u);
  EXPECT_EQ(back.items.at("odd uid%\twith blanks").file, "a file.vcf");
  EXPECT_EQ(back.items.at("urn:uuid:0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33").card_hash, h2);
  EXPECT_EQ(booktool::SyncStateFileName(2), "DialLst2.sync");

  const std::string head = "telvox-books sync state 1\nvdir /v\n";
  struct Bad {
    std::string text, message;
  };
  // The item lines fail in turn for a missing file name, "zz" in place of a hash, "%4" with one
  // hex digit where an escape such as "%20" has two, and a UID repeated with another file, which
  // is refused and not merged.
  for (const Bad& bad : std::vector<Bad>{
           {"", "the sync state is empty."},
           {"BEGIN:VCARD\n", "line 1 of the sync state is not \"telvox-books sync state 1\""},
           {"telvox-books sync state 1\n", "names no vdir"},
           {head + "item u " + h1 + " " + h2 + "\n", "line 3 of the sync state is not a line"},
           {head + "item u " + h1 + " zz " + "f.vcf\n", "hash that is not 32 hex digits"},
           {head + "item u%4 " + h1 + " " + h2 + " f.vcf\n", "broken escape"},
           {head + "item u " + h1 + " " + h2 + " f.vcf\nitem u " + h1 + " " + h2 + " g.vcf\n",
            "line 4 of the sync state names a UID twice."},
       }) {
    try {
      booktool::ParseSyncState(bad.text);
      ADD_FAILURE() << "taken: " << bad.text;
    } catch (const booktool::ToolError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
    }
  }
}

TEST(SyncPlan, TheDryRunTellsEachStepInOneLine) {
  std::vector<booktool::SyncDamaged> damaged = {
      {"bad.vcf", "line 3 is not a vCard property (it has no \":\")."}};
  const auto plan =
      booktool::PlanSync(Entries({"n=1", "b=2", "k=1"}), Cards({"c=1@c.vcf", "b=3@b.vcf", "k=1@k.vcf"}),
                         damaged, State({"b=1/1@b.vcf", "k=1/1@k.vcf", "gone=1/1@gone.vcf"}));
  const std::string copy_file = booktool::ConflictCopyUid("b", "3").substr(9) + ".vcf";
  // Three cards: the book's version of b, its conflict copy, and n. Two entries: the copy and c. k
  // is unchanged, so it has no line of its own and shows up in the last count; the damaged file's
  // message is passed on word for word.
  EXPECT_EQ(booktool::DescribePlan(plan),
            "  conflict      \"name of b\" (changed on both sides): the book's version to b.vcf; the card's "
            "version "
            "kept as a new entry and the card " +
                copy_file +
                ".\n"
                "  add entry     \"card of c\" from c.vcf (new in the vdir).\n"
                "  write card    \"name of n\" to n.vcf (new in the book).\n"
                "  forget        gone.vcf (deleted on both sides).\n"
                "  leave alone   bad.vcf: line 3 is not a vCard property (it has no \":\").\n"
                "3 cards to write, 0 cards to delete, 2 entries to add, 0 entries to change, 0 entries to "
                "delete; 1 "
                "conflict, 1 contact or file left alone, 1 unchanged.\n");
}

}  // namespace
