#pragma once
// A book entry as the tool exchanges it: every field of the record layout
// as UTF-8 text, and the table that ties each field to its place in the
// record and to its CSV column.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"

namespace booktool {

// The text fields of an entry, in record order.
enum class Text {
  kName,
  kNumber,
  kCompany,
  kStreet,
  kCity,
  kOldState,
  kZip,
  kCServe,
  kCountry,
  kFax,
  kSpecial,
  kRemarks,
  kState,
};
inline constexpr std::size_t kTextCount = 13;

struct TextField {
  Text text;
  const char* column;  // the CSV column, as the record layout names it
  const char* label;   // in messages: "Name", "Zip", ...
  bookdata::Field field;
};

// The thirteen text fields in record order.
const std::array<TextField, kTextCount>& TextFields();
const TextField& FieldOf(Text text);

// The integer fields a CSV row carries besides the texts.
inline constexpr const char* kLogItColumn = "LogIt";
inline constexpr const char* kJobCodeColumn = "JobCode";
inline constexpr const char* kRecNumColumn = "RecNum";
inline constexpr const char* kSpare1Column = "Spare1";
inline constexpr const char* kSpare2Column = "Spare2";

struct Contact {
  std::array<std::string, kTextCount> text;  // UTF-8, no trailing blanks
  int log_it = 0;                            // LogIt, as the add-name form starts it
  int job_code = 0;                          // JobCode
  int spare1 = 0, spare2 = 0;

  std::string& operator[](Text t) { return text[static_cast<std::size_t>(t)]; }
  const std::string& operator[](Text t) const { return text[static_cast<std::size_t>(t)]; }
};

// The entry of a record: every text field as UTF-8 without its trailing
// blanks, LogIt, JobCode and the spares.
Contact ContactOfRecord(const bookdata::Record& rec);

// A field that did not fit its width.
struct Cut {
  std::string label;  // "Name", ...
  int width;
  std::string kept;  // UTF-8 of what was stored
};

// The record of an entry: each text in code page 437 (transliterated as
// ToCp437 does), cut to its width; RecNum is left 0 for the caller. Every
// field that had to be cut is listed in *cuts, and *unknown counts the
// characters that became "?".
bookdata::Record RecordOfContact(const Contact& contact, std::vector<Cut>* cuts = nullptr,
                                 int* unknown = nullptr);

// Whether a name is blank as the book would hold it: nothing but blanks
// (or no-break spaces) in the characters its field keeps once it is in the
// code page, where control characters become blanks. Such a name is no
// name: the pickers would show a blank line.
bool BlankName(const std::string& utf8);

// Whether text looks like a mail address: one "@" with something on
// both sides, a dot in the part behind it, no blanks.
bool LooksLikeEmail(const std::string& text);

}  // namespace booktool
