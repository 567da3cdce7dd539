// telvox-books sync on real files: a book and a vdir synced once, then
// each case of the plan made on one side or both, synced again, and
// looked at on both sides; a run stopped before any of its writes and
// finished by the next; what a sync refuses and what its dry run writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "bookdata/bookread.h"
#include "bookdata/identity.h"
#include "booktool/bookimage.h"
#include "booktool/cli.h"
#include "booktool/commands.h"
#include "booktool/identity.h"
#include "booktool/syncplan.h"
#include "booktool/vdir.h"
#include "platform/instance.h"
#include "support/book_builder.h"
#include "unit/platform_fixture.h"

namespace {

using booktool::Text;

// Outcome of one run through the command line entry point. The status the tests rely on is 0 for a
// finished sync, 1 for a refused or incomplete one and 2 for wrong arguments.
struct Result {
  int status;
  std::string out, err;
};

// One book 2 and one vdir in a directory of their own.
class Side {
 public:
  // The mkdir results are ignored, and a directory already there would keep its old cards. Each
  // Side therefore needs a name of its own within a test. Book 2 starts with Ann, Bo and Cy as
  // records 1, 2 and 3, and no identities exist yet.
  explicit Side(std::string dir) : dir_(std::move(dir)) {
    mkdir(dir_.c_str(), 0755);
    mkdir((dir_ + "/v").c_str(), 0755);
    Write("DialLst1.Dat", testsupport::Book1File({}, {}));
    Write("DialLst2.Dat", testsupport::Book2File({{.name = "Ann Lee", .number = "555-1", .city = "Leeds"},
                                                  {.name = "Bo Ek", .number = "555-2", .city = "Malmo"},
                                                  {.name = "Cy Dee", .number = "555-3", .city = "Paris"}}));
  }

  Result Sync(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args = {"sync", "--book", "2", "--vdir", dir_ + "/v", "--dir", dir_};
    // The extra arguments go after the defaults, so a second --vdir in them has to win over the
    // first. The refusal cases depend on that.
    args.insert(args.end(), more.begin(), more.end());
    std::ostringstream out, err;
    const int status = booktool::Run(args, out, err);
    return {status, out.str(), err.str()};
  }
  // Runs the sync with a hook before each write.
  int SyncWith(const std::function<void(const std::string&)>& before_write) const {
    // Calls the sync directly instead of through the argument parser, because the hook has no
    // command line option. A null hook gives a plain run. What the hook throws is meant to come
    // out of this call, which is how a stopped run is imitated.
    booktool::SyncOptions o;
    o.dir = dir_;
    o.book = 2;
    o.vdir = dir_ + "/v";
    o.before_write = before_write;
    std::ostringstream out, err;
    return booktool::Sync(o, out, err);
  }

