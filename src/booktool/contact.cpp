#include "booktool/contact.h"

#include <algorithm>

#include "booktool/text.h"
#include "platform/files.h"

namespace booktool {

const std::array<TextField, kTextCount>& TextFields() {
  static const std::array<TextField, kTextCount> fields = {{
      {Text::kName, "Name", "Name", books::kName},
      {Text::kNumber, "Number", "Number", books::kNumber},
      {Text::kCompany, "Company", "Company", books::kCompany},
      {Text::kStreet, "Street", "Street", books::kStreet},
      {Text::kCity, "City", "City", books::kCity},
      {Text::kOldState, "OldState", "OldState", books::kOldState},
      {Text::kZip, "Zip", "Zip", books::kZip},
      {Text::kCServe, "CServe", "CServe", books::kCServe},
      {Text::kCountry, "Country", "Country", books::kCountry},
      {Text::kFax, "Fax", "Fax", books::kFax},
      {Text::kSpecial, "Special", "Special", books::kSpecial},
      {Text::kRemarks, "Remarks", "Remarks", books::kRemarks},
      {Text::kState, "State", "State", books::kState},
  }};
  return fields;
}

const TextField& FieldOf(Text text) { return TextFields()[static_cast<std::size_t>(text)]; }

Contact ContactOfRecord(const books::Record& rec) {
  Contact c;
  for (const TextField& f : TextFields()) c[f.text] = ToUtf8(rec.Get(f.field));
  c.log_it = rec.GetInt(books::kLogItOffset);
  c.job_code = rec.GetInt(books::kJobCodeOffset);
  c.spare1 = rec.GetInt(books::kSpare1Offset);
  c.spare2 = rec.GetInt(books::kSpare2Offset);
  return c;
}

books::Record RecordOfContact(const Contact& contact, std::vector<Cut>* cuts, int* unknown) {
  books::Record rec;
  for (const TextField& f : TextFields()) {
    const std::string bytes = platform::RTrim(ToCp437(contact[f.text], unknown));
    const auto width = static_cast<std::size_t>(f.field.width);
    if (bytes.size() > width && cuts) {
      cuts->push_back(Cut{f.label, f.field.width, ToUtf8(platform::RTrim(bytes.substr(0, width)))});
    }
    rec.Set(f.field, bytes);
  }
  rec.SetInt(books::kLogItOffset, static_cast<std::int16_t>(contact.log_it));
  rec.SetInt(books::kJobCodeOffset, static_cast<std::int16_t>(contact.job_code));
  rec.SetInt(books::kSpare1Offset, static_cast<std::int16_t>(contact.spare1));
  rec.SetInt(books::kSpare2Offset, static_cast<std::int16_t>(contact.spare2));
  return rec;
}

bool BlankName(const std::string& utf8) {
  // What the record keeps: the first characters, as many as the field holds.
  const std::string cp437 = ToCp437(utf8).substr(0, static_cast<std::size_t>(books::kName.width));
  return std::all_of(cp437.begin(), cp437.end(), [](char c) { return c == ' ' || c == '\xFF'; });
}

bool LooksLikeEmail(const std::string& text) {
  const std::size_t at = text.find('@');
  if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return false;
  const std::string domain = text.substr(at + 1);
  const std::size_t dot = domain.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= domain.size()) return false;
  return std::none_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ';' || c == '<' || c == '>';
  });
}

}  // namespace booktool
