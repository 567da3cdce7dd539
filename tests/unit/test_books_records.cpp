// Plain rules of the address books: entry bytes from the form's texts, the
// special number of an entry, and the book rebuilt after deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "bookdata/entrytexts.h"
#include "books/delete.h"
#include "books/entryform.h"
#include "books/namelist.h"
#include "books/printbook.h"
#include "platform/files.h"

namespace {

using bookdata::Record;

Record Entry(const std::string& name, std::int16_t rec_num) {
  Record rec;
  rec.Set(bookdata::kName, name);
  rec.Set(bookdata::kNumber, "555-" + name);
  rec.SetInt(bookdata::kRecNumOffset, rec_num);
  return rec;
}

std::string Image(const std::vector<Record>& records) {
  std::string image;
  for (const Record& r : records) image += r.Bytes();
  return image;
}

std::vector<Record> Records(const std::string& bytes) {
  std::vector<Record> out;
  for (std::size_t at = 0; at < bytes.size(); at += bookdata::kRecordLength)
    out.emplace_back(bytes.substr(at, bookdata::kRecordLength));
  return out;
}

TEST(BooksEntryBytes, TextsAreCutPaddedAndPlacedAtTheirOffsets) {
  bookdata::EntryTexts texts;
  const auto& fields = bookdata::EntryTextFields();
  for (std::size_t i = 0; i < fields.size(); ++i) texts.text[i] = std::string(60, 'a' + i);
  texts.text[0] = "Smith";         // Name
  texts.text[6] = "123";           // Zip
  texts.text[2] = "Acme Corp   ";  // Company: trailing blanks go first
  texts.log_it = 1;
  texts.job_code = 0;
  Record base;
  base.Set(bookdata::kOldState, "NY");
  base.SetInt(bookdata::kRecNumOffset, 7);
  base.SetInt(bookdata::kSpare1Offset, -3);
  base.SetInt(bookdata::kSpare2Offset, 12345);
  const Record rec = bookdata::RecordOfTexts(texts, base);
  const std::string& b = rec.Bytes();
  ASSERT_EQ(b.size(), 309u);
  EXPECT_EQ(b.substr(0, 25), "Smith" + std::string(20, ' '));
  EXPECT_EQ(b.substr(45, 35), "Acme Corp" + std::string(26, ' '));
  EXPECT_EQ(b.substr(127, 10), "123       ");
  EXPECT_EQ(b.substr(125, 2), "NY");  // OldState kept
  // Every long text keeps exactly its field's width.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i == 0 || i == 2 || i == 6) continue;
    EXPECT_EQ(b.substr(fields[i].field.offset, fields[i].field.width),
              std::string(fields[i].field.width, 'a' + i))
        << books::EntryFields()[i].control;
  }
  EXPECT_EQ(rec.GetInt(bookdata::kLogItOffset), 1);
  EXPECT_EQ(rec.GetInt(bookdata::kJobCodeOffset), 0);
  EXPECT_EQ(rec.GetInt(bookdata::kRecNumOffset), 7);
  EXPECT_EQ(rec.GetInt(bookdata::kSpare1Offset), -3);
  EXPECT_EQ(rec.GetInt(bookdata::kSpare2Offset), 12345);
  EXPECT_EQ(b[299], 1);
  EXPECT_EQ(b[300], 0);
}

TEST(BooksEntryBytes, FieldTableMatchesTheRecordLayout) {
  // The twelve fields with the two-byte OldState fill the 299 text bytes
  // without overlap.
  std::vector<int> used(299, 0);
  for (const auto& f : bookdata::EntryTextFields())
    for (int i = 0; i < f.field.width; ++i) ++used[f.field.offset + i];
  for (int i = 0; i < bookdata::kOldState.width; ++i) ++used[bookdata::kOldState.offset + i];
  for (int i = 0; i < 299; ++i) EXPECT_EQ(used[i], 1) << "byte " << i;
  EXPECT_STREQ(books::EntryFields()[0].control, "NameInTxt");
  EXPECT_STREQ(books::EntryFields()[11].control, "RemInTxt");
}

