// The book entry to vCard and CSV and back: where every field goes, that
// a round trip gives the record's fields byte for byte, and the text
// conversion between the code page and UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "booktool/contact.h"
#include "booktool/csv.h"
#include "booktool/identity.h"
#include "booktool/text.h"
#include "booktool/vcard.h"

namespace {

using booktool::Contact;
using booktool::Text;

// A record with every text field filled to its width with bytes that need
// care: code-page letters, blanks inside, the vCard and CSV specials.
bookdata::Record FullRecord() {
  bookdata::Record rec;
  rec.Set(bookdata::kName, "M\x81ller, J\x94rg \"Jo\"");
  rec.Set(bookdata::kNumber, "1-800-FLOWERS,,22");
  rec.Set(bookdata::kCompany, "Smith; Jones, \\ Partners");
  rec.Set(bookdata::kStreet,
          "Gro\xE1"
          "e Stra\xE1"
          "e 1");
  rec.Set(bookdata::kCity, "K\x94ln");
  rec.Set(bookdata::kOldState, "NW");
  rec.Set(bookdata::kZip, "50667");
  rec.Set(bookdata::kCServe, "70000,123");
  rec.Set(bookdata::kCountry, "Deutschland");
  rec.Set(bookdata::kFax, " +49 221 000");
  rec.Set(bookdata::kSpecial, "9~1234#");
  rec.Set(bookdata::kRemarks, "Tilde=3 \x9B line\x01");
  rec.Set(bookdata::kState, "Nordrhein-Westfalen");
  rec.SetInt(bookdata::kLogItOffset, 1);
  rec.SetInt(bookdata::kJobCodeOffset, 1);
  return rec;
}

// What the fields of a record are equal on: every text field and the two
// check boxes (RecNum is given anew by the import).
std::string Fields(const bookdata::Record& rec) {
  std::string bytes = rec.Bytes().substr(0, bookdata::kRecordLength - 10);
  return bytes + std::to_string(rec.GetInt(bookdata::kLogItOffset)) + "/" +
         std::to_string(rec.GetInt(bookdata::kJobCodeOffset));
}

std::vector<booktool::Card> ReadCards(const std::string& text) { return booktool::CardsOfText(text); }

Contact FromVCard(const std::string& text) {
  const auto cards = ReadCards(text);
  EXPECT_EQ(cards.size(), 1u);
  Contact c;
  std::string error;
  EXPECT_TRUE(booktool::ContactOfCard(cards.at(0), &c, nullptr, &error)) << error;
  return c;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  booktool::CsvReader reader([&](std::vector<std::string>& row, int) { rows.push_back(row); });
  reader.Feed(text);
  reader.Finish();
  return rows;
}

TEST(BookToolMapping, EachFieldGoesToItsProperty) {
  struct Case {
    Text text;
    std::string value;  // UTF-8
    std::string line;   // expected in the vCard 4.0
  };
  const std::vector<Case> cases = {
      {Text::kName, "Doe, Jane", "FN:Doe\\, Jane"},
      {Text::kCompany, "Acme; Ltd", "ORG:Acme\\; Ltd"},
      {Text::kStreet, "1 Main St", "ADR:;;1 Main St;;;;"},
      {Text::kCity, "Springfield", "ADR:;;;Springfield;;;"},
      {Text::kState, "IL", "ADR:;;;;IL;;"},
      {Text::kZip, "62701", "ADR:;;;;;62701;"},
      {Text::kCountry, "USA", "ADR:;;;;;;USA"},
      {Text::kNumber, "555-7777", "TEL;VALUE=text;TYPE=voice,work:555-7777"},
      {Text::kFax, "555-7778", "TEL;VALUE=text;TYPE=fax:555-7778"},
      {Text::kCServe, "jd@ex.com", "EMAIL:jd@ex.com"},
      {Text::kCServe, "70000,123", "X-TELVOX-CSERVE:70000\\,123"},
      {Text::kRemarks, "Tilde=2", "NOTE:Tilde=2"},
      {Text::kSpecial, "9~1234", "X-TELVOX-SPECIAL:9~1234"},
      {Text::kOldState, "NC", "X-TELVOX-OLDSTATE:NC"},
  };
  for (const Case& k : cases) {
    Contact c;
    c[Text::kName] = "X";
    c[k.text] = k.value;
    const std::string card = booktool::WriteVCard(c, 4);
    EXPECT_NE(card.find("\r\n" + k.line + "\r\n"), std::string::npos) << k.line << " in\n" << card;
    EXPECT_EQ(FromVCard(card)[k.text], k.value) << k.line;
  }
  Contact c;
  c[Text::kName] = "Doe, Jane";
  c.log_it = 1;
  const std::string card = booktool::WriteVCard(c, 4);
  EXPECT_NE(card.find("\r\nN:Doe;Jane;;;\r\n"), std::string::npos);
  EXPECT_NE(card.find("\r\nX-TELVOX-LOGGING:1\r\nX-TELVOX-JOBCODE:0\r\n"), std::string::npos);
  c[Text::kNumber] = "555-7777";
  c[Text::kFax] = "555-7778";
  const std::string v3 =
      booktool::WriteVCard(c, 3, {"urn:uuid:0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33", "20240315T101500Z"});
  EXPECT_EQ(v3.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Telvox//telvox-books//EN\r\n"
                     "UID:urn:uuid:0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33\r\nREV:20240315T101500Z\r\n",
                     0),
            0u)
      << v3;
  // A plain TEL: the voice number of vCard 3.0, and the one form abook reads without a type of its own.
  EXPECT_NE(v3.find("\r\nTEL:555-7777\r\nTEL;TYPE=FAX:555-7778\r\n"), std::string::npos) << v3;
  EXPECT_EQ(booktool::WriteVCard(c, 4).find("UID"), std::string::npos);  // none given, none written
  const auto cards = ReadCards(v3);
  EXPECT_EQ(booktool::CardUid(cards.at(0)), "urn:uuid:0b8e2f5c-1d4a-4c7e-9f00-aa11bb22cc33");
}

