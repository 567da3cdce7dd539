#pragma once
// The name picker `NameList` (also used to pick job codes).
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "forms/forms.h"

namespace common {
class Session;
}

namespace books {

class NameListForm : public forms::Form {
 public:
  explicit NameListForm(common::Session& session);
  // A picker of its own (for example for job codes) under another form name.
  NameListForm(common::Session& session, const std::string& form_name);
  void Build() override;

  // Replaces the list at once with the items, sorted, each carrying its
  // data (for book names: the record's position in the book file).
  void Fill(std::vector<std::string> items, std::vector<long> item_data);
  // The chosen list position, -1 when nothing is chosen (also when the
  // picker is not loaded).
  int Chosen();
  // The data carried by the item at a list position, -1 when there is none.
  long DataAt(int position);
  // The text of the item at a list position, empty when there is none.
  std::string ItemAt(int position);
  int Count();
  // Chooses the item at a list position (-1: none).
  void Choose(int position);
  // Takes the item at a list position out of the list; nothing is chosen
  // afterwards.
  void Remove(int position);

  // The book the list was filled from (0: none or not a book list).
  int ListBook() const { return list_book_; }
  void SetListBook(int book) { list_book_ = book; }
  // Browse position: the list position of the entry last looked up. It
  // outlives unloading, as Prev/Next rely on it.
  int& BrowsePosition() { return browse_position_; }

 protected:
  common::Session& session_;

 private:
  int list_book_ = 0;
  int browse_position_ = 0;
  forms::Control* list_ = nullptr;  // `List1`
};

// The picker that the Book1/Book2 commands and Prev/Next use.
NameListForm& NameList(common::Session& session);

// Fills and shows the picker; afterwards NameList(session).Chosen() is -1
// when nothing was chosen, else the chosen entry is in the record buffer
// and its book is open.
void ShowNameList(common::Session& session, int book, int skip, const std::string& title);

// Fills a picker with the names of a book's entries (less the last `skip`
// records), each carrying its record position, opening the book when it is
// not open. False when there are none.
bool FillNameList(common::Session& session, NameListForm& picker, int book, int skip);

// Reads the entry of the picker's selected item into the record buffer,
// opening the book when it is not the open book. False when nothing is
// selected.
bool LookUpEntry(common::Session& session, int book);
// Reads the entry of the picker's item at a list position into the record
// buffer (the view form's Prev and Next). False when there is none.
bool ReadListEntry(common::Session& session, int book, int position);

// The message of an empty book.
std::string NoRecordsMessage();

// The special-number state an entry gives (see TakeSpecialNumber).
struct SpecialNumberInfo {
  bool active = false;
  std::string text;
  int tilde_pause = 0;
};
SpecialNumberInfo SpecialNumberOf(const bookdata::Record& rec);

// Book1 / Book2 commands and Prev / Next.
void ChooseEntry(common::Session& session, int book);
void BrowseStep(common::Session& session, int step);
// Sets the special-number state from the entry in the record buffer.
void TakeSpecialNumber(common::Session& session);
// Entry-shown flag: an entry of a book is shown in the main window.
bool& EntryShown(common::Session& session);

}  // namespace books
