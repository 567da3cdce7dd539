// The add-name form `NameIn`: contacts typed one after another, each
// stored as a new entry at the end of the book.
#include "books/namein.h"

#include "books/bookfile.h"
#include "books/entryform.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "help/help.h"
#include "platform/files.h"
#include "platform/text.h"

namespace books {

namespace {

class NameInForm : public forms::Form {
 public:
  NameInForm() : forms::Form("NameIn") {}
  void Build() override;

  int book_ = 0;
  std::int64_t next_record_ = 0;

 private:
  bool Valid();
  void FormToRecord();
  // Writes the entry; false (the user told why) when the book refused it.
  bool Store();
  void Finish();
};

NameInForm& Instance() {
  static NameInForm form;
  return form;
}

void NameInForm::Build() {
  using forms::Kind;
  SetCaption("Input Data");
  SetBorderStyle(forms::kBorderFixed);
  Move(0, 0, kEntryClientWidth + 2, kEntryButtonRow + 3);
  BuildEntryFields(*this);
  forms::Control& done = Add(Kind::CommandButton, "OkBut", 1, kEntryButtonRow, 10, 1, "&Done");
  forms::Control& more = Add(Kind::CommandButton, "MoreBut", 13, kEntryButtonRow, 10, 1, "&More");
  forms::Control& cancel = Add(Kind::CommandButton, "CancelBut", 25, kEntryButtonRow, 10, 1, "&Cancel");
  cancel.SetCancel(true);
  forms::Control& help = Add(Kind::CommandButton, "HelpBut", 37, kEntryButtonRow, 10, 1, "&Help");
  LinkEnter(*Find("JobCodeOpt"), more);

  for (const EntryField& field : EntryFields()) {
    forms::Control* box = Find(field.control);
    const int width = field.field.width;
    box->OnChange = [box, width] { common::CheckLength(box->Text(), width); };
  }

  OnLoad = [this] {
    common::ResetIdle();
    PlaceEntryForm(*this);
    ColourEntryForm(*this);
  };
  OnUnload = [this](int&) {
    // However the form closes, the book it adds to is closed with it.
    if (book_ != 0 && OpenBookNumber() == book_) CloseBook();
    book_ = 0;
  };
  more.OnClick = [this] {
    if (!Valid()) return;
    (*this)("NameInTxt").SetFocus();
    if (!Store()) return;
    TextsToForm(*this, EntryTexts{});
    ++next_record_;
  };
  done.OnClick = [this] {
    if (!Valid()) return;
    if (!Store()) return;
    Finish();
  };
  cancel.OnClick = [this] {
    (*this)("NameInTxt").SetText("");
    (*this)("NumberInTxt").SetText("");
    Finish();
  };
  help.OnClick = [this] {
    help::ShowHelp("Add Name", 1);
    (*this)("NameInTxt").SetFocus();
  };
}

bool NameInForm::Valid() {
  if (!(*this)("NameInTxt").Text().empty()) return true;
  common::ShowMessage("No Name entered", 0, "");
  (*this)("NameInTxt").SetFocus();
  return false;
}

// The form into the record buffer. A new entry starts from a blank record,
// so nothing of an earlier record (OldState, the spares) comes along.
void NameInForm::FormToRecord() {
  Record rec = RecordOfTexts(TextsOfForm(*this), Record());
  rec.SetInt(kRecNumOffset, RecNumFor(next_record_));
  RecordBuffer() = rec;
}

bool NameInForm::Store() {
  FormToRecord();
  try {
    if (OpenBookNumber() != book_) OpenBook(book_);
    WriteRecord(next_record_);
  } catch (const platform::FileError& e) {
    // A book that may not be written (read-only, a full disk) keeps what
    // it had, and the form keeps what was typed.
    common::ShowMessage("The name could not be added to " + BookFileName(book_) + "." + platform::CR +
                            e.what() + platform::CR + platform::CR + "It is still in the form.",
                        0, "");
    (*this)("NameInTxt").SetFocus();
    return false;
  }
  return true;
}

void NameInForm::Finish() {
  if (OpenBookNumber() == book_) CloseBook();
  book_ = 0;
  Unload();
}

}  // namespace

forms::Form& NameIn() { return Instance(); }

std::int64_t NewEntryPosition(int book, std::int64_t proposed) {
  const std::int64_t count = RecordCount(book);
  std::int64_t position = std::max<std::int64_t>(proposed, FirstEntryRecord(book));
  if (position <= count && !IsVacantRecord(ReadRecordCopy(position))) position = count + 1;
  return std::max<std::int64_t>(position, FirstEntryRecord(book));
}

void AddName(int book) {
  common::ResetIdle();
  NameInForm& form = Instance();
  form.Unload();
  std::int64_t next = 0;
  try {
    OpenBook(book);
    next = NewEntryPosition(book, NextRecordNumber(book));
  } catch (const platform::FileError& e) {
    if (OpenBookNumber() == book) CloseBook();
    common::ShowMessage(std::string(e.what()) + platform::CR + platform::CR + "No name can be added now.", 0, "");
    return;
  }
  form.Load();
  form.book_ = book;
  form.next_record_ = next;
  form.Show(true);
  if (OpenBookNumber() == book) CloseBook();
}

}  // namespace books