TEST(BookToolMapping, RoundTripsKeepEveryFieldByteForByte) {
  const bookdata::Record original = FullRecord();
  const Contact contact = booktool::ContactOfRecord(original);
  EXPECT_EQ(contact[Text::kName], "Müller, Jörg \"Jo\"");

  for (int version : {4, 3}) {
    const Contact back = FromVCard(booktool::WriteVCard(contact, version));
    EXPECT_EQ(Fields(booktool::RecordOfContact(back)), Fields(original)) << "vCard " << version;
  }

  const auto rows = ReadCsv(booktool::CsvHeader() + booktool::CsvRow(contact, 7));
  ASSERT_EQ(rows.size(), 2u);
  booktool::ColumnMap map;
  std::string error;
  ASSERT_TRUE(map.Build(rows[0], &error)) << error;
  EXPECT_EQ(map.Kind(), "Telvox");
  EXPECT_TRUE(map.Unused().empty());
  Contact back;
  ASSERT_TRUE(map.ContactOfRow(rows[1], &back, nullptr));
  EXPECT_EQ(Fields(booktool::RecordOfContact(back)), Fields(original));
}

TEST(BookToolMapping, HeaderHasOneColumnPerFieldOfTheRecord) {
  EXPECT_EQ(booktool::CsvHeader(),
            "Name,Number,Company,Street,City,OldState,Zip,CServe,Country,Fax,Special,Remarks,State,"
            "LogIt,JobCode,RecNum,Spare1,Spare2\r\n");
}

