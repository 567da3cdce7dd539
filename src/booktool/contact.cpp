/*
 * Converts between a book record, with fixed-width fields in code page 437, and a Contact, with
 * its texts in UTF-8. One table ties each text to its record field and drives both directions, so
 * a field is added there and not in the loops. The numbers stand outside the table and are copied
 * one by one. Two checks on single texts follow: whether a name would be stored as blanks, and
 * whether a text has the shape of a mail address.
 */
#include "booktool/contact.h"

#include <algorithm>

#include "booktool/text.h"
#include "platform/files.h"

namespace booktool {

const std::array<TextField, kTextCount>& TextFields() {
  static const std::array<TextField, kTextCount> fields = {{
      {Text::kName, "Name", "Name", bookdata::kName},
      {Text::kNumber, "Number", "Number", bookdata::kNumber},
      {Text::kCompany, "Company", "Company", bookdata::kCompany},
      {Text::kStreet, "Street", "Street", bookdata::kStreet},
      {Text::kCity, "City", "City", bookdata::kCity},
      {Text::kOldState, "OldState", "OldState", bookdata::kOldState},
      {Text::kZip, "Zip", "Zip", bookdata::kZip},
      {Text::kCServe, "CServe", "CServe", bookdata::kCServe},
      {Text::kCountry, "Country", "Country", bookdata::kCountry},
      {Text::kFax, "Fax", "Fax", bookdata::kFax},
      {Text::kSpecial, "Special", "Special", bookdata::kSpecial},
      {Text::kRemarks, "Remarks", "Remarks", bookdata::kRemarks},
      {Text::kState, "State", "State", bookdata::kState},
  }};
  return fields;
}

// Indexes by the value of the enum, so the table's rows must stand in the order of the values of
// Text.
const TextField& FieldOf(Text text) { return TextFields()[static_cast<std::size_t>(text)]; }

Contact ContactOfRecord(const bookdata::Record& rec) {
  Contact c;
  for (const TextField& f : TextFields()) {
    std::string text = rec.Get(f.field);
    // Printable ASCII is the same in UTF-8: the field as it is.
    c[f.text] = std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; })
                    ? std::move(text)
                    : ToUtf8(text);
  }
  c.log_it = rec.GetInt(bookdata::kLogItOffset);
  c.job_code = rec.GetInt(bookdata::kJobCodeOffset);
  c.spare1 = rec.GetInt(bookdata::kSpare1Offset);
  c.spare2 = rec.GetInt(bookdata::kSpare2Offset);
  return c;
}

bookdata::Record RecordOfContact(const Contact& contact, std::vector<Cut>* cuts, int* unknown) {
  bookdata::Record rec;
  for (const TextField& f : TextFields()) {
    const std::string& text = contact[f.text];
    if (text.empty()) continue;  // a new record's field is blank already
    if (text.size() <= static_cast<std::size_t>(f.field.width) &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
      rec.Set(f.field, text);  // printable ASCII that fits: the same bytes in the code page
      continue;
    }
    // Width counts bytes of the code page, so the text is converted before it is measured: an
    // accented e takes two bytes in UTF-8 but one in the record.
    const std::string bytes = ToCp437(text, unknown);
    const auto width = static_cast<std::size_t>(f.field.width);
    // Blanks at the end do not count: the field is blank-padded anyway.
    const std::size_t used = bytes.find_last_not_of(' ') + 1;
    // In a field of 20, 22 bytes that end in three blanks use 19, and no cut is reported. If all
    // are blank, npos + 1 wraps to 0. cuts may be null when the caller does not want to know.
    if (used > width && cuts) {
      cuts->push_back(Cut{f.label, f.field.width, ToUtf8(platform::RTrim(bytes.substr(0, width)))});
    }
    rec.Set(f.field, bytes);
  }
  // The record holds 16-bit numbers, so the values must lie within -32768 to 32767; the cast would
  // turn 40000 into -25536.
  rec.SetInt(bookdata::kLogItOffset, static_cast<std::int16_t>(contact.log_it));
  rec.SetInt(bookdata::kJobCodeOffset, static_cast<std::int16_t>(contact.job_code));
  rec.SetInt(bookdata::kSpare1Offset, static_cast<std::int16_t>(contact.spare1));
  rec.SetInt(bookdata::kSpare2Offset, static_cast<std::int16_t>(contact.spare2));
  return rec;
}

bool BlankName(const std::string& utf8) {
  // What the record keeps: the first characters, as many as the field holds.
  const std::string cp437 = ToCp437(utf8).substr(0, static_cast<std::size_t>(bookdata::kName.width));
  // Byte FF is the no-break space of the code page. An empty name counts as blank, and so does one
  // whose text begins only past the field's width.
  return std::all_of(cp437.begin(), cp437.end(), [](char c) { return c == ' ' || c == '\xFF'; });
}

bool LooksLikeEmail(const std::string& text) {
  const std::size_t at = text.find('@');
  if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return false;
  const std::string domain = text.substr(at + 1);
  const std::size_t dot = domain.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= domain.size()) return false;
  return std::none_of(text.begin(), text.end(), [](char c) {
    // The cast keeps bytes of UTF-8 letters, negative where char is signed, from being taken for
    // control characters.
    return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ';' || c == '<' || c == '>';
  });
}

}  // namespace booktool