TEST(BooksEntryBytes, OneBlankNameIsStoredAsBlanksAndReadBackEmpty) {
  bookdata::EntryTexts texts;
  texts.text[0] = " ";
  const Record rec = bookdata::RecordOfTexts(texts, Record());
  EXPECT_EQ(rec.Raw(bookdata::kName), std::string(25, ' '));
  EXPECT_EQ(bookdata::TextsOfRecord(rec).text[0], "");
  EXPECT_TRUE(bookdata::IsVacantRecord(rec));
  EXPECT_TRUE(bookdata::IsVacantRecord(Record(std::string(309, '\0'))));
  EXPECT_FALSE(bookdata::IsVacantRecord(Entry("A", 3)));
}

TEST(BooksEntryBytes, RecNumWrapsAsASixteenBitNumber) {
  EXPECT_EQ(bookdata::RecNumFor(3), 3);
  EXPECT_EQ(bookdata::RecNumFor(32767), 32767);
  EXPECT_EQ(bookdata::RecNumFor(32768), -32768);
  EXPECT_EQ(bookdata::RecNumFor(65536), 0);
  EXPECT_EQ(bookdata::RecNumFor(100002), static_cast<std::int16_t>(100002 - 65536));
}

TEST(BooksSpecialNumber, TakenFromSpecialAndTildeSetting) {
  struct Case {
    std::string special, remarks;
    bool active;
    std::string text;
    int tilde;
  };
  const Case cases[] = {
      {"123~456", "Tilde=4", true, "123~456", 4},
      {"123~456", "call Tilde=9 later", true, "123~456", 9},
      {"123~456", "Tilde=x", true, "123~456", 0},
      {"123~456", "tilde=4", true, "123~456", 0},  // exact case only
      {"123~456", "", true, "123~456", 0},
      {":only a note", "Tilde=4", false, "", 0},
      {"", "Tilde=4", false, "", 0},
      {"  7", "", true, "  7", 0},
  };
  for (const Case& c : cases) {
    Record rec;
    rec.Set(bookdata::kSpecial, c.special);
    rec.Set(bookdata::kRemarks, c.remarks);
    const books::SpecialNumberInfo info = books::SpecialNumberOf(rec);
    EXPECT_EQ(info.active, c.active) << c.special << " / " << c.remarks;
    EXPECT_EQ(info.text, c.text) << c.special;
    EXPECT_EQ(info.tilde_pause, c.tilde) << c.remarks;
  }
  // "Tilde=" as the last bytes of the field: no character follows it.
  Record rec;
  rec.Set(bookdata::kSpecial, "1~2");
  rec.Set(bookdata::kRemarks, std::string(34, 'x') + "Tilde=");
  EXPECT_EQ(books::SpecialNumberOf(rec).tilde_pause, 0);
}

// Book 1: two settings records, then entries.
std::vector<Record> Book1(const std::vector<std::string>& names) {
  Record s1, s2;
  s1.Set(bookdata::kDialMode, "DT");
  s1.SetInt(bookdata::kRecNumOffset, 1);
  s2.Set(bookdata::kLog1Title, "Phone Log for Book 1");
  s2.SetInt(bookdata::kRecNumOffset, 2);
  std::vector<Record> out{s1, s2};
  for (std::size_t i = 0; i < names.size(); ++i)
    out.push_back(Entry(names[i], static_cast<std::int16_t>(i + 3)));
  return out;
}

TEST(BooksRebuild, DeletionsKeepOrderAndRenumberTheMovedEntries) {
  struct Case {
    std::vector<std::int64_t> deleted;
    std::vector<std::string> left;  // names of the entries left, in file order
  };
  const Case cases[] = {
      {{4}, {"A", "C"}},  // B
      {{4, 5}, {"A"}},    // B then C
      {{4, 3}, {"C"}},    // B then A
      {{3, 4, 5}, {}},    // everything
      {{5}, {"A", "B"}},  // the last one
      {{}, {"A", "B", "C"}},
  };
  const std::vector<Record> book = Book1({"A", "B", "C"});
  const std::string image = Image(book);
  for (const Case& c : cases) {
    const std::vector<Record> out = Records(books::RebuildBook(image, 5, c.deleted));
    ASSERT_EQ(out.size(), 2 + c.left.size());
    EXPECT_EQ(out[0].Bytes(), book[0].Bytes());  // settings untouched
    EXPECT_EQ(out[1].Bytes(), book[1].Bytes());
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(out[2 + i].Get(bookdata::kName), c.left[i]);
      EXPECT_EQ(out[2 + i].GetInt(bookdata::kRecNumOffset), static_cast<int>(3 + i));
      EXPECT_EQ(out[2 + i].Get(bookdata::kNumber), "555-" + c.left[i]);
    }
  }
}