  std::string Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, so a caller cannot tell a missing
    // file from an empty one.
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next step reads it.
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // The entries by name: record, UID and content hash.
  struct Entry {
    // Counted from 1, as the book counts its records. The byte offset in the file is (record - 1)
    // * 309.
    std::int64_t record;
    bookdata::Record rec;
    std::string uid, hash;
  };
  // Reads the files anew on each call, so the result shows what is on disk now. Entries are taken
  // in record order: the first of a name gets the plain key and a later one gets " (2)". A third
  // of the same name would replace the second, so no test should make three.
  std::map<std::string, Entry> Entries() const {
    const booktool::BookImage book = booktool::ReadBook(dir_, 2);
    const auto ids = booktool::BookIdentities(book, booktool::ReadBookIdentities(book));
    std::map<std::string, Entry> out;
    for (std::int64_t k = 1; k <= book.Count(); ++k) {
      const bookdata::Record rec = book.At(k);
      // Records count from 1 but the identities are a vector from 0, hence k - 1 for the UID.
      out[rec.Get(bookdata::kName) + (out.count(rec.Get(bookdata::kName)) ? " (2)" : "")] = {
          k, rec, ids[static_cast<std::size_t>(k - 1)].uid,
          booktool::ContentHash(booktool::ContactOfRecord(rec))};
    }
    return out;
  }
  // The readable cards by name.
  std::map<std::string, booktool::VdirCard> Cards() const {
    // Damaged files do not appear here, so a card that a test has broken can no longer be found by
    // its name. Which of two cards with the same name gets the plain key depends on the order
    // ReadVdir returns them. Tell such cards apart by UID, not by key.
    std::map<std::string, booktool::VdirCard> out;
    for (const booktool::VdirCard& c : booktool::ReadVdir(dir_ + "/v").cards) {
      const std::string name = c.contact[Text::kName];
      out[name + (out.count(name) ? " (2)" : "")] = c;
    }
    return out;
  }
  // The path is relative to the directory and begins with "v/", ready for Read and Write. It
  // throws if no readable card has the name.
  std::string CardFile(const std::string& name) const { return "v/" + Cards().at(name).file; }
  // Replaces the first occurrence only and leaves the rest of the card's bytes alone. The card
  // must be readable before the edit, since it is looked up by name. A failed assertion leaves
  // this helper but does not stop the test that called it.
  void EditCard(const std::string& name, const std::string& from, const std::string& to) const {
    const std::string file = CardFile(name);
    std::string text = Read(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text;
    Write(file, text.replace(at, from.size(), to));
  }
  void EditEntry(const std::string& name, bookdata::Field field, const std::string& value) const {
    const Entry e = Entries().at(name);
    bookdata::Record rec = e.rec;
    rec.Set(field, value);
    std::string book = Read("DialLst2.Dat");
    // Overwrites the entry's 309 bytes where they stand: record 2 covers bytes 309 to 617. The
    // serial stays, as the record was copied whole before one field was set, so the sync still
    // sees the same entry with new content.
    Write("DialLst2.Dat", book.replace(static_cast<std::size_t>(e.record - 1) * 309, 309, rec.Bytes()));
  }
  void DeleteEntry(const std::string& name) const {
    const std::string book = Read("DialLst2.Dat");
    Write("DialLst2.Dat", bookdata::RebuildBook(book, static_cast<std::int64_t>(book.size() / 309),
                                                {Entries().at(name).record}));
  }
  // An entry as a program of before the identities added it: no serial.
  void AppendEntry(const std::string& name, const std::string& number) const {
    const std::string book = Read("DialLst2.Dat");
    // The new record takes the next number: three records are 927 bytes, and 927 / 309 + 1 is 4.
    Write("DialLst2.Dat", book + testsupport::EntryRecord({.name = name, .number = number},
                                                          static_cast<int>(book.size() / 309) + 1));
  }

  // Every file of the directory and the vdir with its bytes.
  std::map<std::string, std::string> Files() const {
    // Names and bytes are compared, not times, so a file rewritten with the same bytes counts as
    // unchanged. Added and removed files show up as differences.
    std::map<std::string, std::string> out;
    for (const std::string& sub : {std::string(), std::string("v/")})
      for (const std::string& name : platform::ListDirectory(Path(sub), "*", false, true))
        out[sub + name] = Read(sub + name);
    return out;
  }
  // What both sides hold, UIDs included, file names and REV left out.
  std::multiset<std::string> Contents() const {
    // A multiset, so that a contact held twice counts twice. The lines carry UIDs and are compared
    // between different directories, which needs the same steps to give the same UIDs in each of
    // them.
    std::multiset<std::string> out;
    for (const auto& [name, e] : Entries())
      out.insert("entry " + e.uid + " " + e.rec.Get(bookdata::kName) + "|" + e.rec.Get(bookdata::kNumber) +
                 "|" + e.rec.Get(bookdata::kCity));
    for (const auto& [name, c] : Cards())
      out.insert("card " + SyncedUid(c) + " " + c.contact[Text::kName] + "|" + c.contact[Text::kNumber] +
                 "|" + c.contact[Text::kCity]);
    return out;
  }
  // Each entry has one card of its UID with the same content, and each
  // readable card one entry.
  void ExpectAlike() const {
    // emplace reports false for a UID already seen, so two entries or two cards sharing one UID
    // fail here. The final comparison would miss them, because the map keeps only the first.
    std::map<std::string, std::string> book, vdir;
    for (const auto& [name, e] : Entries()) EXPECT_TRUE(book.emplace(e.uid, e.hash).second) << name;
    for (const auto& [name, c] : Cards()) EXPECT_TRUE(vdir.emplace(SyncedUid(c), c.hash).second) << name;
    EXPECT_EQ(book, vdir);
  }

  // The UID the sync knows a card by.
  static std::string SyncedUid(const booktool::VdirCard& c) {
    // Must follow the sync's own rule, or a card without a UID line would never match its entry.
    // The key comes from the file's name, so renaming such a file makes it another card.
    return c.uid.empty() ? booktool::CardKey(c.file) : c.uid;
  }

 private:
  std::string dir_;
};

class BookToolSync : public platformtest::ScratchDirTest {};

// Ends before the counts of files left alone and of unchanged contacts, because those differ from
// case to case even when nothing is done.
const std::string kNothingDone =
    "0 cards written, 0 cards deleted, 0 entries added, 0 entries changed, 0 entries deleted; 0 conflicts";

// Each case gets a fresh directory and three syncs: the first puts both sides in step, the second
// carries the change over, and the third must find nothing to do.
TEST_F(BookToolSync, EachCaseReachesTheOtherSideAndASecondRunDoesNothing) {
  struct Case {
    std::string what;
    std::function<void(const Side&)> change;
    // ann is the entry as it stood after the first sync, so a check can tell whether its UID
    // outlived the change.
    std::function<void(const Side&, const Result&, const Side::Entry& ann)> check;
    bool all_alike = true;  // no damaged card: both sides hold the same
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](const Side&) {},
       [](const Side&, const Result& r, const Side::Entry&) {
         EXPECT_NE(r.out.find(kNothingDone + ", 0 contacts or files left alone, 3 unchanged."),
                   std::string::npos)
             << r.out;
       }},
      {"new in the book", [](const Side& s) { s.AppendEntry("Di Fox", "555-4"); },
       [](const Side& s, const Result&, const Side::Entry&) {
         EXPECT_EQ(s.Cards().at("Di Fox").uid, s.Entries().at("Di Fox").uid);
       }},
      {"new in the vdir",
       [](const Side& s) {
         s.Write("v/x.vcf",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x-uid\r\nFN:Ed Gray\r\nTEL:555-5\r\n"
                 "BDAY:19800101\r\nEND:VCARD\r\n");
       },
       [](const Side& s, const Result&, const Side::Entry&) {
         EXPECT_EQ(s.Entries().at("Ed Gray").uid, "x-uid");
         EXPECT_EQ(s.Entries().at("Ed Gray").rec.Get(bookdata::kNumber), "555-5");
         // The card itself is left as it was.
         EXPECT_NE(s.Read("v/x.vcf").find("BDAY:19800101"), std::string::npos);
       }},
      {"new in the vdir, without a UID",
       [](const Side& s) { s.Write("v/plain.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Fay\r\nEND:VCARD\r\n"); },
       [](const Side& s, const Result&, const Side::Entry&) {
         // The entry takes the key made from the file's name as its UID. SyncedUid computes the
         // same key, which is what lets ExpectAlike pair the two.
         EXPECT_EQ(s.Entries().at("Fay").uid, booktool::CardKey("plain.vcf"));
       }},
      {"changed in the book",
       [](const Side& s) {
         // Both files are edited, yet this is no conflict: the birthday is not part of the contact
         // that is compared, so only the book's side counts as changed. The check then shows that
         // rewriting the card for the new city keeps the birthday.
         s.EditEntry("Ann Lee", bookdata::kCity, "York");
         // What another program added to the card and the book does not hold.
         s.EditCard("Ann Lee", "END:VCARD", "BDAY:19700101\r\nEND:VCARD");
       },
       [](const Side& s, const Result&, const Side::Entry& ann) {
         const booktool::VdirCard card = s.Cards().at("Ann Lee");
         EXPECT_EQ(card.contact[Text::kCity], "York");
         EXPECT_EQ(card.uid, ann.uid);
         EXPECT_NE(s.Read("v/" + card.file).find("BDAY:19700101"), std::string::npos);
         EXPECT_NE(s.Read("v/" + card.file).find("\r\nREV:"), std::string::npos);
       }},
      {"changed in the vdir", [](const Side& s) { s.EditCard("Bo Ek", "TEL:555-2", "TEL:555-22"); },
       [](const Side& s, const Result&, const Side::Entry&) {
         const Side::Entry bo = s.Entries().at("Bo Ek");
         EXPECT_EQ(bo.rec.Get(bookdata::kNumber), "555-22");
         EXPECT_EQ(bo.record, 2);
         EXPECT_EQ(bookdata::EntrySerial(bo.rec), 2u);  // the same entry
       }},
      {"deleted in the book", [](const Side& s) { s.DeleteEntry("Bo Ek"); },
       [](const Side& s, const Result&, const Side::Entry&) { EXPECT_EQ(s.Cards().count("Bo Ek"), 0u); }},
      {"deleted in the vdir",
       [](const Side& s) {
         ASSERT_EQ(unlink(s.Path(s.CardFile("Ann Lee")).c_str()), 0);
         // The envelope return address is Cy, record 3 of book 2.
         std::string book1 = s.Read("DialLst1.Dat");
         // The value is the book plus four times the record: 2 + 4 * 3 = 14. Its record is about
         // to move, because deleting Ann turns record 3 into record 2.
         platform::PutInt16(book1, bookdata::kReturnAddressOffset, 2 + 4 * 3);
         s.Write("DialLst1.Dat", book1);
       },
       [](const Side& s, const Result&, const Side::Entry&) {
         const auto entries = s.Entries();
         EXPECT_EQ(entries.count("Ann Lee"), 0u);
         EXPECT_EQ(entries.at("Cy Dee").record, 2);
         // The record's own number field has to follow its new place. The return address is
         // cleared to 0 instead of being moved along to 2 + 4 * 2 = 10.
         EXPECT_EQ(entries.at("Cy Dee").rec.GetInt(bookdata::kRecNumOffset), 2);
         EXPECT_EQ(platform::GetInt16(s.Read("DialLst1.Dat"), bookdata::kReturnAddressOffset), 0);
       }},
      {"changed on both sides",
       [](const Side& s) {
         // The first sync recorded Paris. Rome in the book and Oslo on the card both differ from
         // it, and that makes this a conflict and not a change to carry over.
         s.EditEntry("Cy Dee", bookdata::kCity, "Rome");
         s.EditCard("Cy Dee", "Paris", "Oslo");
       },
       [](const Side& s, const Result& r, const Side::Entry&) {
         EXPECT_NE(r.out.find("1 conflict"), std::string::npos) << r.out;
         const auto entries = s.Entries();
         const Side::Entry cy = entries.at("Cy Dee"), copy = entries.at("Cy Dee (2)");
         // The book's version stays and goes to the card; the card's is kept.
         EXPECT_EQ(cy.rec.Get(bookdata::kCity), "Rome");
         EXPECT_EQ(copy.rec.Get(bookdata::kCity), "Oslo");
         // The copy's UID follows from the original UID and the copy's content, so a repeated run
         // arrives at the same UID and does not make a second copy.
         EXPECT_EQ(copy.uid, booktool::ConflictCopyUid(cy.uid, copy.hash));
       }},
      {"a damaged file in the vdir",
       [](const Side& s) {
         s.Write("v/bad.vcf", "this is no card\n");
         // Without its END line Ann's card is unreadable, so to the sync her UID is missing from
         // the vdir. That must not look like the deletion tested above.
         s.EditCard("Ann Lee", "END:VCARD\r\n", "");
       },
       [](const Side& s, const Result& r, const Side::Entry& ann) {
         EXPECT_EQ(r.status, 0);
         EXPECT_NE(r.out.find("  leave alone   bad.vcf: line 1 is not a vCard property"), std::string::npos)
             << r.out;
         // A contact whose card cannot be read is not taken for deleted,
         // and neither file is touched.
         EXPECT_EQ(s.Entries().at("Ann Lee").uid, ann.uid);
         EXPECT_EQ(s.Read("v/bad.vcf"), "this is no card\n");
         // Cards() cannot see the damaged card, so the raw files are searched. Exactly one file
         // may name Ann, still without its END line: the sync has neither repaired it nor written
         // a second card beside it.
         int damaged_ann = 0;
         for (const auto& [file, bytes] : s.Files())
           if (bytes.find("FN:Ann Lee") != std::string::npos && file.rfind("v/", 0) == 0) {
             ++damaged_ann;
             EXPECT_EQ(bytes.find("END:VCARD"), std::string::npos) << bytes;
           }
         EXPECT_EQ(damaged_ann, 1);
       },
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Side s("case" + std::to_string(++n));
    const Result first = s.Sync();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("3 entries of book 2 given an identity."), std::string::npos) << first.out;
    // An assertion that ends the test, since the changes look cards up by name and would throw if
    // one were missing.
    ASSERT_EQ(s.Cards().size(), 3u);
    s.ExpectAlike();
    const Side::Entry ann = s.Entries().at("Ann Lee");
    c.change(s);
    const Result r = s.Sync();
    EXPECT_EQ(r.status, 0) << r.err;
    c.check(s, r, ann);
    // Left out for the damaged case, where Ann's entry has no readable card to be paired with.
    if (c.all_alike) s.ExpectAlike();
    // Nothing is done twice: the next run writes nothing at all.
    const std::map<std::string, std::string> files = s.Files();
    const Result again = s.Sync();
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find(kNothingDone), std::string::npos) << again.out;
    EXPECT_EQ(s.Files(), files);
  }
}

