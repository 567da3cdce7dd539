/*
 * Builds the controls for one book entry on a form, colours and places that form, and copies texts
 * between the controls and an EntryTexts. Boxes, labels, field widths and texts are matched by
 * index alone, so their tables must keep one common order. BuildEntryFields has to run first,
 * since the EntryControls it returns is what the colouring and copying functions work on.
 */
#include "books/entryform.h"

#include <algorithm>
#include <memory>

#include "common/scheme.h"
#include "common/textstatus.h"
#include "forms/forms.h"

namespace books {

namespace {

constexpr int kLabelColumn = 1;
constexpr int kBoxColumn = 10;
// The text boxes take rows 0 to 11, one for each field, so the check boxes follow on row 12, the
// hint on 13 and the buttons on kEntryButtonRow, 14. Another field would move all of these.
constexpr int kCheckRow = 12;
constexpr int kHintRow = 13;

}  // namespace

const std::array<EntryField, bookdata::kEntryTextCount>& EntryFields() {
  // The position in this table is also the index into EntryTextFields and EntryControls::boxes,
  // where Name() and Number() rely on elements 0 and 1. Moving a line here alone would give a box
  // the width and text of another field.
  static const std::array<EntryField, bookdata::kEntryTextCount> fields = {{
      {"NameInTxt", "Name"},
      {"NumberInTxt", "Phone"},
      {"CompanyInTxt", "Company"},
      {"StreetInTxt", "Street"},
      {"CityInTxt", "City"},
      {"StateInTxt", "State"},
      {"ZipInTxt", "Zip"},
      {"CountryInTxt", "Country"},
      {"CserveInTxt", "CServe"},
      {"FaxInTxt", "Fax"},
      {"SpecInTxt", "Special"},
      {"RemInTxt", "Remarks"},
  }};
  return fields;
}

EntryControls BuildEntryFields(forms::Form& form) {
  using forms::Kind;
  const auto& fields = EntryFields();
  const auto& model = bookdata::EntryTextFields();
  EntryControls controls;
  std::vector<forms::Control*> chain;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int row = static_cast<int>(i);
    // The row doubles as the element number in the label array. The width is 10 - 1 - 1 = 8 cells,
    // which leaves one blank column before the box.
    form.AddAt(Kind::Label, "Label", row, kLabelColumn, row, kBoxColumn - kLabelColumn - 1, 1,
               fields[i].label);
    // One cell more than the field, so that the caret shows after a full one.
    controls.boxes[i] =
        &form.Add(Kind::TextBox, fields[i].control, kBoxColumn, row, model[i].field.width + 1, 1);
    chain.push_back(controls.boxes[i]);
  }
  forms::Control& log_it = form.Add(Kind::CheckBox, "LogItOpt", kBoxColumn, kCheckRow, 13, 1, "Logging");
  forms::Control& job_code =
      form.Add(Kind::CheckBox, "JobCodeOpt", kBoxColumn + 16, kCheckRow, 14, 1, "Job Code");
  controls.hint = &form.Add(Kind::Label, "Label4", kLabelColumn, kHintRow, 40, 1,
                            "Mouse, Tab or CR to move to next field");
  controls.log_it = &log_it;
  controls.job_code = &job_code;
  // The book keeps its text in the code page: a character it lacks, typed
  // or pasted, is stored as its transliteration, and the hint row says so
  // from then on while the window is open.
  forms::Control* hint = controls.hint;
  // The status line shares the hint's row, so only one of the two may be visible at a time; it
  // starts hidden.
  forms::Control* status = controls.status =
      &common::AddStatusLine(form, "txtStatus", kLabelColumn, kHintRow, kEntryClientWidth - kLabelColumn);
  status->SetVisible(false);
  // Shared ownership keeps the collected substitutions alive in the handler after this function
  // returns. The handler takes the control pointers by value for the same reason, as the local
  // controls is gone by then.
  auto seen = std::make_shared<common::Substitutions>();
  form.OnSubstitute = [hint, status, seen](forms::Control&,
                                           const std::vector<platform::Substitution>& substitutions) {
    if (!seen->Add(substitutions)) return;
    status->SetText(seen->Notice());
    status->SetVisible(true);
    hint->SetVisible(false);
  };
  chain.push_back(&log_it);
  chain.push_back(&job_code);
  // Links 14 controls with 13 links. The last one, the job code box, gets none here; the form that
  // owns the buttons links it onward, as NameInForm::Build does to its More button.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) LinkEnter(*chain[i], *chain[i + 1]);
  return controls;
}

void LinkEnter(forms::Control& from, forms::Control& to) {
  forms::Control* next = &to;
  // This assignment replaces a key handler set on the control earlier. The target is held by
  // pointer and must exist as long as the handler can run.
  from.OnKeyPress = [next](int& key_ascii) {
    if (key_ascii != forms::kKeyReturn) return;
    // Zeroing the key through the reference is what swallows it.
    key_ascii = 0;
    next->SetFocus();
  };
}

void ColourEntryForm(forms::Form& form, const EntryControls& controls) {
  // The scheme is applied first so that the colours set below are the ones that stay.
  common::ApplyScheme(form);
  const int back = common::SchemeBack(), text = common::SchemeText();
  form.SetBackColor(back);
  form.SetForeColor(text);
  for (const auto& c : form.Controls()) {
    switch (c->GetKind()) {
      case forms::Kind::Label:
        c->SetBackColor(back);
        c->SetForeColor(c.get() == controls.hint ? text : common::LabelColour());
        break;
      case forms::Kind::CommandButton:
        c->SetBackColor(back);
        break;
      default:
        c->SetBackColor(back);
        c->SetForeColor(text);
        break;
    }
  }
}

void PlaceEntryForm(forms::Form& form, const forms::Form& main_window) {
  forms::Runtime& rt = forms::Runtime::Get();
  int left = main_window.Left() + 1;
  int top = main_window.Top();
  if (left < 0) left = 0;
  // Right and bottom overhang is pulled back, and max keeps the origin at 0 when the form is
  // larger than the screen. With a main window at column 20, a form 65 wide and a screen of 80,
  // left is 21, 21 + 65 = 86 is too far, and left becomes 15.
  if (left + form.Width() > rt.ScreenWidth()) left = std::max(0, rt.ScreenWidth() - form.Width());
  if (top < 0) top = 0;
  if (top + form.Height() > rt.ScreenHeight()) top = std::max(0, rt.ScreenHeight() - form.Height());
  form.Move(left, top);
}

bookdata::EntryTexts TextsOfForm(const EntryControls& controls) {
  bookdata::EntryTexts texts;
  for (std::size_t i = 0; i < controls.boxes.size(); ++i) texts.text[i] = controls.boxes[i]->Text();
  texts.log_it = controls.log_it->Value();
  texts.job_code = controls.job_code->Value();
  return texts;
}

void TextsToForm(const EntryControls& controls, const bookdata::EntryTexts& texts) {
  for (std::size_t i = 0; i < controls.boxes.size(); ++i) controls.boxes[i]->SetText(texts.text[i]);
  // A stored value other than 0 or 1 shows as an unticked box.
  controls.log_it->SetValue(texts.log_it == 1 ? 1 : 0);
  // Same rule as for logging. TextsOfForm later reads the box and not the stored number, so a
  // stored value such as -1 does not survive the round trip through the form.
  controls.job_code->SetValue(texts.job_code == 1 ? 1 : 0);
}

}  // namespace books