TEST(BookToolMapping, LongFieldsAreCutAndListed) {
  Contact c;
  c[Text::kName] = std::string(30, 'n');
  c[Text::kZip] = "123";
  std::vector<booktool::Cut> cuts;
  const bookdata::Record rec = booktool::RecordOfContact(c, &cuts);
  EXPECT_EQ(rec.Raw(bookdata::kName), std::string(25, 'n'));
  EXPECT_EQ(rec.Raw(bookdata::kZip), "123       ");
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].label, "Name");
  EXPECT_EQ(cuts[0].width, 25);
}

TEST(BookToolText, CodePageAndTransliteration) {
  struct Case {
    std::string utf8, cp437;
    int unknown;
  };
  const std::vector<Case> cases = {
      {"Müller", "M\x81ller", 0},
      {"Łódź",
       "L\xA2"
       "dz",
       0},  // ó is in the code page, Ł and ź are not
      {"€ 5 – “quoted”", "EUR 5 - \"quoted\"", 0},
      {"Ærøskøbing", "\x92roskobing", 0},  // Æ is in the code page, ø is not
      {"Œuvre…", "OEuvre...", 0},
      {"Tab\tand\r\nbreak", "Tab and  break", 0},
      {"日本", "??", 2},
      {"caf\xE9", "caf\x82", 0},  // not UTF-8: read as Windows-1252
  };
  for (const Case& k : cases) {
    int unknown = 0;
    EXPECT_EQ(booktool::ToCp437(k.utf8, &unknown), k.cp437) << k.utf8;
    EXPECT_EQ(unknown, k.unknown) << k.utf8;
  }
  // Every byte but the zero byte comes back as it went.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(booktool::ToCp437(booktool::ToUtf8(all)), all);
}

TEST(BookToolVCard, ReadsFoldingEscapesQuotedPrintableAndCharsets) {
  const std::string text =
      "BEGIN:VCARD\r\nVERSION:2.1\r\n"
      "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n=F6rg\r\n"
      "NOTE:one\r\n  two\r\n"
      "ORG:A\\, B\\; C;Unit\r\n"
      "TEL;WORK;VOICE:111\r\nTEL;CELL;PREF:222\r\nTEL;FAX:333\r\n"
      "END:VCARD\r\n";
  const Contact c = FromVCard(text);
  EXPECT_EQ(c[Text::kName], "Jörg Müller");
  EXPECT_EQ(c[Text::kRemarks], "one two");
  EXPECT_EQ(c[Text::kCompany], "A, B; C, Unit");
  EXPECT_EQ(c[Text::kNumber], "222");  // the preferred one
  EXPECT_EQ(c[Text::kFax], "333");
}