// Every case at once, on one side, after a sync that saw Gus and Ed on
// both sides.
void Tangle(const Side& s) {
  s.Write("v/x.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x-uid\r\nFN:Ed Gray\r\nTEL:555-5\r\nEND:VCARD\r\n");
  s.Write("v/gone.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:gone\r\nFN:Gus\r\nEND:VCARD\r\n");
  // This sync has to come before the removals. Only a contact recorded as known to both sides can
  // later be seen as deleted on one of them; without it, Ed's and Gus's remaining halves would
  // look new or would not exist at all.
  ASSERT_EQ(s.SyncWith(nullptr), 0);
  s.DeleteEntry("Gus");
  ASSERT_EQ(unlink(s.Path("v/x.vcf").c_str()), 0);
  s.AppendEntry("Di Fox", "555-4");
  s.Write("v/y.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:y-uid\r\nFN:Fay\r\nTEL:555-7\r\nEND:VCARD\r\n");
  s.EditEntry("Ann Lee", bookdata::kCity, "York");
  s.EditCard("Bo Ek", "TEL:555-2", "TEL:555-22");
  s.EditEntry("Cy Dee", bookdata::kCity, "Rome");
  s.EditCard("Cy Dee", "Paris", "Oslo");
}

// Not derived from std::exception, so a handler for that type does not swallow it. Having its own
// type also means the test catches only its own stop, and a real error still fails the test.
struct Interrupted {};

