#pragma once
// The fields of a book entry as the add-name form `NameIn` and the view
// form `ViewName` show them: the twelve text boxes with their labels and
// widths, the two check boxes, and copying between a record and the form.
#include <array>
#include <cstdint>
#include <string>

#include "books/bookfile.h"

namespace forms {
class Form;
class Control;
}  // namespace forms

namespace books {

struct EntryField {
  const char* control;  // the text box, e.g. "NameInTxt"
  const char* label;    // caption of its element of the label array `Label`
  Field field;          // where it lives in the record
  bool trim;            // trailing blanks removed before storing
};

// The twelve text fields in the order of the label array `Label` (elements
// 0 to 11), which is also the order in which Enter moves between them.
const std::array<EntryField, 12>& EntryFields();

// What the form holds: the twelve texts (in EntryFields order) and the
// values of `LogItOpt` and `JobCodeOpt`.
struct EntryTexts {
  std::array<std::string, 12> text;
  int log_it = 0;
  int job_code = 0;
};

// The record's fields as the form shows them (trailing blanks removed).
EntryTexts TextsOfRecord(const Record& rec);
// Stores the texts into a copy of base: each text cut to its width and
// blank-padded, the check boxes into LogIt and JobCode; every other byte
// (RecNum, OldState, the spares) is kept from base.
Record RecordOfTexts(const EntryTexts& texts, const Record& base);

// True when a record holds no entry: its name is only blanks or zero bytes.
bool IsVacantRecord(const Record& rec);

// The 16-bit RecNum stored for a record position (positions beyond 32767
// wrap as 16-bit numbers do).
std::int16_t RecNumFor(std::int64_t position);

// Builds (inside Build) the labels, text boxes, check boxes and the hint
// label `Label4` on a form; Enter moves through them in the order of
// EntryFields, then `LogItOpt` and `JobCodeOpt`.
void BuildEntryFields(forms::Form& form);
// Enter in `from` is swallowed and moves the focus to `to`.
void LinkEnter(forms::Control& from, forms::Control& to);
// Rows of the form's client area the fields take; buttons go below.
inline constexpr int kEntryButtonRow = 14;
inline constexpr int kEntryClientWidth = 63;
// Colours an entry form from the scheme: the form, `Label4`, the text boxes
// and check boxes in the scheme colours, the field labels in the label
// colour on the background colour, the buttons on the background colour.
void ColourEntryForm(forms::Form& form);
// Places an entry form one column right of the main window's left edge on
// its top row, kept inside the screen.
void PlaceEntryForm(forms::Form& form);

EntryTexts TextsOfForm(forms::Form& form);
void TextsToForm(forms::Form& form, const EntryTexts& texts);

}  // namespace books
