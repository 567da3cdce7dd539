// A vdir on real files: every card file read and matched by its UID,
// damaged files told and left as they were, names made safe from UIDs,
// and writes and deletes that refuse a file another program changed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "booktool/cardmerge.h"
#include "booktool/errors.h"
#include "booktool/identity.h"
#include "booktool/syncplan.h"
#include "booktool/vcard.h"
#include "booktool/vdir.h"
#include "unit/platform_fixture.h"

namespace {

using booktool::Contact;
using booktool::Text;

std::string Card(const std::string& uid, const std::string& name) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + (uid.empty() ? "" : "UID:" + uid + "\r\n") + "FN:" + name +
         "\r\nTEL:555-0100\r\nEND:VCARD\r\n";
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (const dirent* e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
  closedir(d);
  return names;
}

class BookToolVdir : public platformtest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ASSERT_EQ(mkdir("v", 0755), 0);
  }
};

TEST_F(BookToolVdir, EveryCardFileIsReadAndDamagedOnesAreToldAndLeftAlone) {
  WriteBytes("v/ann.vcf", Card("urn:uuid:ann", "Ann Lee"));
  WriteBytes("v/random-name.vcf", Card("bo-1", "Bo Ek"));
  WriteBytes("v/nouid.vcf", Card("", "No Uid"));
  const std::string broken = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut Off\r\n";
  WriteBytes("v/broken.vcf", broken);
  WriteBytes("v/two.vcf", Card("t1", "One") + Card("t2", "Two"));
  WriteBytes("v/empty.vcf", "");
  WriteBytes("v/nothing.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:x\r\nEND:VCARD\r\n");
  ASSERT_EQ(mkfifo("v/fifo.vcf", 0644), 0);  // must not hold the reader
  // Not items of a vdir: temporary and hidden files, other extensions, directories.
  WriteBytes("v/ann.vcf.tmp", Card("tmp", "Temporary"));
  WriteBytes("v/.ann.vcf.123.1.tmp", Card("tmp2", "Temporary"));
  WriteBytes("v/.hidden.vcf", Card("hidden", "Hidden"));
  WriteBytes("v/displayname", "Book 2");
  ASSERT_EQ(mkdir("v/sub.vcf", 0755), 0);

  const booktool::Vdir vdir = booktool::ReadVdir("v");
  ASSERT_EQ(vdir.cards.size(), 3u);
  EXPECT_EQ(vdir.cards[0].file, "ann.vcf");
  EXPECT_EQ(vdir.cards[0].uid, "urn:uuid:ann");
  EXPECT_EQ(vdir.cards[0].contact[Text::kName], "Ann Lee");
  EXPECT_EQ(vdir.cards[0].hash, booktool::ContentHash(vdir.cards[0].contact));
  EXPECT_EQ(vdir.cards[0].etag, booktool::FileEtag("v/ann.vcf"));
  EXPECT_EQ(vdir.cards[1].file, "nouid.vcf");
  EXPECT_EQ(vdir.cards[1].uid, "");
  EXPECT_EQ(vdir.cards[2].uid, "bo-1");  // matched by its UID, whatever its file is called
  // As the sync plan takes them: a card without a UID under one made from its file's name.
  const auto cards = booktool::SyncCardsOf(vdir);
  EXPECT_EQ(cards[1].uid, booktool::CardKey("nouid.vcf"));
  EXPECT_EQ(cards[2].name, "Bo Ek");
  EXPECT_EQ(booktool::SyncDamagedOf(vdir).size(), 5u);

  std::map<std::string, std::string> damaged;
  for (const auto& d : vdir.damaged) damaged[d.file] = d.why;
  const std::map<std::string, std::string> want = {
      {"broken.vcf", "the card that begins on line 1 has no END:VCARD line."},
      {"empty.vcf", "it holds no vCard."},
      {"fifo.vcf", "it is not a regular file."},
      {"nothing.vcf",
       "the card that begins on line 1 has no name (no FN, N or ORG), no mail address and no number."},
      {"two.vcf", "it holds 2 cards; a file of a vdir holds one."},
  };
  EXPECT_EQ(damaged, want);
  EXPECT_EQ(ReadBytes("v/broken.vcf"), broken);

  EXPECT_THROW(booktool::ReadVdir("missing"), booktool::ToolError);
}

TEST_F(BookToolVdir, FileNamesAreMadeSafeFromUids) {
  struct Case {
    std::string uid, file;
  };
  for (const Case& c : std::vector<Case>{
           {"bo-1_x.y+z", "bo-1_x.y+z.vcf"},
           {"urn:uuid:0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33", "0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33.vcf"},
           {"../../etc/passwd", "uid-" + booktool::HashHex("../../etc/passwd") + ".vcf"},
           {".hidden", "uid-" + booktool::HashHex(".hidden") + ".vcf"},
           {"a b/c", "uid-" + booktool::HashHex("a b/c") + ".vcf"},
           {std::string(201, 'a'), "uid-" + booktool::HashHex(std::string(201, 'a')) + ".vcf"},
       })
    EXPECT_EQ(booktool::VdirFileName(c.uid), c.file) << c.uid;
  // A name that is taken is not given again.
  const std::string hashed = "uid-" + booktool::HashHex("bo") + ".vcf";
  EXPECT_EQ(booktool::VdirFileName("bo", {"bo.vcf"}), hashed);
  EXPECT_EQ(booktool::VdirFileName("bo", {"bo.vcf", hashed}), "uid-" + booktool::HashHex("bo") + "-2.vcf");
}

