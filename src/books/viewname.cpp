// The view and edit form `ViewName`: one entry of a book at a time, paged in
// name order, changes written back to the entry's own record on request.
#include "books/viewname.h"

#include "bookdata/bookfile.h"
#include "books/entryform.h"
#include "books/namelist.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "help/help.h"
#include "platform/text.h"

namespace books {

namespace {

// Shows one entry for editing and writes it back to the record it was read from. ViewBook loads
// the form, sets book_ and hands over the record buffer through RecordToViewForm. Paging, envelope
// printing and leaving then take the same route: a changed entry is validated, the user is asked
// about saving, and the action stops if either step fails. Paging walks the picker's list and
// shares its browse position, so that list must stay loaded while this form is open.
class ViewNameForm : public forms::Form {
 public:
  explicit ViewNameForm(common::Session& session) : forms::Form("ViewName"), session_(session) {}
  void Build() override;

  // Shows the entry in the record buffer, read from the given position.
  void RecordToViewForm(std::int64_t position);
  std::int64_t Position() const { return position_; }

  // 0 means the form holds no entry; unloading then asks and saves nothing.
  int book_ = 0;
  bool return_address_changed_ = false;
  // Prints an envelope for the entry shown (set by the envelope printing).
  std::function<void()> envelope_printer_;

 private:
  bool ValidateViewForm();
  bool SaveChangesPrompt();
  void ViewFormToRecord();
  void Step(int step);
  bool EnsureBookOpen();

