#pragma once
// The fields of a book entry as the add-name form `NameIn` and the view
// form `ViewName` show them: the twelve text boxes with their labels, the
// two check boxes, and copying between the entry's texts and the form.
#include <array>
#include <string>

#include "bookdata/entrytexts.h"

namespace forms {
class Form;
class Control;
}  // namespace forms

namespace books {

struct EntryField {
  const char* control;  // the text box, e.g. "NameInTxt"
  const char* label;    // caption of its element of the label array `Label`
};

// The twelve text boxes in the order of the label array `Label` (elements
// 0 to 11), which is also the order in which Enter moves between them and
// the order of bookdata::EntryTextFields.
const std::array<EntryField, bookdata::kEntryTextCount>& EntryFields();

// The controls BuildEntryFields makes, kept by the form that shows them.
struct EntryControls {
  std::array<forms::Control*, bookdata::kEntryTextCount> boxes{};
  forms::Control* log_it = nullptr;    // `LogItOpt`
  forms::Control* job_code = nullptr;  // `JobCodeOpt`
  forms::Control* hint = nullptr;      // `Label4`
  // On the hint row once a character the book lacks was typed: what
  // became of it (hidden until then).
  forms::Control* status = nullptr;
  forms::Control& Name() const { return *boxes[0]; }
  forms::Control& Number() const { return *boxes[1]; }
};

// Builds (inside Build) the labels, text boxes, check boxes and the hint
// label `Label4` on a form; Enter moves through them in the order of
// EntryFields, then `LogItOpt` and `JobCodeOpt`.
EntryControls BuildEntryFields(forms::Form& form);
// Enter in `from` is swallowed and moves the focus to `to`.
void LinkEnter(forms::Control& from, forms::Control& to);
// Rows of the form's client area the fields take; buttons go below.
inline constexpr int kEntryButtonRow = 14;
inline constexpr int kEntryClientWidth = 63;
// Colours an entry form from the scheme: the form, `Label4`, the text boxes
// and check boxes in the scheme colours, the field labels in the label
// colour on the background colour, the buttons on the background colour.
void ColourEntryForm(forms::Form& form, const EntryControls& controls);
// Places an entry form one column right of the main window's left edge on
// its top row, kept inside the screen.
void PlaceEntryForm(forms::Form& form, const forms::Form& main_window);

bookdata::EntryTexts TextsOfForm(const EntryControls& controls);
void TextsToForm(const EntryControls& controls, const bookdata::EntryTexts& texts);

}  // namespace books