TEST_F(BookToolVdir, WritesAndDeletesLeaveAFileAnotherProgramChangedAlone) {
  Contact c;
  c[Text::kName] = "Ann Lee";
  c[Text::kNumber] = "555-0101";
  const booktool::CardIdentity id{"urn:uuid:0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33", "20240315T101500Z"};
  const std::string file = booktool::VdirFileName(id.uid);
  const std::string etag = booktool::WriteVdirCard("v", file, booktool::WriteVCard(c, 3, id), "");
  EXPECT_EQ(Names("v"), std::set<std::string>{file});  // no temporary file left
  EXPECT_EQ(etag, booktool::FileEtag("v/" + file));

  // What was written reads back as the same contact under the same UID.
  booktool::Vdir vdir = booktool::ReadVdir("v");
  ASSERT_EQ(vdir.cards.size(), 1u);
  EXPECT_EQ(vdir.cards[0].uid, id.uid);
  EXPECT_EQ(vdir.cards[0].hash, booktool::ContentHash(c));

  // A new card is not written over a file that is there.
  EXPECT_THROW(booktool::WriteVdirCard("v", file, "x", ""), booktool::ToolError);
  // Changed since it was read: neither replaced nor deleted.
  const std::string theirs = Card(id.uid, "Ann Changed Elsewhere");
  WriteBytes("v/" + file, theirs);
  EXPECT_THROW(booktool::WriteVdirCard("v", file, "x", etag), booktool::ToolError);
  EXPECT_THROW(booktool::DeleteVdirCard("v", file, etag), booktool::ToolError);
  EXPECT_EQ(ReadBytes("v/" + file), theirs);

  // As read: replaced, then deleted; a file already gone is no error.
  c[Text::kCity] = "Oslo";
  const std::string now = booktool::FileEtag("v/" + file);
  const std::string after = booktool::WriteVdirCard("v", file, booktool::WriteVCard(c, 3, id), now);
  EXPECT_NE(after, now);
  EXPECT_EQ(booktool::ReadVdir("v").cards.at(0).contact[Text::kCity], "Oslo");
  booktool::DeleteVdirCard("v", file, after);
  EXPECT_TRUE(Names("v").empty());
  booktool::DeleteVdirCard("v", file, after);
}

}  // namespace

namespace {

// A card as another program keeps it on the server: more than the book holds.
const std::string kTheirCard =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "PRODID:-//Other//Program//EN\r\n"
    "UID:urn:uuid:ann\r\n"
    "FN:Ann Lee\r\n"
    "N:Lee;Ann;;;\r\n"
    "TEL;PREF=1;TYPE=cell:555-0101\r\n"
    "TEL;PREF=2;TYPE=home:555-0102\r\n"
    "EMAIL:ann@example.org\r\n"
    "EMAIL:lee@example.org\r\n"
    "BDAY:19800101\r\n"
    "PHOTO:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk\r\n"
    " +M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n"
    "item1.URL:https://example.org/ann\r\n"
    "item1.X-ABLABEL:blog\r\n"
    "END:VCARD\r\n";

TEST(BookToolCardMerge, ARewrittenCardKeepsWhatTheBookDoesNotHold) {
  Contact c;
  c[Text::kName] = "Ann Lee";
  c[Text::kNumber] = "555-0101";
  c[Text::kCServe] = "ann@example.org";
  c[Text::kCity] = "Oslo";  // the change made in the book
  const booktool::CardIdentity id{"urn:uuid:ann", ""};
  const std::string merged = booktool::MergeCard(kTheirCard, c, id);
  EXPECT_EQ(merged.rfind("BEGIN:VCARD\r\nVERSION:4.0\r\n", 0), 0u) << merged;  // the old card's version
  for (const std::string kept :
       {"\r\nBDAY:19800101\r\n",
        "\r\nPHOTO:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk\r\n "
        "+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n",
        "\r\nitem1.URL:https://example.org/ann\r\nitem1.X-ABLABEL:blog\r\n", "\r\nEMAIL:lee@example.org\r\n"})
    EXPECT_NE(merged.find(kept), std::string::npos) << kept << " in\n" << merged;
  // What the book holds is written once, from the book.
  EXPECT_EQ(merged.find("555-0101"), merged.rfind("555-0101")) << merged;
  EXPECT_EQ(merged.find("ann@example.org"), merged.rfind("ann@example.org"));
  EXPECT_EQ(merged.find("Other//Program"), std::string::npos);
  EXPECT_NE(merged.find("ADR:;;;Oslo;;;\r\n"), std::string::npos);

  // The home number, preferred before the number the book writes, would
  // come back as the entry's number: it is not kept, the rest is.
  EXPECT_EQ(merged.find("555-0102"), std::string::npos) << merged;
  std::vector<booktool::Card> cards;
  booktool::VCardReader reader([&](booktool::Card& card) { cards.push_back(card); });
  std::size_t start = 0;
  while (start < merged.size()) {
    const std::size_t end = merged.find('\n', start);
    reader.Line(merged.substr(start, end - start));
    start = end + 1;
  }
  reader.Finish();
  Contact back;
  std::string error;
  ASSERT_TRUE(booktool::ContactOfCard(cards.at(0), &back, nullptr, &error)) << error;
  EXPECT_EQ(booktool::ContentHash(back), booktool::ContentHash(c));

  // A card that cannot be read gives way to the entry's own card.
  EXPECT_EQ(booktool::MergeCard("BEGIN:VCARD\r\nFN:x\r\n", c, id), booktool::WriteVCard(c, 3, id));
}

}  // namespace
