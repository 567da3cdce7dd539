#pragma once
// The name picker `NameList` (also used to pick job codes).
#include <string>
#include <vector>

#include "books/bookfile.h"
#include "forms/forms.h"

namespace books {

class NameListForm : public forms::Form {
 public:
  NameListForm();
  // A picker of its own (for example for job codes) under another form name.
  explicit NameListForm(const std::string& form_name);
  void Build() override;

  // Replaces the list at once with the items, sorted, each carrying its
  // data (for book names: the record's position in the book file).
  void Fill(std::vector<std::string> items, std::vector<long> item_data);
  // The chosen list position, -1 when nothing is chosen (also when the
  // picker is not loaded).
  int Chosen();
  // The data carried by the item at a list position, -1 when there is none.
  long DataAt(int position);
  int Count();

  // The book the list was filled from (0: none or not a book list).
  int ListBook() const { return list_book_; }
  void SetListBook(int book) { list_book_ = book; }
  // Browse position: the list position of the entry last looked up. It
  // outlives unloading, as Prev/Next rely on it.
  int& BrowsePosition() { return browse_position_; }

 private:
  int list_book_ = 0;
  int browse_position_ = 0;
};

// The picker that the Book1/Book2 commands and Prev/Next use.
NameListForm& NameList();

// Fills and shows the picker; afterwards NameList()("List1").ListIndex()
// is -1 when nothing was chosen, else the chosen entry is in the record
// buffer and its book is open.
void ShowNameList(int book, int skip, const std::string& title);

// Fills a picker with the names of a book's entries (less the last `skip`
// records), each carrying its record position, opening the book when it is
// not open. False when there are none.
bool FillNameList(NameListForm& picker, int book, int skip);

// Reads the entry of the picker's selected item into the record buffer,
// opening the book when it is not the open book. False when nothing is
// selected.
bool LookUpEntry(int book);
// Reads the entry of the picker's item at a list position into the record
// buffer (the view form's Prev and Next). False when there is none.
bool ReadListEntry(int book, int position);

// The message of an empty book.
std::string NoRecordsMessage();

// The special-number state an entry gives (see TakeSpecialNumber).
struct SpecialNumberInfo {
  bool active = false;
  std::string text;
  int tilde_pause = 0;
};
SpecialNumberInfo SpecialNumberOf(const Record& rec);

// Book1 / Book2 commands and Prev / Next.
void ChooseEntry(int book);
void BrowseStep(int step);
// Sets the special-number state from the entry in the record buffer.
void TakeSpecialNumber();
// Entry-shown flag.
bool& EntryShown();

// Resets the browsing state at start-up.
void ResetBrowsing();

}  // namespace books