TEST_F(BookToolSync, ARunStoppedBeforeAnyOfItsWritesIsFinishedByTheNext) {
  const Side whole("whole");
  ASSERT_EQ(whole.SyncWith(nullptr), 0);
  Tangle(whole);
  ASSERT_EQ(whole.SyncWith(nullptr), 0);
  // The result of a run that was not stopped is the yardstick for each stopped one.
  const std::multiset<std::string> want = whole.Contents();
  // Ann, Bo, Cy and the card's Cy, Di and Fay, each on both sides.
  EXPECT_EQ(want.size(), 2u * 6u) << testing::PrintToString(want);
  std::vector<std::string> writes;
  // There is no fixed bound. With N writes, stop runs from 0 to N; in the last round the hook
  // never throws, stopped stays false and the loop ends. Added writes are thus covered without
  // changing the test.
  for (int stop = 0;; ++stop) {
    SCOPED_TRACE("stopped before write " + std::to_string(stop + 1));
    const Side s("stop" + std::to_string(stop));
    ASSERT_EQ(s.SyncWith(nullptr), 0);
    Tangle(s);
    const std::multiset<std::string> before = s.Contents();
    int seen = 0;
    bool stopped = false;
    // Emptied each round, so that after the loop it holds the list of the one run that went
    // through to the end.
    writes.clear();
    try {
      s.SyncWith([&](const std::string& what) {
        writes.push_back(what);
        // The hook is called ahead of the write it names, so that write does not happen. With stop
        // at 2, the first two writes are done and the throw comes before the third.
        if (seen++ == stop) throw Interrupted{};
      });
    } catch (const Interrupted&) {
      stopped = true;
    }
    // However far the run came, each side holds each contact as it was
    // or as it is to be, and none twice.
    const std::multiset<std::string> between = s.Contents();
    // This shows that nothing foreign or doubled appears in between, but not that nothing is lost.
    // A lost contact is caught by the comparison with want after the next sync.
    for (const std::string& item : between) {
      EXPECT_TRUE(before.count(item) || want.count(item)) << item;
      EXPECT_EQ(between.count(item), 1u) << item;
    }
    ASSERT_EQ(s.SyncWith(nullptr), 0);
    EXPECT_EQ(s.Contents(), want);
    s.ExpectAlike();
    const std::map<std::string, std::string> files = s.Files();
    const Result again = s.Sync();
    EXPECT_NE(again.out.find(kNothingDone), std::string::npos) << again.out;
    EXPECT_EQ(s.Files(), files);
    if (!stopped) break;
  }
  // The writes, in their order: the copy of the conflict, the identities,
  // book 2, the cards, the state.
  ASSERT_GE(writes.size(), 6u) << testing::PrintToString(writes);
  // The card's version of the conflict gets a file of its own before the original card is replaced
  // with the book's. If the order were reversed, a stop between the two could lose it.
  EXPECT_EQ(writes[0].rfind("card ", 0), 0u);
  EXPECT_EQ(writes[1], "identities");
  EXPECT_EQ(writes[2], "book");
  // The state comes last, so it is not recorded before the writes it describes. A run stopped
  // earlier leaves the old state, from which the next run works out what remains.
  EXPECT_EQ(writes.back(), "state");
}

