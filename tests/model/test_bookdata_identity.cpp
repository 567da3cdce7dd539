// Entry identities: the serial in the spares, the identity file beside
// the book, the UIDs of entries with and without an identity of their own,
// and identities given once and then kept.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "bookdata/identity.h"
#include "platform/files.h"
#include "unit/platform_fixture.h"

namespace {

using bookdata::Record;

Record Entry(const std::string& name, const std::string& number, std::uint32_t serial, int rec_num) {
  Record e;
  e.Set(bookdata::kName, name);
  e.Set(bookdata::kNumber, number);
  e.SetInt(bookdata::kRecNumOffset, static_cast<std::int16_t>(rec_num));
  bookdata::SetEntrySerial(e, serial);
  return e;
}

std::string Image(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) bytes += r.Bytes();
  return bytes;
}

TEST(EntryIdentity, TheSerialIsBothSparesAsOneNumber) {
  Record e;
  EXPECT_EQ(bookdata::EntrySerial(e), 0u);
  for (std::uint32_t serial : {1u, 0xFFFFu, 0x10000u, 0x8000FFFFu, 0xFFFFFFFFu}) {
    bookdata::SetEntrySerial(e, serial);
    EXPECT_EQ(bookdata::EntrySerial(e), serial);
    EXPECT_EQ(static_cast<std::uint16_t>(e.GetInt(bookdata::kSpare1Offset)), serial & 0xFFFF);
    EXPECT_EQ(static_cast<std::uint16_t>(e.GetInt(bookdata::kSpare2Offset)), serial >> 16);
  }
  EXPECT_EQ(bookdata::IdentityFileName(2), "DialLst2.uid");
}

TEST(EntryIdentity, TheFileReadsBackAndNamesTheLineItCannotTake) {
  bookdata::IdentityFile ids;
  ids.last = 9;
  ids.uids[3] = "urn:uuid:0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33";
  ids.uids[4] = "a uid with blanks and 100%";
  const std::string text = bookdata::FormatIdentities(ids);
  EXPECT_NE(text.find("\n4 a%20uid%20with%20blanks%20and%20100%25\n"), std::string::npos) << text;
  const bookdata::IdentityFile back = bookdata::ParseIdentities(text, "DialLst2.uid");
  EXPECT_EQ(back.last, 9u);
  EXPECT_EQ(back.uids, ids.uids);
  // The last serial given is never below one the file names.
  EXPECT_EQ(bookdata::ParseIdentities("telvox entry identities 1\nlast 2\n7 u\n", "f").last, 7u);
  EXPECT_TRUE(bookdata::ParseIdentities("", "f").uids.empty());

  const std::string head = "telvox entry identities 1\n";
  struct Bad {
    std::string text, message;
  };
  for (const Bad& bad : std::vector<Bad>{
           {"BEGIN:VCARD\n", "Line 1 of f is not \"telvox entry identities 1\""},
           {"# only a comment\n", "f holds no identities"},
           {head + "1 u\n1 v\n", "Line 3 of f names a serial number twice."},
           {head + "0 u\n", "Line 2 of f begins with no serial number."},
           {head + "4294967296 u\n", "begins with no serial number"},
           {head + "x u\n", "begins with no serial number"},
           {head + "5 u%2\n", "Line 2 of f holds no UID."},
           {head + "5\n", "is not a serial number and a UID"},
           {head + "5 u v\n", "is not a serial number and a UID"},
           {head + "last -1\n", "gives no serial number as the last"},
       }) {
    try {
      bookdata::ParseIdentities(bad.text, "f");
      ADD_FAILURE() << "taken: " << bad.text;
    } catch (const platform::FileError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
    }
  }
}

