// The view and edit form `ViewName`: one entry of a book at a time, paged in
// name order, changes written back to the entry's own record on request.
#include "books/viewname.h"

#include "books/bookfile.h"
#include "books/entryform.h"
#include "books/namelist.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "help/help.h"
#include "platform/text.h"

namespace books {

namespace {

class ViewNameForm : public forms::Form {
 public:
  ViewNameForm() : forms::Form("ViewName") {}
  void Build() override;

  // Shows the entry in the record buffer, read from the given position.
  void RecordToViewForm(std::int64_t position);
  std::int64_t Position() const { return position_; }

  int book_ = 0;
  bool return_address_changed_ = false;

 private:
  bool ValidateViewForm();
  bool SaveChangesPrompt();
  void ViewFormToRecord();
  void Step(int step);
  bool EnsureBookOpen();

  std::int64_t position_ = 0;  // where the shown entry lives in the file
  Record shown_;               // the shown entry as it was read
  bool changed_ = false;
  bool filling_ = false;
};

ViewNameForm& Instance() {
  static ViewNameForm form;
  return form;
}

void ViewNameForm::Build() {
  using forms::Kind;
  SetCaption("Address Book");
  SetBorderStyle(forms::kBorderFixed);
  Move(0, 0, kEntryClientWidth + 2, kEntryButtonRow + 3);
  BuildEntryFields(*this);
  struct ButtonDesign {
    const char* name;
    const char* caption;
  };
  const ButtonDesign designs[] = {{"DoneBut", "&Done"},
                                  {"PrevBut", "&Prev"},
                                  {"NextBut", "&Next"},
                                  {"EnvBut", "&Env"},
                                  {"HelpBut", "&Help"}};
  int column = 1;
  for (const ButtonDesign& d : designs) {
    Add(Kind::CommandButton, d.name, column, kEntryButtonRow, 10, 1, d.caption);
    column += 12;
  }
  forms::Control& done = *Find("DoneBut");
  done.SetCancel(true);
  LinkEnter(*Find("JobCodeOpt"), *Find("NextBut"));

  for (const EntryField& field : EntryFields()) {
    forms::Control* box = Find(field.control);
    const int width = field.field.width;
    box->OnChange = [this, box, width] {
      if (filling_) return;
      changed_ = true;
      common::CheckLength(box->Text(), width);
    };
  }
  for (const char* name : {"LogItOpt", "JobCodeOpt"}) {
    Find(name)->OnClick = [this] {
      if (!filling_) changed_ = true;
    };
  }

  OnLoad = [this] {
    common::ResetIdle();
    PlaceEntryForm(*this);
    ColourEntryForm(*this);
    changed_ = false;
    return_address_changed_ = false;
  };
  // Done, Escape and the window's close box all leave through here, so
  // that no change is lost without the question.
  OnUnload = [this](int& cancel) {
    if (book_ != 0) {
      if (changed_ && !ValidateViewForm()) {
        cancel = 1;
        return;
      }
      if (!SaveChangesPrompt()) {
        cancel = 1;
        return;
      }
      if (return_address_changed_) {
        const Settings& settings = GetSettings();
        Record rec = ReadSettingsRecord(1);
        rec.SetInt(kReturnAddressOffset,
                   static_cast<std::int16_t>(settings.return_book + 4 * settings.return_record));
        WriteSettingsRecord(1, rec);
        return_address_changed_ = false;
      }
      if (OpenBookNumber() != 0) CloseBook();
    }
    book_ = 0;
  };
  done.OnClick = [this] { Unload(); };
  Find("NextBut")->OnClick = [this] { Step(+1); };
  Find("PrevBut")->OnClick = [this] { Step(-1); };
  Find("EnvBut")->OnClick = [this] {
    if (changed_ && !ValidateViewForm()) return;
    if (!SaveChangesPrompt()) return;
    if (EnvelopePrinter()) {
      EnvelopePrinter()();
      EnsureBookOpen();
    } else {
      common::ShowMessage("Envelope printing is not available yet.", 0, "");
    }
  };
  Find("HelpBut")->OnClick = [this] {
    help::ShowHelp("Address Books", 1);
    (*this)("NameInTxt").SetFocus();
  };
}

void ViewNameForm::RecordToViewForm(std::int64_t position) {
  position_ = position;
  shown_ = RecordBuffer();
  // The program's own filling is no change and no typing to check.
  struct Filling {
    bool& mine;
    Filling(bool& f) : mine(f) { mine = common::FillingFlag() = true; }
    ~Filling() { mine = common::FillingFlag() = false; }
  } filling(filling_);
  TextsToForm(*this, TextsOfRecord(shown_));
  changed_ = false;
}

void ViewNameForm::ViewFormToRecord() {
  Record rec = RecordOfTexts(TextsOfForm(*this), shown_);
  // The record is written where it was read; its RecNum says so again.
  rec.SetInt(kRecNumOffset, RecNumFor(position_));
  RecordBuffer() = rec;
}

bool ViewNameForm::ValidateViewForm() {
  if ((*this)("NameInTxt").Text().empty()) {
    common::ShowMessage("No Name entered", 0, "");
    (*this)("NameInTxt").SetFocus();
    return false;
  }
  if ((*this)("NumberInTxt").Text().empty()) {
    common::ShowMessage("No Number entered", 0, "");
    (*this)("NumberInTxt").SetFocus();
    return false;
  }
  return true;
}

bool ViewNameForm::EnsureBookOpen() {
  if (book_ == 0) return false;
  if (OpenBookNumber() != book_) OpenBook(book_);
  return true;
}

// False when the user escaped the question: the change stays in the form,
// still to be saved, and the form stays on the entry.
bool ViewNameForm::SaveChangesPrompt() {
  if (!changed_) return true;
  const int answer = common::ShowMessage(
      "You made changes to this record." + platform::CR + "Do you wish to save them?", 4, "");
  if (answer == 2) return false;
  changed_ = false;
  if (answer != 6) return true;
  ViewFormToRecord();
  shown_ = RecordBuffer();
  if (EnsureBookOpen()) WriteRecord(position_);
  // The main window may show the entry that was just changed.
  common::Main().Clear();
  return true;
}

void ViewNameForm::Step(int step) {
  if (changed_ && !ValidateViewForm()) return;
  if (!SaveChangesPrompt()) return;
  NameListForm& picker = NameList();
  int& position = picker.BrowsePosition();
  if (step > 0 && position >= picker.Count() - 1) {
    common::ShowMessage("End of List - Use <Prev>", 0, "");
    return;
  }
  if (step < 0 && position <= 0) {
    common::ShowMessage("Start of List - Use <Next>", 0, "");
    return;
  }
  const long record = picker.DataAt(position + step);
  if (!EnsureBookOpen() || record < FirstEntryRecord(book_)) return;
  position += step;
  ReadRecord(record);
  RecordToViewForm(record);
  (*this)("NameInTxt").SetFocus();
}

}  // namespace

forms::Form& ViewName() { return Instance(); }

std::function<void()>& EnvelopePrinter() {
  static std::function<void()> printer;
  return printer;
}

void ReturnAddressChanged() { Instance().return_address_changed_ = true; }

int ViewedBook() { return Instance().Loaded() ? Instance().book_ : 0; }

std::int64_t ViewedRecord() { return ViewedBook() != 0 ? Instance().Position() : 0; }

void ViewBook(int book) {
  common::ResetIdle();
  if (book == 2 && common::FileExists(BookFileName(2)) == 0) {
    common::ShowMessage("No Book2 File exists." + platform::CR + platform::CR +
                            "You must create it first with <Add Name> on the <File> menu.",
                        0, "");
    return;
  }
  ShowNameList(book, 0, book == 1 ? "Book1" : "Book2");
  NameListForm& picker = NameList();
  const int chosen = picker.Chosen();
  if (chosen != -1) {
    ViewNameForm& form = Instance();
    form.Unload();
    form.Load();
    form.book_ = book;
    form.RecordToViewForm(picker.DataAt(chosen));
    form.Show(true);
  }
  if (OpenBookNumber() == book) CloseBook();
  picker.Unload();
}

}  // namespace books
