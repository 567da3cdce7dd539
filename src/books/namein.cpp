// The add-name form `NameIn`: contacts typed one after another, each
// stored as a new entry at the end of the book.
#include "books/namein.h"

#include "bookdata/bookfile.h"
#include "bookdata/bookread.h"
#include "bookdata/identity.h"
#include "books/entryform.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "help/help.h"
#include "platform/files.h"
#include "platform/text.h"

namespace books {

namespace {

class NameInForm : public forms::Form {
 public:
  explicit NameInForm(common::Session& session) : forms::Form("NameIn"), session_(session) {}
  void Build() override;

  int book_ = 0;
  std::int64_t next_record_ = 0;

 private:
  bool Valid();
  void FormToRecord();
  // Writes the entry; false (the user told why) when the book refused it.
  bool Store();
  void Finish();

  common::Session& session_;
  EntryControls fields_;
};

NameInForm& Instance(common::Session& session) { return session.Get<NameInForm>(); }

void NameInForm::Build() {
  using forms::Kind;
  SetCaption("Input Data");
  SetBorderStyle(forms::kBorderFixed);
  Move(0, 0, kEntryClientWidth + 2, kEntryButtonRow + 3);
  fields_ = BuildEntryFields(*this);
  forms::Control& done = Add(Kind::CommandButton, "OkBut", 1, kEntryButtonRow, 10, 1, "&Done");
  forms::Control& more = Add(Kind::CommandButton, "MoreBut", 13, kEntryButtonRow, 10, 1, "&More");
  forms::Control& cancel = Add(Kind::CommandButton, "CancelBut", 25, kEntryButtonRow, 10, 1, "&Cancel");
  cancel.SetCancel(true);
  forms::Control& help = Add(Kind::CommandButton, "HelpBut", 37, kEntryButtonRow, 10, 1, "&Help");
  LinkEnter(*fields_.job_code, more);

  for (std::size_t i = 0; i < fields_.boxes.size(); ++i) {
    forms::Control* box = fields_.boxes[i];
    const int width = bookdata::EntryTextFields()[i].field.width;
    box->OnChange = [this, box, width] { common::CheckLength(session_, box->Text(), width); };
  }

  OnLoad = [this] {
    common::ResetIdle();
    PlaceEntryForm(*this, session_.Main().Window());
    ColourEntryForm(*this, fields_);
  };
  OnUnload = [this](int&) {
    // However the form closes, the book it adds to is closed with it.
    if (book_ != 0 && session_.book.OpenNumber() == book_) session_.book.Close();
    book_ = 0;
  };
  more.OnClick = [this] {
    if (!Valid()) return;
    fields_.Name().SetFocus();
    if (!Store()) return;
    TextsToForm(fields_, bookdata::EntryTexts{});
    ++next_record_;
  };
  done.OnClick = [this] {
    if (!Valid()) return;
    if (!Store()) return;
    Finish();
  };
  cancel.OnClick = [this] {
    fields_.Name().SetText("");
    fields_.Number().SetText("");
    Finish();
  };
  help.OnClick = [this] {
    help::ShowHelp(session_, "Add Name", 1);
    if (Loaded()) fields_.Name().SetFocus();
  };
}

bool NameInForm::Valid() {
  if (!fields_.Name().Text().empty()) return true;
  common::ShowMessage("No Name entered", common::kMsgOk, "");
  fields_.Name().SetFocus();
  return false;
}

// The form into the record buffer. A new entry starts from a blank record,
// so nothing of an earlier record (OldState, the spares) comes along; its
// identity is given when it is stored.
void NameInForm::FormToRecord() {
  bookdata::Record rec = bookdata::RecordOfTexts(TextsOfForm(fields_), bookdata::Record());
  rec.SetInt(bookdata::kRecNumOffset, bookdata::RecNumFor(next_record_));
  session_.book.Buffer() = rec;
}

bool NameInForm::Store() {
  FormToRecord();
  bookdata::BookFile& file = session_.book;
  // The identity is recorded before the entry is written, so that no
  // entry carries a serial its UID is not known for.
  std::string no_identity;
  const std::string identities = platform::ResolveName(bookdata::IdentityFileName(book_));
  try {
    if (file.OpenNumber() != book_) file.Open(book_);
    // The book as it is, the names this form added included.
    const std::int64_t records = std::max<std::int64_t>(file.RecordCount(book_), next_record_ - 1);
    bookdata::GiveNewEntryIdentity(identities, bookdata::ReadBookImage(file, records), book_, file.Buffer());
  } catch (const platform::FileError& e) {
    no_identity = e.what();
  }
  try {
    if (file.OpenNumber() != book_) file.Open(book_);
    file.Write(next_record_);
  } catch (const platform::FileError& e) {
    // A book that may not be written (read-only, a full disk) keeps what
    // it had, and the form keeps what was typed.
    common::ShowMessage("The name could not be added to " + bookdata::BookFileName(book_) + "." +
                            platform::CR + e.what() + platform::CR + platform::CR +
                            "It is still in the form.",
                        common::kMsgOk, "");
    fields_.Name().SetFocus();
    return false;
  }
  if (!no_identity.empty()) {
    // The entry is stored all the same; telvox-books gives it an identity
    // when it next writes the book.
    common::ShowMessage("The name was added, but its identity could not be kept in " + identities + "." +
                            platform::CR + no_identity,
                        common::kMsgOk, "");
  }
  return true;
}

void NameInForm::Finish() {
  if (session_.book.OpenNumber() == book_) session_.book.Close();
  book_ = 0;
  Unload();
}

}  // namespace

forms::Form& NameIn(common::Session& session) { return Instance(session); }

std::int64_t NewEntryPosition(const bookdata::BookFile& file, int book, std::int64_t proposed) {
  const std::int64_t count = file.RecordCount(book);
  std::int64_t position = std::max<std::int64_t>(proposed, bookdata::FirstEntryRecord(book));
  if (position <= count && !bookdata::IsVacantRecord(file.ReadCopy(position))) position = count + 1;
  return std::max<std::int64_t>(position, bookdata::FirstEntryRecord(book));
}

void AddName(common::Session& session, int book) {
  common::ResetIdle();
  NameInForm& form = Instance(session);
  bookdata::BookFile& file = session.book;
  form.Unload();
  std::int64_t next = 0;
  try {
    file.Open(book);
    next = NewEntryPosition(file, book, file.NextRecordNumber(book));
  } catch (const platform::FileError& e) {
    if (file.OpenNumber() == book) file.Close();
    common::ShowMessage(std::string(e.what()) + platform::CR + platform::CR + "No name can be added now.",
                        common::kMsgOk, "");
    return;
  }
  form.Load();
  form.book_ = book;
  form.next_record_ = next;
  form.Show(true);
  if (file.OpenNumber() == book) file.Close();
}

}  // namespace books