TEST(EntryIdentity, EntriesWithoutOneOfTheirOwnGetDistinctUidsThatGivingKeeps) {
  // Book 2: Ann (serial 5, known), two entries of the same name and
  // number without serials, Bo with a serial the file does not know, Cy
  // with Ann's serial again, a vacant record.
  bookdata::IdentityFile ids;
  ids.uids[5] = "ann-uid";
  ids.last = 5;
  std::string image = Image({Entry("Ann", "1", 5, 1), Entry("Dup", "2", 0, 2), Entry("DUP", "2", 0, 3),
                             Entry("Bo", "3", 9, 4), Entry("Cy", "4", 5, 5), Entry("", "", 0, 6)});
  const std::vector<std::string> uids = bookdata::EntryUids(image, 2, ids);
  ASSERT_EQ(uids.size(), 6u);
  EXPECT_EQ(uids[0], "ann-uid");
  EXPECT_EQ(uids[5], "");
  const std::set<std::string> distinct(uids.begin(), uids.begin() + 5);
  EXPECT_EQ(distinct.size(), 5u);
  // Made from the name (any case) and number and how many came before.
  EXPECT_EQ(uids[1], bookdata::DerivedUid("telvox-entry\n2\ndup\n2\n0"));
  EXPECT_EQ(uids[2], bookdata::DerivedUid("telvox-entry\n2\ndup\n2\n1"));
  EXPECT_EQ(bookdata::EntryUids(image, 2, ids), uids);  // the same each time

  EXPECT_EQ(bookdata::GiveIdentities(image, 2, ids), 4);
  EXPECT_EQ(bookdata::EntryUids(image, 2, ids), uids);  // what export gave stays
  // New serials after the highest (9); Bo keeps the one it had.
  auto serial = [&](int k) { return bookdata::EntrySerial(Record(image.substr((k - 1) * 309, 309))); };
  EXPECT_EQ(serial(1), 5u);
  EXPECT_EQ(serial(2), 10u);
  EXPECT_EQ(serial(3), 11u);
  EXPECT_EQ(serial(4), 9u);
  EXPECT_EQ(serial(5), 12u);
  EXPECT_EQ(serial(6), 0u);
  EXPECT_EQ(ids.uids.at(9), uids[3]);
  EXPECT_EQ(ids.last, 12u);
  EXPECT_EQ(bookdata::SerialSource(image, 2, ids).Next(), 13u);
  EXPECT_EQ(bookdata::GiveIdentities(image, 2, ids), 0);

  // An entry keeps its UID through an edit of every field and through
  // the moves of Delete Name; a name alike to another changes nothing.
  const std::string before = image;
  Record edited(image.substr(309, 309));
  edited.Set(bookdata::kName, "Ann");
  edited.Set(bookdata::kNumber, "1");
  image.replace(309, 309, edited.Bytes());
  image.erase(0, 309);  // Ann deleted: every other entry moves down
  const std::vector<std::string> after = bookdata::EntryUids(image, 2, ids);
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 4),
            std::vector<std::string>(uids.begin() + 1, uids.begin() + 5));
  // The identities of deleted entries are forgotten, not the last serial.
  bookdata::KeepIdentitiesOf(ids, {&image}, 2);
  EXPECT_EQ(ids.uids.count(5), 0u);
  EXPECT_EQ(ids.uids.size(), 4u);
  EXPECT_EQ(ids.last, 12u);
  bookdata::IdentityFile all = ids;
  all.uids[5] = "ann-uid";
  bookdata::KeepIdentitiesOf(all, {&image, &before}, 2);
  EXPECT_EQ(all.uids.count(5), 1u);
}

TEST(EntryIdentity, SerialsUsedUpGoOnFromTheLowestFree) {
  // A record whose spares held -1 and -1 has the highest serial there is.
  bookdata::IdentityFile ids;
  ids.uids[1] = "one";
  std::string image = Image({Entry("A", "1", 1, 1), Entry("B", "2", 0xFFFFFFFFu, 2), Entry("C", "3", 3, 3),
                             Entry("D", "4", 0, 4), Entry("E", "5", 0, 5)});
  EXPECT_EQ(bookdata::GiveIdentities(image, 2, ids), 4);
  auto serial = [&](int k) { return bookdata::EntrySerial(Record(image.substr((k - 1) * 309, 309))); };
  EXPECT_EQ(serial(4), 2u);
  EXPECT_EQ(serial(5), 4u);
  bookdata::SerialSource more(image, 2, ids);
  EXPECT_EQ(more.Next(), 5u);
  EXPECT_EQ(more.Next(), 6u);
}

TEST(EntryIdentity, Book1SettingsRecordsHaveNone) {
  bookdata::IdentityFile ids;
  std::string image = std::string(618, ' ') + Entry("Ann", "1", 0, 3).Bytes();
  const std::vector<std::string> uids = bookdata::EntryUids(image, 1, ids);
  ASSERT_EQ(uids.size(), 1u);
  EXPECT_EQ(bookdata::GiveIdentities(image, 1, ids), 1);
  EXPECT_EQ(image.substr(0, 618), std::string(618, ' '));
  EXPECT_EQ(ids.uids.at(1), uids[0]);
}

class EntryIdentityFile : public platformtest::ScratchDirTest {};

TEST_F(EntryIdentityFile, ANewEntryTakesTheNextSerialAndANewUid) {
  Record a, b;
  EXPECT_EQ(bookdata::GiveNewEntryIdentity("DialLst2.uid", "", 2, a), 1u);
  EXPECT_EQ(bookdata::GiveNewEntryIdentity("DialLst2.uid", "", 2, b), 2u);
  EXPECT_EQ(bookdata::EntrySerial(b), 2u);
  // Above every serial of the book, too (an entry whose identity the file
  // could not keep).
  Record c;
  EXPECT_EQ(bookdata::GiveNewEntryIdentity("DialLst2.uid", Image({Entry("X", "1", 39, 1)}), 2, c, "card-uid"),
            40u);
  const bookdata::IdentityFile ids = bookdata::ReadIdentities("DialLst2.uid");
  ASSERT_EQ(ids.uids.size(), 3u);
  EXPECT_EQ(ids.uids.at(1).rfind("urn:uuid:", 0), 0u);
  EXPECT_EQ(ids.uids.at(1).size(), 45u);
  EXPECT_NE(ids.uids.at(1), ids.uids.at(2));
  EXPECT_EQ(ids.uids.at(40), "card-uid");
  EXPECT_EQ(ids.last, 40u);

  // A damaged file is never written over, and the entry stays without.
  WriteBytes("DialLst1.uid", "not an identity file\n");
  Record d;
  EXPECT_THROW(bookdata::GiveNewEntryIdentity("DialLst1.uid", "", 1, d), platform::FileError);
  EXPECT_EQ(bookdata::EntrySerial(d), 0u);
  EXPECT_EQ(ReadBytes("DialLst1.uid"), "not an identity file\n");
}

}  // namespace