TEST(BooksRebuild, RecordsBeforeTheFirstDeletionStayByteForByte) {
  // A bad RecNum in front of the deleted entry is not rewritten; behind it
  // every record carries its new position.
  std::vector<Record> book = Book1({"A", "B", "C", "D"});
  book[2].SetInt(bookdata::kRecNumOffset, 0);  // A at 3 says 0
  book[5].SetInt(bookdata::kRecNumOffset, 1);  // D at 6 says 1
  const std::vector<Record> out = Records(books::RebuildBook(Image(book), 6, {4}));
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[2].Bytes(), book[2].Bytes());
  EXPECT_EQ(out[3].Get(bookdata::kName), "C");
  EXPECT_EQ(out[3].GetInt(bookdata::kRecNumOffset), 4);
  EXPECT_EQ(out[4].Get(bookdata::kName), "D");
  EXPECT_EQ(out[4].GetInt(bookdata::kRecNumOffset), 5);
  // Apart from RecNum the moved records are unchanged.
  std::string moved = out[4].Bytes(), original = book[5].Bytes();
  moved.replace(303, 2, "..");
  original.replace(303, 2, "..");
  EXPECT_EQ(moved, original);
}

TEST(BooksRebuild, PositionsOutsideTheBookAndRepeatsAreIgnored) {
  const std::vector<Record> book = Book1({"A", "B"});
  const std::string image = Image(book);
  EXPECT_EQ(books::RebuildBook(image, 4, {0, -1, 9, 4, 4}), books::RebuildBook(image, 4, {4}));
  EXPECT_EQ(books::RebuildBook(image, 4, {4}).size(), 3u * 309u);
}

TEST(BooksRebuild, ShortImageReadsZeroPaddedAndTrailingBytesGo) {
  // The last record is only partly present: it becomes a whole record.
  std::string image = Image(Book1({"A", "B"}));
  image.resize(3 * 309 + 200);
  const std::string out = books::RebuildBook(image, 4, {3});
  ASSERT_EQ(out.size(), 3u * 309u);
  EXPECT_EQ(out.substr(2 * 309, 200 - 0).substr(0, 1), "B");
  EXPECT_EQ(out.substr(2 * 309 + 200, 103), std::string(103, '\0'));
  EXPECT_EQ(platform::GetInt16(out, 2 * 309 + 303), 3);
}

}  // namespace

namespace {

// No byte of a field reaches the printer as a control byte: 0 to 31 and
// DEL (127) print as blanks, on every field a printout shows; the
// printout's own line ends and form feeds are all that is left.
TEST(BooksPrintout, ControlBytesOfTheFieldsPrintAsBlanks) {
  std::string controls;
  for (int b = 0; b < 32; ++b) controls += static_cast<char>(b);
  controls += '\x7f';
  bookdata::Record rec;
  for (const bookdata::Field& field :
       {bookdata::kName, bookdata::kNumber, bookdata::kCompany, bookdata::kStreet, bookdata::kCity, bookdata::kState,
        bookdata::kZip, bookdata::kCountry, bookdata::kFax, bookdata::kCServe, bookdata::kSpecial, bookdata::kRemarks})
    rec.Set(field, "x" + controls.substr(0, static_cast<std::size_t>(field.width) - 2) + "y");
  rec.Set(bookdata::kRemarks,
          "DEL\x7f"
          "end");
  for (const bool to_printer : {false, true}) {
    const std::string out = books::BookPrintout(2, {rec}, to_printer);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto b = static_cast<unsigned char>(out[i]);
      const bool line_end = out.compare(i, 2, "\r\n") == 0 || (i > 0 && out.compare(i - 1, 2, "\r\n") == 0);
      if (line_end || b == 0x0C) continue;
      EXPECT_TRUE(b >= 32 && b != 127) << "byte " << int(b) << " at " << i;
    }
    EXPECT_NE(out.find("DEL end"), std::string::npos);
  }
}

}  // namespace
