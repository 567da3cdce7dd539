/*
 * Converts an entry record into separate texts and two integers, and back again. Both directions
 * walk one fixed table by index, so a given position means the same field in each. The table's
 * order is not the record's: country comes before kCServe.
 */
#include "bookdata/entrytexts.h"

#include "platform/files.h"

namespace bookdata {

const std::array<EntryTextField, kEntryTextCount>& EntryTextFields() {
  static const std::array<EntryTextField, kEntryTextCount> fields = {{
      {kName, true},
      {kNumber, true},
      {kCompany, true},
      {kStreet, false},
      {kCity, false},
      {kState, false},
      {kZip, false},
      {kCountry, false},
      {kCServe, false},
      {kFax, false},
      {kSpecial, false},
      {kRemarks, false},
  }};
  return fields;
}

EntryTexts TextsOfRecord(const Record& rec) {
  EntryTexts texts;
  const auto& fields = EntryTextFields();
  for (std::size_t i = 0; i < fields.size(); ++i) texts.text[i] = rec.Get(fields[i].field);
  texts.log_it = rec.GetInt(kLogItOffset);
  texts.job_code = rec.GetInt(kJobCodeOffset);
  return texts;
}

Record RecordOfTexts(const EntryTexts& texts, const Record& base) {
  // Starting from the base record keeps the bytes the table does not cover, such as RecNum and the
  // old two-byte state.
  Record rec = base;
  const auto& fields = EntryTextFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& text = texts.text[i];
    rec.Set(fields[i].field, fields[i].trim ? platform::RTrim(text) : text);
  }
  rec.SetInt(kLogItOffset, static_cast<std::int16_t>(texts.log_it));
  rec.SetInt(kJobCodeOffset, static_cast<std::int16_t>(texts.job_code));
  return rec;
}

}  // namespace bookdata