// A line that goes on with a tab is folded as one with a blank; an
// overlong UTF-8 form (a "/" in two, three or four bytes) is no UTF-8 and
// is read byte for byte as Windows-1252, never as the character it hides.
TEST(BookToolVCard, TabFoldingAndOverlongUtf8) {
  EXPECT_EQ(
      FromVCard("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nNOTE:one\r\n\ttwo\r\n\t three\r\nEND:VCARD\r\n")
          [Text::kRemarks],
      "onetwo three");
  for (const std::string& overlong :
       {std::string("\xC0\xAF"), std::string("\xE0\x80\xAF"), std::string("\xF0\x80\x80\xAF")}) {
    EXPECT_FALSE(booktool::IsUtf8(overlong));
    std::string as_1252;
    for (const char c : overlong) {
      const auto b = static_cast<unsigned char>(c);
      // Latin-1 bytes as UTF-8; 0x80 is the euro sign in Windows-1252.
      as_1252 += b == 0x80
                     ? std::string("\xE2\x82\xAC")
                     : std::string{static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
    }
    const std::string name =
        FromVCard("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:a" + overlong + "b\r\nEND:VCARD\r\n")[Text::kName];
    EXPECT_EQ(booktool::ToCp437(name), booktool::ToCp437("a" + as_1252 + "b")) << name;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
  }
}

TEST(BookToolVCard, DamagedCardsAreRefusedWithTheirLine) {
  struct Case {
    std::string text, message;
  };
  const std::vector<Case> cases = {
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n", "the card that begins on line 1 has no END:VCARD line."},
      {"FN:A\r\n", "line 1 lies outside any card"},
      {"BEGIN:VCARD\r\nFN:A\r\nno colon here\r\nEND:VCARD\r\n", "line 3 is not a vCard property"},
      {"END:VCARD\r\n", "line 1 ends a card that never began"},
  };
  for (const Case& k : cases) {
    try {
      ReadCards(k.text);
      ADD_FAILURE() << "no error for " << k.text;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
  }
}

TEST(BookToolVCard, CardsWithoutANameAreNamedByWhatTheyHave) {
  struct Case {
    std::string lines;  // of the card, between VERSION and END
    std::string name;   // UTF-8; empty: the card gives no entry
    std::string note;
  };
  const std::vector<Case> cases = {
      // A phone's vCard 2.1 export of a contact with only a mail address.
      {"EMAIL;HOME:ann@example.org\r\nEMAIL;PREF:ann.b@example.org\r\n", "ann.b@example.org",
       "no name (no FN, N or ORG): named by its mail address."},
      {"TEL;CELL:+49 170 1\r\n", "+49 170 1", "no name (no FN, N or ORG): named by its number."},
      {"TEL;FAX:555-9\r\n", "555-9", "no name (no FN, N or ORG): named by its fax."},
      // A name of control characters is stored as blanks: it is no name.
      {"FN:\x0b\x0b\r\nN:Doe;John;;;\r\n", "John Doe", ""},
      {"FN:\x0b\x0b\r\nEMAIL:x@example.org\r\n", "x@example.org",
       "no name (no FN, N or ORG): named by its mail address."},
      {"NOTE:nothing else\r\n", "", ""},
  };
  for (const Case& k : cases) {
    const auto cards = ReadCards("BEGIN:VCARD\r\nVERSION:2.1\r\n" + k.lines + "END:VCARD\r\n");
    Contact c;
    std::vector<std::string> notes;
    std::string error;
    const bool named = booktool::ContactOfCard(cards.at(0), &c, &notes, &error);
    if (k.name.empty()) {
      EXPECT_FALSE(named) << k.lines;
      EXPECT_EQ(
          error,
          "the card that begins on line 1 has no name (no FN, N or ORG), no mail address and no number.");
      continue;
    }
    ASSERT_TRUE(named) << k.lines << error;
    EXPECT_EQ(c[Text::kName], k.name) << k.lines;
    EXPECT_EQ(notes.empty() ? "" : notes.back(), k.note) << k.lines;
  }
}

// A field is quoted when it holds a quote, a comma, a line break or
// blanks at an end: with a quote alone it must be quoted all the same, or
// a reader would take the quote for the start of a quoted field.
TEST(BookToolCsv, FieldsThatNeedQuotesGetThem) {
  struct Case {
    std::string field, written;
  } cases[] = {
      {"plain", "plain"}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"\"", "\"\"\"\""},
      {"a,b", "\"a,b\""}, {"two\r\nlines", "\"two\r\nlines\""}, {" lead", "\" lead\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(booktool::CsvField(c.field), c.written) << c.field;
    EXPECT_EQ(ReadCsv("Name\r\n" + booktool::CsvField(c.field) + "\r\n").at(1).at(0), c.field) << c.field;
  }
}

TEST(BookToolCsv, QuotedFieldsKeepCommasQuotesAndLineBreaks) {
  const auto rows = ReadCsv("Name,Remarks\r\n\"Doe, Jane\",\"say \"\"hi\"\"\r\nagain\"\r\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "Doe, Jane");
  EXPECT_EQ(rows[1][1], "say \"hi\"\r\nagain");
  EXPECT_THROW(ReadCsv("Name\r\n\"never closed\r\n"), std::exception);
  EXPECT_EQ(ReadCsv("Name;Number\r\nA;1\r\n").at(1).size(), 2u);  // a semicolon file
}

}  // namespace
