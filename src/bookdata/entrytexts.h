#pragma once
// A book entry as the entry forms show it: the twelve text fields in the
// order of the forms, the two flags, and copying between a record and
// those texts.
#include <array>
#include <string>

#include "bookdata/bookfile.h"

namespace bookdata {

inline constexpr int kEntryTextCount = 12;

struct EntryTextField {
  Field field;  // where it lives in the record
  bool trim;    // trailing blanks removed before storing
};

// The twelve text fields in the order the forms show them: Name, Phone,
// Company, Street, City, State, Zip, Country, CServe, Fax, Special,
// Remarks.
const std::array<EntryTextField, kEntryTextCount>& EntryTextFields();

// What a form holds: the twelve texts (in EntryTextFields order) and the
// values of the Logging and Job Code check boxes.
struct EntryTexts {
  std::array<std::string, kEntryTextCount> text;
  int log_it = 0;
  int job_code = 0;
};

// The record's fields as the form shows them (trailing blanks removed).
EntryTexts TextsOfRecord(const Record& rec);
// Stores the texts into a copy of base: each text cut to its width and
// blank-padded, the check boxes into LogIt and JobCode; every other byte
// (RecNum, OldState, the spares) is kept from base.
Record RecordOfTexts(const EntryTexts& texts, const Record& base);

}  // namespace bookdata
