// The name picker `NameList`, the lookup from a picked name to its entry,
// the Book1/Book2 commands and Prev/Next browsing of the main window.
#include "books/namelist.h"

#include <algorithm>

#include "books/bookread.h"
#include "common/callstate.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "platform/files.h"
#include "platform/text.h"

namespace books {

namespace {

constexpr int kListWidth = 27;  // a 25-byte name, a spare cell, the scroll bar
constexpr int kListRows = 14;

}  // namespace

NameListForm::NameListForm() : NameListForm("NameList") {}

NameListForm::NameListForm(const std::string& form_name) : forms::Form(form_name) {}

void NameListForm::Build() {
  using forms::Kind;
  list_book_ = 0;
  SetCaption("Select Name");
  SetBorderStyle(forms::kBorderFixed);
  Move(0, 0, kListWidth + 16, kListRows + 5);

  forms::Control& label1 =
      Add(Kind::Label, "Label1", 1, 0, kListWidth + 13, 1, "Sel Name && press <OK> or dbl click");
  forms::Control& label2 =
      Add(Kind::Label, "Label2", 1, 1, kListWidth + 13, 1, "or key 1st char and press Enter");
  forms::Control& list = Add(Kind::ListBox, "List1", 1, 2, kListWidth, kListRows);
  list.SetSorted(true);
  forms::Control& ok = Add(Kind::CommandButton, "Command1", kListWidth + 3, 3, 10, 1, "&OK");
  forms::Control& cancel = Add(Kind::CommandButton, "Command2", kListWidth + 3, 5, 10, 1, "&Cancel");
  cancel.SetCancel(true);

  forms::Control* list_ptr = &list;
  forms::Control* labels[] = {&label1, &label2};
  forms::Control* buttons[] = {&ok, &cancel};
  OnLoad = [this, list_ptr, labels, buttons] {
    common::ResetIdle();
    forms::Form& phone = common::Main().Window();
    forms::Runtime& rt = forms::Runtime::Get();
    int left = std::clamp(phone.Left() + 2, 0, std::max(0, rt.ScreenWidth() - Width()));
    int top = std::clamp(phone.Top() - 1, 0, std::max(0, rt.ScreenHeight() - Height()));
    Move(left, top);
    const int back = common::SchemeBack(), text = common::SchemeText();
    SetBackColor(back);
    SetForeColor(text);
    list_ptr->SetBackColor(back);
    list_ptr->SetForeColor(text);
    for (forms::Control* button : buttons) button->SetBackColor(back);
    for (forms::Control* label : labels) {
      label->SetBackColor(back);
      label->SetForeColor(common::LabelColour());
    }
    Refresh();
  };
  // OK, a double click or Enter in the list: hide, keeping the selection.
  ok.OnClick = [this] { Hide(); };
  list.OnDblClick = [this] { Hide(); };
  list.OnKeyPress = [this](int& key_ascii) {
    if (key_ascii != forms::kKeyReturn) return;
    key_ascii = 0;
    Hide();
  };
  cancel.OnClick = [this, list_ptr] {
    list_ptr->SetListIndex(-1);
    Hide();
  };
}

void NameListForm::Fill(std::vector<std::string> items, std::vector<long> item_data) {
  (*this)("List1").SetItems(std::move(items), std::move(item_data));
}

int NameListForm::Chosen() {
  if (!Loaded()) return -1;
  forms::Control* list = Find("List1");
  return list ? list->ListIndex() : -1;
}

long NameListForm::DataAt(int position) {
  if (!Loaded()) return -1;
  forms::Control* list = Find("List1");
  if (!list || position < 0 || position >= list->ListCount()) return -1;
  return list->ItemData(position);
}

int NameListForm::Count() {
  if (!Loaded()) return 0;
  forms::Control* list = Find("List1");
  return list ? list->ListCount() : 0;
}

NameListForm& NameList() {
  static NameListForm picker;
  return picker;
}

std::string NoRecordsMessage() {
  return "There are no records in this file." + platform::CR + platform::CR +
         "Select <File> and <Add Name> from menu.";
}

bool FillNameList(NameListForm& picker, int book, int skip) {
  if (OpenBookNumber() != book) OpenBook(book);
  const int first = FirstEntryRecord(book);
  const std::int64_t n = static_cast<std::int64_t>(RecordCount(book)) - skip - (first - 1);
  if (n <= 0) return false;
  common::BusyPointer busy;
  std::vector<std::string> names;
  std::vector<long> positions;
  ReadBookNames(first, n, names, positions);
  picker.Fill(std::move(names), std::move(positions));
  picker.SetListBook(book);
  return true;
}

void ShowNameList(int book, int skip, const std::string& title) {
  NameListForm& picker = NameList();
  picker.Unload();
  if (!FillNameList(picker, book, skip)) {
    common::ShowMessage(NoRecordsMessage(), 0, "");
    CloseBook();
    return;
  }
  picker.SetCaption(title);
  picker.Show(true);
  const int chosen = picker.Chosen();
  if (chosen >= 0) {
    picker.BrowsePosition() = chosen;
    LookUpEntry(book);
  }
}

bool ReadListEntry(int book, int position) {
  const long record = NameList().DataAt(position);
  if (record < FirstEntryRecord(book)) return false;
  if (OpenBookNumber() != book) OpenBook(book);
  ReadRecord(record);
  return true;
}

bool LookUpEntry(int book) {
  // Each item carries its own record's position, so that equal names each
  // lead to their own entry.
  return ReadListEntry(book, NameList().Chosen());
}

SpecialNumberInfo SpecialNumberOf(const Record& rec) {
  SpecialNumberInfo info;
  const std::string special = rec.Raw(kSpecial);
  if (special.empty() || special[0] == ':' || special.find_first_not_of(' ') == std::string::npos) {
    return info;
  }
  info.active = true;
  info.text = platform::RTrim(special);
  const std::string remarks = rec.Raw(kRemarks);
  const std::string key = "Tilde=";
  const std::size_t at = remarks.find(key);
  if (at != std::string::npos && at + key.size() < remarks.size()) {
    const char c = remarks[at + key.size()];
    info.tilde_pause = (c >= '0' && c <= '9') ? c - '0' : 0;
  }
  return info;
}

void TakeSpecialNumber() {
  const SpecialNumberInfo info = SpecialNumberOf(RecordBuffer());
  common::CallState& state = common::Call();
  state.SpecialNumberActive = info.active;
  state.SpecialNumberText = info.text;
  state.TildePause = info.tilde_pause;
}

bool& EntryShown() {
  static bool shown = false;
  return shown;
}

void ResetBrowsing() {
  NameList().Unload();
  NameList().BrowsePosition() = 0;
  EntryShown() = false;
}

namespace {

// The entry in the record buffer becomes the current entry and shows in the
// main window.
void ShowAsCurrentEntry() {
  const Record& rec = RecordBuffer();
  common::MainWindow& main = common::Main();
  const std::string number = rec.Get(kNumber);
  main.NumberDisplay().SetText(number);
  main.NameDisplay().SetText(rec.Get(kName));
  TakeSpecialNumber();
  SetCurrentEntry(rec);
  common::Call().TypedNumber = number;
  common::FocusNumberDisplay();
}

}  // namespace

void ChooseEntry(int book) {
  common::ResetIdle();
  if (common::CallRunning()) {
    common::TimerRunningMessage();
    return;
  }
  ShowNameList(book, 0, book == 1 ? "Book1" : "Book2");
  if (NameList().Chosen() != -1) {
    CurrentBook() = book;
    ShowAsCurrentEntry();
    EntryShown() = true;
    common::MainWindow& main = common::Main();
    main.PrevButton().SetVisible(true);
    main.NextButton().SetVisible(true);
    main.PadKey(common::kPadClear).SetVisible(true);
    main.PadKey(common::kPadDial).SetVisible(true);
  }
  if (OpenBookNumber() != 0) CloseBook();
}

void BrowseStep(int step) {
  common::ResetIdle();
  common::MainWindow& main = common::Main();
  if (!EntryShown()) {
    main.PrevButton().SetVisible(false);
    main.NextButton().SetVisible(false);
    return;
  }
  NameListForm& picker = NameList();
  // Only a list of the current book is walked: after a pick from the other
  // book was cancelled the list there is not this book's.
  const int count = picker.ListBook() == CurrentBook() ? picker.Count() : 0;
  int& position = picker.BrowsePosition();
  position += step;
  if (position > count - 1) {
    forms::Runtime::Get().Beep();
    common::ShowMessage("End of List - Use <Prev>", 0, "");
    position -= step;
    common::FocusNumberDisplay();
    return;
  }
  if (position < 0) {
    forms::Runtime::Get().Beep();
    common::ShowMessage("Start of List - Use <Next>", 0, "");
    position -= step;
    common::FocusNumberDisplay();
    return;
  }
  picker("List1").SetListIndex(position);
  if (LookUpEntry(CurrentBook())) ShowAsCurrentEntry();
}

}  // namespace books
