// The name picker `NameList`, the lookup from a picked name to its entry,
// the Book1/Book2 commands and Prev/Next browsing of the main window.
#include "books/namelist.h"

#include <algorithm>

#include "bookdata/bookread.h"
#include "common/callstate.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/text.h"

namespace books {

namespace {

constexpr int kListWidth = 27;  // a 25-byte name, a spare cell, the scroll bar
constexpr int kListRows = 14;
// A list whose memory is worth giving back to the system at once.
constexpr int kLargeList = 10000;

// What the main window's browsing keeps besides the picker.
struct Browsing {
  // Set by ChooseEntry once a pick is on display. While it is false, BrowseStep just hides Prev
  // and Next.
  bool entry_shown = false;
};

}  // namespace

NameListForm::NameListForm(common::Session& session) : NameListForm(session, "NameList") {}

NameListForm::NameListForm(common::Session& session, const std::string& form_name)
    : forms::Form(form_name), session_(session) {}

// The handlers report the outcome through the list selection alone. OK, double click and Enter
// hide the form with the selection kept, while Cancel clears it first. Hiding leaves the form
// loaded, so callers can still ask Chosen and DataAt after Show returns.
void NameListForm::Build() {
  using forms::Kind;
  // A freshly built list belongs to no book until FillNameList says so.
  list_book_ = 0;
  SetCaption("Select Name");
  SetBorderStyle(forms::kBorderFixed);
  Move(0, 0, kListWidth + 16, kListRows + 5);

  forms::Control& label1 =
      Add(Kind::Label, "Label1", 1, 0, kListWidth + 13, 1, "Sel Name && press <OK> or dbl click");
  forms::Control& label2 =
      Add(Kind::Label, "Label2", 1, 1, kListWidth + 13, 1, "or key 1st char and press Enter");
  forms::Control& list = Add(Kind::ListBox, "List1", 1, 2, kListWidth, kListRows);
  // Sorting makes list positions follow the names, not the file. The record position therefore has
  // to travel as item data and cannot be worked out from the list index.
  list.SetSorted(true);
  list_ = &list;
  forms::Control& ok = Add(Kind::CommandButton, "Command1", kListWidth + 3, 3, 10, 1, "&OK");
  forms::Control& cancel = Add(Kind::CommandButton, "Command2", kListWidth + 3, 5, 10, 1, "&Cancel");
  cancel.SetCancel(true);

  forms::Control* list_ptr = &list;
  forms::Control* labels[] = {&label1, &label2};
  forms::Control* buttons[] = {&ok, &cancel};
  OnLoad = [this, list_ptr, labels, buttons] {
    common::ResetIdle();
    forms::Form& phone = session_.Main().Window();
    forms::Runtime& rt = forms::Runtime::Get();
    // Keeps the picker on the screen. With a screen 80 wide, a picker 43 wide and the main window
    // at 50, the wanted 52 is cut to 37. The inner max keeps the upper bound from dropping below 0
    // when the picker is wider than the screen, as std::clamp needs ordered bounds.
    int left = std::clamp(phone.Left() + 2, 0, std::max(0, rt.ScreenWidth() - Width()));
    int top = std::clamp(phone.Top() - 1, 0, std::max(0, rt.ScreenHeight() - Height()));
    Move(left, top);
    // The colours are read at load time, so a changed scheme shows the next time the picker is
    // loaded.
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
    // Must come before Hide: callers read Chosen as soon as Show returns, and -1 is what tells
    // them nothing was picked.
    list_ptr->SetListIndex(-1);
    Hide();
  };
  // The list of a large book goes back to the system with the picker, not
  // only once its controls are freed after the command.
  OnUnload = [list_ptr](int&) {
    // Counted before Clear, which would leave nothing to count.
    const bool large = list_ptr->ListCount() >= kLargeList;
    list_ptr->Clear();
    if (large) platform::ReleaseFreeMemory();
  };
}

// Loads first because list_ is null until Build has run. The two vectors run in parallel: item i
// carries item_data[i] wherever sorting puts it.
void NameListForm::Fill(std::vector<std::string> items, std::vector<long> item_data) {
  Load();
  list_->SetItems(std::move(items), std::move(item_data));
}

int NameListForm::Chosen() {
  if (!Loaded()) return -1;
  return list_->ListIndex();
}

long NameListForm::DataAt(int position) {
  if (!Loaded()) return -1;
  // A Chosen() of -1 may be passed straight in. The -1 returned is then turned down by
  // ReadListEntry as no entry record.
  if (position < 0 || position >= list_->ListCount()) return -1;
  return list_->ItemData(position);
}

std::string NameListForm::ItemAt(int position) {
  if (!Loaded() || position < 0 || position >= list_->ListCount()) return std::string();
  return list_->List(position);
}

int NameListForm::Count() {
  if (!Loaded()) return 0;
  return list_->ListCount();
}

void NameListForm::Choose(int position) {
  Load();
  list_->SetListIndex(position);
}

void NameListForm::Remove(int position) {
  if (!Loaded() || position < 0 || position >= list_->ListCount()) return;
  list_->RemoveItem(position);
  // Later items move up by one on removal, so a kept index could point at a different item.
  list_->SetListIndex(-1);
}

// The session hands back the same picker on repeated calls. ChooseEntry, ViewBook and BrowseStep
// depend on that to find the list and the choice that ShowNameList left.
NameListForm& NameList(common::Session& session) { return session.Get<NameListForm>(); }

std::string NoRecordsMessage() {
  return "There are no records in this file." + platform::CR + platform::CR +
         "Select <File> and <Add Name> from menu.";
}

// On false the picker has not been touched, so a caller that must not see an older list unloads it
// beforehand, as ShowNameList does. The book stays open either way.
bool FillNameList(common::Session& session, NameListForm& picker, int book, int skip) {
  bookdata::BookFile& file = session.book;
  if (file.OpenNumber() != book) file.Open(book);
  const int first = bookdata::FirstEntryRecord(book);
  // Drops the records before the first entry and the last skip records. With 12 records, a first
  // entry record of 3 and a skip of 1, n is 12 - 1 - 2 = 9, records 3 to 11. A file holding
  // nothing but its leading records comes to 0 and returns false.
  const std::int64_t n = static_cast<std::int64_t>(file.RecordCount(book)) - skip - (first - 1);
  if (n <= 0) return false;
  common::BusyPointer busy;
  std::vector<std::string> names;
  std::vector<long> positions;
  bookdata::ReadBookNames(file, first, n, names, positions);
  picker.Fill(std::move(names), std::move(positions));
  // Has to follow Fill, because loading the form runs Build, which sets the list's book back to 0.
  picker.SetListBook(book);
  // What sorting the list took goes back to the system.
  if (n >= kLargeList) platform::ReleaseFreeMemory();
  return true;
}

// After a pick or a cancel the book is left open for the caller to close; for an empty book it is
// closed here.
void ShowNameList(common::Session& session, int book, int skip, const std::string& title) {
  NameListForm& picker = NameList(session);
  // Drops the previous list. If the book turns out empty the picker stays unloaded, and Chosen
  // then gives -1 just as after a cancel.
  picker.Unload();
  if (!FillNameList(session, picker, book, skip)) {
    common::ShowMessage(NoRecordsMessage(), common::kMsgOk, "");
    session.book.Close();
    return;
  }
  picker.SetCaption(title);
  picker.Show(true);
  const int chosen = picker.Chosen();
  // A cancel leaves the browse position as it was. A pick stores it and brings the record into the
  // buffer for the caller.
  if (chosen >= 0) {
    picker.BrowsePosition() = chosen;
    LookUpEntry(session, book);
  }
}

bool ReadListEntry(common::Session& session, int book, int position) {
  const long record = NameList(session).DataAt(position);
  // Turns down both the -1 of a missing item and the records ahead of the first entry.
  if (record < bookdata::FirstEntryRecord(book)) return false;
  // ChooseEntry closes the book after a pick, so a later Prev or Next finds it closed and opens it
  // again here.
  if (session.book.OpenNumber() != book) session.book.Open(book);
  session.book.Read(record);
  return true;
}

bool LookUpEntry(common::Session& session, int book) {
  // Each item carries its own record's position, so that equal names each
  // lead to their own entry.
  return ReadListEntry(session, book, NameList(session).Chosen());
}

SpecialNumberInfo SpecialNumberOf(const bookdata::Record& rec) {
  SpecialNumberInfo info;
  const std::string special = rec.Raw(bookdata::kSpecial);
  // A field that is empty, blank or begins with a colon gives no special number. The defaults then
  // stand and the remarks are not searched.
  if (special.empty() || special[0] == ':' || special.find_first_not_of(' ') == std::string::npos) {
    return info;
  }
  info.active = true;
  info.text = platform::RTrim(special);
  const std::string remarks = rec.Raw(bookdata::kRemarks);
  const std::string key = "Tilde=";
  const std::size_t at = remarks.find(key);
  // Takes the single character after the first "Tilde=". In "VIP Tilde=3" the key is at 4, so
  // index 10 holds the 3; "Tilde=12" gives 1. A non-digit gives 0, and the size test covers a key
  // that ends the remarks.
  if (at != std::string::npos && at + key.size() < remarks.size()) {
    const char c = remarks[at + key.size()];
    info.tilde_pause = (c >= '0' && c <= '9') ? c - '0' : 0;
  }
  return info;
}

// Overwrites the three values together, so an entry without a special number also clears what the
// previous entry set.
void TakeSpecialNumber(common::Session& session) {
  const SpecialNumberInfo info = SpecialNumberOf(session.book.Buffer());
  common::CallState& state = session.call;
  state.SpecialNumberActive = info.active;
  state.SpecialNumberText = info.text;
  state.TildePause = info.tilde_pause;
}

bool& EntryShown(common::Session& session) { return session.Get<Browsing>().entry_shown; }

namespace {

// The entry in the record buffer becomes the current entry and shows in the
// main window.
void ShowAsCurrentEntry(common::Session& session) {
  const bookdata::Record& rec = session.book.Buffer();
  common::MainWindow& main = session.Main();
  const std::string number = rec.Get(bookdata::kNumber);
  main.NumberDisplay().SetText(number);
  main.NameDisplay().SetText(rec.Get(bookdata::kName));
  TakeSpecialNumber(session);
  session.entry.Set(rec);
  common::FocusNumberDisplay(session);
}

}  // namespace

void ChooseEntry(common::Session& session, int book) {
  common::ResetIdle();
  // Tested before the picker is touched, so the current entry stays in place while a call is
  // running.
  if (common::CallRunning(session)) {
    common::TimerRunningMessage(session);
    return;
  }
  ShowNameList(session, book, 0, book == 1 ? "Book1" : "Book2");
  // Also false for an empty book, whose picker was never loaded.
  if (NameList(session).Chosen() != -1) {
    // BrowseStep compares this with the list's book before it walks the list.
    session.entry.book = book;
    ShowAsCurrentEntry(session);
    EntryShown(session) = true;
    common::MainWindow& main = session.Main();
    main.PrevButton().SetVisible(true);
    main.NextButton().SetVisible(true);
    main.PadKey(common::kPadClear).SetVisible(true);
    main.PadKey(common::kPadDial).SetVisible(true);
  }
  // ShowNameList has already closed an empty book, hence the test.
  if (session.book.OpenNumber() != 0) session.book.Close();
}

void BrowseStep(common::Session& session, int step) {
  common::ResetIdle();
  common::MainWindow& main = session.Main();
  if (!EntryShown(session)) {
    main.PrevButton().SetVisible(false);
    main.NextButton().SetVisible(false);
    return;
  }
  NameListForm& picker = NameList(session);
  // Only a list of the current book is walked: after a pick from the other
  // book was cancelled the list there is not this book's.
  const int count = picker.ListBook() == session.entry.book ? picker.Count() : 0;
  // A reference into the picker, so the step is applied at once and must be taken back when it
  // leaves the list.
  int& position = picker.BrowsePosition();
  position += step;
  // With 5 names and position 4, Next gives 5, which is past 4, and the position returns to 4.
  // With a count of 0 one of the two tests stops the walk whatever the position is.
  if (position > count - 1) {
    forms::Runtime::Get().Beep();
    common::ShowMessage("End of List - Use <Prev>", common::kMsgOk, "");
    position -= step;
    common::FocusNumberDisplay(session);
    return;
  }
  if (position < 0) {
    forms::Runtime::Get().Beep();
    common::ShowMessage("Start of List - Use <Next>", common::kMsgOk, "");
    position -= step;
    common::FocusNumberDisplay(session);
    return;
  }
  // LookUpEntry reads the selected item, so the new position must be selected first.
  picker.Choose(position);
  if (LookUpEntry(session, session.entry.book)) ShowAsCurrentEntry(session);
}

}  // namespace books