  common::Session& session_;
  EntryControls fields_;
  std::int64_t position_ = 0;  // where the shown entry lives in the file
  // Also the base from which ViewFormToRecord builds the changed record.
  bookdata::Record shown_;     // the shown entry as it was read
  // Set by the user's edits. Cleared by loading, by filling the form, and by a Yes or No to the
  // save question.
  bool changed_ = false;
  // True while RecordToViewForm fills the controls, so that their handlers ignore the change.
  bool filling_ = false;
};

ViewNameForm& Instance(common::Session& session) { return session.Get<ViewNameForm>(); }

void ViewNameForm::Build() {
  using forms::Kind;
  SetCaption("Address Book");
  SetBorderStyle(forms::kBorderFixed);
  Move(0, 0, kEntryClientWidth + 2, kEntryButtonRow + 3);
  fields_ = BuildEntryFields(*this);
  struct ButtonDesign {
    const char* name;
    const char* caption;
  };
  const ButtonDesign designs[] = {{"DoneBut", "&Done"},
                                  {"PrevBut", "&Prev"},
                                  {"NextBut", "&Next"},
                                  {"EnvBut", "&Env"},
                                  {"HelpBut", "&Help"}};
  forms::Control* buttons[5] = {};
  int column = 1;
  for (int i = 0; i < 5; ++i) {
    // Buttons are 10 wide with 2 columns between them, starting at columns 1, 13, 25, 37 and 49.
    buttons[i] =
        &Add(Kind::CommandButton, designs[i].name, column, kEntryButtonRow, 10, 1, designs[i].caption);
    column += 12;
  }
  forms::Control& done = *buttons[0];
  forms::Control& prev = *buttons[1];
  forms::Control& next = *buttons[2];
  forms::Control& envelope = *buttons[3];
  forms::Control& help = *buttons[4];
  done.SetCancel(true);
  LinkEnter(*fields_.job_code, next);

  for (std::size_t i = 0; i < fields_.boxes.size(); ++i) {
    forms::Control* box = fields_.boxes[i];
    // Box i is paired with text field i, so the boxes and EntryTextFields must keep the same
    // order.
    const int width = bookdata::EntryTextFields()[i].field.width;
    // Box and width are captured by value because the handler runs long after the loop's variables
    // are gone.
    box->OnChange = [this, box, width] {
      if (filling_) return;
      changed_ = true;
      common::CheckLength(session_, box->Text(), width);
    };
  }
  for (forms::Control* check : {fields_.log_it, fields_.job_code}) {
    check->OnClick = [this] {
      if (!filling_) changed_ = true;
    };
  }

  OnLoad = [this] {
    common::ResetIdle();
    PlaceEntryForm(*this, session_.Main().Window());
    ColourEntryForm(*this, fields_);
    changed_ = false;
    return_address_changed_ = false;
  };
  // Done, Escape and the window's close box all leave through here, so
  // that no change is lost without the question.
  OnUnload = [this](int& cancel) {
    if (book_ != 0) {
      // An unchanged entry may be left even if its name or number is empty; the check applies to
      // edits.
      if (changed_ && !ValidateViewForm()) {
        cancel = 1;
        return;
      }
      if (!SaveChangesPrompt()) {
        cancel = 1;
        return;
      }
      if (return_address_changed_) {
        const bookdata::Settings& settings = session_.settings;
        // The settings record is read afresh and one value in it replaced, so its other contents
        // are written back as they were.
        bookdata::Record rec = session_.book.ReadSettingsRecord(1);
        // Packs book and record into one number. Book 2 with record 7 gives 2 + 4 * 7 = 30; as the
        // book is below 4, both parts can be told apart again.
        rec.SetInt(bookdata::kReturnAddressOffset,
                   static_cast<std::int16_t>(settings.return_book + 4 * settings.return_record));
        session_.book.WriteSettingsRecord(1, rec);
        return_address_changed_ = false;
      }
      if (session_.book.OpenNumber() != 0) session_.book.Close();
    }
    // From here ViewedBook reports 0, and a further unload skips the saving steps.
    book_ = 0;
  };
  done.OnClick = [this] { Unload(); };
  next.OnClick = [this] { Step(+1); };
  prev.OnClick = [this] { Step(-1); };
  envelope.OnClick = [this] {
    // Edits are settled first because the envelope is printed from the record buffer, not from the
    // controls.
    if (changed_ && !ValidateViewForm()) return;
    if (!SaveChangesPrompt()) return;
    if (envelope_printer_) {
      envelope_printer_();
      // Brings this form's book back if the printing left it closed or another one open.
      EnsureBookOpen();
    } else {
      common::ShowMessage("Envelope printing is not available yet.", common::kMsgOk, "");
    }
  };
  help.OnClick = [this] {
    help::ShowHelp(session_, "Address Books", 1);
    // The form may have been unloaded while help was showing.
    if (Loaded()) fields_.Name().SetFocus();
  };
}

// The caller must have read the record into the buffer first; position just says where it came
// from.
void ViewNameForm::RecordToViewForm(std::int64_t position) {
  position_ = position;
  shown_ = session_.book.Buffer();
  // The program's own filling is no change and no typing to check.
  struct Filling {
    bool& mine;
    bool& program;
    // Both flags end up false whatever they were before, so one filling must not run inside
    // another. The destructor resets them even if filling throws.
    Filling(bool& f, bool& p) : mine(f), program(p) { mine = program = true; }
    ~Filling() { mine = program = false; }
  } filling(filling_, session_.filling);
  TextsToForm(fields_, bookdata::TextsOfRecord(shown_));
  changed_ = false;
}

// Fills the record buffer and leaves the file alone; SaveChangesPrompt does the writing.
void ViewNameForm::ViewFormToRecord() {
  bookdata::Record rec = bookdata::RecordOfTexts(TextsOfForm(fields_), shown_);
  // The record is written where it was read; its RecNum says so again.
  rec.SetInt(bookdata::kRecNumOffset, bookdata::RecNumFor(position_));
  session_.book.Buffer() = rec;
}

// On failure the empty field gets the focus, and the caller gives up its action so that the user
// can complete it.
bool ViewNameForm::ValidateViewForm() {
  if (fields_.Name().Text().empty()) {
    common::ShowMessage("No Name entered", common::kMsgOk, "");
    fields_.Name().SetFocus();
    return false;
  }
  if (fields_.Number().Text().empty()) {
    common::ShowMessage("No Number entered", common::kMsgOk, "");
    fields_.Number().SetFocus();
    return false;
  }
  return true;
}

bool ViewNameForm::EnsureBookOpen() {
  if (book_ == 0) return false;
  if (session_.book.OpenNumber() != book_) session_.book.Open(book_);
  return true;
}

// False when the user escaped the question: the change stays in the form,
// still to be saved, and the form stays on the entry.
bool ViewNameForm::SaveChangesPrompt() {
  // True means the caller may go on, whether there was nothing to save, the user said No, or the
  // entry was saved.
  if (!changed_) return true;
  const int answer = common::ShowMessage(
      "You made changes to this record." + platform::CR + "Do you wish to save them?", common::kMsgNoYes, "");
  if (answer == common::kAnswerCancel) return false;
  changed_ = false;
  if (answer != common::kAnswerYes) return true;
  ViewFormToRecord();
  // A later edit of the same entry then starts from what was saved, not from the older reading.
  shown_ = session_.book.Buffer();
  if (EnsureBookOpen()) session_.book.Write(position_);
  // The main window may show the entry that was just changed.
  session_.Main().Clear();
  return true;
}

// The list is not refilled after a save, so an entry whose name was changed keeps its old place
// while paging. Its record position stays right because it is rewritten in place.
void ViewNameForm::Step(int step) {
  if (changed_ && !ValidateViewForm()) return;
  if (!SaveChangesPrompt()) return;
  NameListForm& picker = NameList(session_);
  int& position = picker.BrowsePosition();
  // Tested before moving, so the shared position needs no undoing. With 5 names, position 4 is the
  // last from which Next is refused.
  if (step > 0 && position >= picker.Count() - 1) {
    common::ShowMessage("End of List - Use <Prev>", common::kMsgOk, "");
    return;
  }
  if (step < 0 && position <= 0) {
    common::ShowMessage("Start of List - Use <Next>", common::kMsgOk, "");
    return;
  }
  const long record = picker.DataAt(position + step);
  if (!EnsureBookOpen() || record < bookdata::FirstEntryRecord(book_)) return;
  // Moved once the target is known to be an entry record and the book is open, so a refused step
  // leaves position and form in agreement.
  position += step;
  session_.book.Read(record);
  RecordToViewForm(record);
  fields_.Name().SetFocus();
}

}  // namespace

forms::Form& ViewName(common::Session& session) { return Instance(session); }

// Returned by reference so that the envelope printing can install its function by assignment.
std::function<void()>& EnvelopePrinter(common::Session& session) {
  return Instance(session).envelope_printer_;
}

// Loading the form clears this flag, so it counts when set while the form is open.
void ReturnAddressChanged(common::Session& session) { Instance(session).return_address_changed_ = true; }

int ViewedBook(common::Session& session) {
  ViewNameForm& form = Instance(session);
  return form.Loaded() ? form.book_ : 0;
}

std::int64_t ViewedRecord(common::Session& session) {
  return ViewedBook(session) != 0 ? Instance(session).Position() : 0;
}

// Picking a name leaves its record in the buffer and its list position as the browse position; the
// form starts from both.
void ViewBook(common::Session& session, int book) {
  common::ResetIdle();
  if (book == 2 && common::FileExists(bookdata::BookFileName(2)) == 0) {
    common::ShowMessage("No Book2 File exists." + platform::CR + platform::CR +
                            "You must create it first with <Add Name> on the <File> menu.",
                        common::kMsgOk, "");
    return;
  }
  ShowNameList(session, book, 0, book == 1 ? "Book1" : "Book2");
  NameListForm& picker = NameList(session);
  const int chosen = picker.Chosen();
  if (chosen != -1) {
    ViewNameForm& form = Instance(session);
    // The order matters: unloading sets book_ to 0, so the book is set afterwards, and the
    // controls must be loaded before RecordToViewForm fills them.
    form.Unload();
    form.Load();
    form.book_ = book;
    form.RecordToViewForm(picker.DataAt(chosen));
    form.Show(true);
  }
  // Leaving the view form closes the book already; this covers a cancelled pick.
  if (session.book.OpenNumber() == book) session.book.Close();
  // Done last, since Prev and Next in the form read the picker's list until Show returns.
  picker.Unload();
}

}  // namespace books
