#include "books/entryform.h"

#include <algorithm>
#include <memory>

#include "common/mainwindow.h"
#include "common/scheme.h"
#include "common/textstatus.h"
#include "forms/forms.h"
#include "platform/files.h"
#include "platform/text.h"

namespace books {

namespace {

constexpr int kLabelColumn = 1;
constexpr int kBoxColumn = 10;
constexpr int kCheckRow = 12;
constexpr int kHintRow = 13;

}  // namespace

const std::array<EntryField, 12>& EntryFields() {
  static const std::array<EntryField, 12> fields = {{
      {"NameInTxt", "Name", kName, true},
      {"NumberInTxt", "Phone", kNumber, true},
      {"CompanyInTxt", "Company", kCompany, true},
      {"StreetInTxt", "Street", kStreet, false},
      {"CityInTxt", "City", kCity, false},
      {"StateInTxt", "State", kState, false},
      {"ZipInTxt", "Zip", kZip, false},
      {"CountryInTxt", "Country", kCountry, false},
      {"CserveInTxt", "CServe", kCServe, false},
      {"FaxInTxt", "Fax", kFax, false},
      {"SpecInTxt", "Special", kSpecial, false},
      {"RemInTxt", "Remarks", kRemarks, false},
  }};
  return fields;
}

EntryTexts TextsOfRecord(const Record& rec) {
  EntryTexts texts;
  const auto& fields = EntryFields();
  for (std::size_t i = 0; i < fields.size(); ++i) texts.text[i] = rec.Get(fields[i].field);
  texts.log_it = rec.GetInt(kLogItOffset);
  texts.job_code = rec.GetInt(kJobCodeOffset);
  return texts;
}

Record RecordOfTexts(const EntryTexts& texts, const Record& base) {
  Record rec = base;
  const auto& fields = EntryFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& text = texts.text[i];
    rec.Set(fields[i].field, fields[i].trim ? platform::RTrim(text) : text);
  }
  rec.SetInt(kLogItOffset, static_cast<std::int16_t>(texts.log_it));
  rec.SetInt(kJobCodeOffset, static_cast<std::int16_t>(texts.job_code));
  return rec;
}

bool IsVacantRecord(const Record& rec) {
  const std::string name = rec.Raw(kName);
  return std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\0'; });
}

std::int16_t RecNumFor(std::int64_t position) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(position & 0xFFFF));
}

void BuildEntryFields(forms::Form& form) {
  using forms::Kind;
  const auto& fields = EntryFields();
  std::vector<forms::Control*> chain;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int row = static_cast<int>(i);
    form.AddAt(Kind::Label, "Label", row, kLabelColumn, row, kBoxColumn - kLabelColumn - 1, 1,
               fields[i].label);
    // One cell more than the field, so that the caret shows after a full one.
    chain.push_back(
        &form.Add(Kind::TextBox, fields[i].control, kBoxColumn, row, fields[i].field.width + 1, 1));
  }
  forms::Control& log_it = form.Add(Kind::CheckBox, "LogItOpt", kBoxColumn, kCheckRow, 13, 1, "Logging");
  forms::Control& job_code =
      form.Add(Kind::CheckBox, "JobCodeOpt", kBoxColumn + 16, kCheckRow, 14, 1, "Job Code");
  form.Add(Kind::Label, "Label4", kLabelColumn, kHintRow, 40, 1, "Mouse, Tab or CR to move to next field");
  // The book keeps its text in the code page: a character it lacks, typed
  // or pasted, is stored as its transliteration, and the hint row says so
  // from then on while the window is open.
  common::AddStatusLine(form, "txtStatus", kLabelColumn, kHintRow, kEntryClientWidth - kLabelColumn)
      .SetVisible(false);
  auto seen = std::make_shared<common::Substitutions>();
  form.OnSubstitute = [&form, seen](forms::Control&,
                                    const std::vector<platform::Substitution>& substitutions) {
    if (!seen->Add(substitutions)) return;
    forms::Control& status = form("txtStatus");
    status.SetText(seen->Notice());
    status.SetVisible(true);
    form("Label4").SetVisible(false);
  };
  chain.push_back(&log_it);
  chain.push_back(&job_code);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) LinkEnter(*chain[i], *chain[i + 1]);
}

void LinkEnter(forms::Control& from, forms::Control& to) {
  forms::Control* next = &to;
  from.OnKeyPress = [next](int& key_ascii) {
    if (key_ascii != forms::kKeyReturn) return;
    key_ascii = 0;
    next->SetFocus();
  };
}

void ColourEntryForm(forms::Form& form) {
  common::ApplyScheme(form);
  const int back = common::SchemeBack(), text = common::SchemeText();
  form.SetBackColor(back);
  form.SetForeColor(text);
  for (const auto& c : form.Controls()) {
    switch (c->GetKind()) {
      case forms::Kind::Label:
        c->SetBackColor(back);
        c->SetForeColor(c->Name() == "Label4" ? text : common::LabelColour());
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

void PlaceEntryForm(forms::Form& form) {
  forms::Form& phone = common::Main().Window();
  forms::Runtime& rt = forms::Runtime::Get();
  int left = phone.Left() + 1;
  int top = phone.Top();
  if (left < 0) left = 0;
  if (left + form.Width() > rt.ScreenWidth()) left = std::max(0, rt.ScreenWidth() - form.Width());
  if (top < 0) top = 0;
  if (top + form.Height() > rt.ScreenHeight()) top = std::max(0, rt.ScreenHeight() - form.Height());
  form.Move(left, top);
}

EntryTexts TextsOfForm(forms::Form& form) {
  EntryTexts texts;
  const auto& fields = EntryFields();
  for (std::size_t i = 0; i < fields.size(); ++i) texts.text[i] = form(fields[i].control).Text();
  texts.log_it = form("LogItOpt").Value();
  texts.job_code = form("JobCodeOpt").Value();
  return texts;
}

void TextsToForm(forms::Form& form, const EntryTexts& texts) {
  const auto& fields = EntryFields();
  for (std::size_t i = 0; i < fields.size(); ++i) form(fields[i].control).SetText(texts.text[i]);
  // A stored value other than 0 or 1 shows as an unticked box.
  form("LogItOpt").SetValue(texts.log_it == 1 ? 1 : 0);
  form("JobCodeOpt").SetValue(texts.job_code == 1 ? 1 : 0);
}

}  // namespace books