TEST_F(BookToolSync, TheDryRunWritesNothingAndWhatIsRefusedStaysAsItWas) {
  const Side s("d");
  const std::map<std::string, std::string> before = s.Files();
  const Result dry = s.Sync({"--dry-run"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.out.rfind("3 entries of book 2 without an identity would be given one.\n"
                          "  write card    \"Ann Lee\" to ",
                          0),
            0u)
      << dry.out;
  EXPECT_NE(dry.out.find("3 cards to write, 0 cards to delete"), std::string::npos);
  EXPECT_EQ(s.Files(), before);

  // Not while Telvox runs in the directory.
  {
    std::string why;
    // The lock lasts as long as this object, so it is released at the end of the block and the
    // real sync below can go ahead.
    auto telvox = platform::LockDirectory("d", "Telvox", &why);
    ASSERT_TRUE(telvox);
    const Result r = s.Sync();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot sync book 2: Telvox (process "), std::string::npos) << r.err;
    EXPECT_NE(s.Sync({"--dry-run"}).out.find("The sync itself will be refused"), std::string::npos);
  }
  EXPECT_EQ(s.Files(), before);

  // This run creates the state and identity files that the refusals below damage or run into.
  ASSERT_EQ(s.Sync().status, 0);
  const std::map<std::string, std::string> synced = s.Files();
  struct Refusal {
    std::string what;
    // make sets up the fault and undo takes it back, so each refusal starts from the same synced
    // directory.
    std::function<void()> make, undo;
    std::vector<std::string> args;
    std::string message;
    int status;
  };
  const std::string state = s.Read("DialLst2.sync"), ids = s.Read("DialLst2.uid");
  // The other vdir has to exist, or that case would be refused for a missing directory and not for
  // differing from the recorded one.
  mkdir("d/w", 0755);
  for (const Refusal& r : std::vector<Refusal>{
           {"another vdir", [] {}, [] {}, {"--vdir", "d/w"}, "book 2 was last synced with the vdir /", 1},
           {"a damaged state file",
            [&] { s.Write("DialLst2.sync", "nonsense\n"); },
            [&] { s.Write("DialLst2.sync", state); },
            {},
            "DialLst2.sync: line 1 of the sync state",
            1},
           {"a damaged identity file",
            [&] { s.Write("DialLst2.uid", "nonsense\n"); },
            [&] { s.Write("DialLst2.uid", ids); },
            {},
            "d/DialLst2.uid is not \"telvox entry identities 1\"",
            1},
           {"no vdir", [] {}, [] {}, {"--vdir", "d/none"}, "Cannot use the vdir d/none: No such file", 1},
       }) {
    SCOPED_TRACE(r.what);
    r.make();
    // Taken after the damage is done, so the comparison also shows that a refused sync does not
    // repair or replace the damaged file.
    const std::map<std::string, std::string> made = s.Files();
    const Result out = s.Sync(r.args);
    EXPECT_EQ(out.status, r.status);
    EXPECT_NE(out.err.find(r.message), std::string::npos) << out.err;
    EXPECT_EQ(s.Files(), made);
    r.undo();
  }
  EXPECT_EQ(s.Files(), synced);
  std::ostringstream out, err;
  // Arguments that are wrong give status 2, unlike the refusals above, which give 1.
  EXPECT_EQ(booktool::Run({"sync", "--book", "2"}, out, err), 2);
  EXPECT_NE(err.str().find("sync needs --vdir DIR"), std::string::npos) << err.str();
}

TEST_F(BookToolSync, ACardChangedByAnotherProgramWhileTheSyncRunsIsLeftForTheNextRun) {
  const Side s("e");
  ASSERT_EQ(s.SyncWith(nullptr), 0);
  // The change in the book makes the sync plan a write of Ann's card. Without one the hook would
  // have no moment to step in.
  s.EditEntry("Ann Lee", bookdata::kCity, "York");
  const std::string file = s.CardFile("Ann Lee");
  std::ostringstream out, err;
  booktool::SyncOptions o;
  o.dir = "e";
  o.book = 2;
  o.vdir = "e/v";
  o.before_write = [&](const std::string& what) {
    // The hook is told the bare file name, so the leading "v/" is cut off. The edit falls after
    // the sync has read the vdir and before it replaces the card, the moment in which another
    // program's change could be overwritten.
    if (what == "card " + file.substr(2)) s.EditCard("Ann Lee", "Leeds", "Hull");
  };
  EXPECT_EQ(booktool::Sync(o, out, err), 1);
  EXPECT_NE(err.str().find("was changed by another program since the vdir was read; it is left alone."),
            std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find("1 step could not be done"), std::string::npos) << out.str();
  EXPECT_EQ(s.Cards().at("Ann Lee").contact[Text::kCity], "Hull");
  // The next run finds both changed: the book's version wins, Hull is kept.
  const Result r = s.Sync();
  // The conflict appears only if the stopped step was not recorded as done: against the recorded
  // Leeds, the book has York and the card has Hull.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1 conflict"), std::string::npos) << r.out;
  EXPECT_EQ(s.Entries().at("Ann Lee").rec.Get(bookdata::kCity), "York");
  EXPECT_EQ(s.Entries().at("Ann Lee (2)").rec.Get(bookdata::kCity), "Hull");
  s.ExpectAlike();
}

}  // namespace
