#pragma once
// The name picker `NameList` (also used to pick job codes).
#include <string>
#include <vector>

#include "forms/forms.h"

namespace books {

class NameListForm : public forms::Form {
 public:
  NameListForm();
  void Build() override;
};

// The picker that the Book1/Book2 commands and Prev/Next use.
NameListForm& NameList();

// Fills and shows the picker; afterwards NameList()("List1").ListIndex()
// is -1 when nothing was chosen, else the chosen entry is in the record
// buffer and its book is open.
void ShowNameList(int book, int skip, const std::string& title);

// Book1 / Book2 commands and Prev / Next.
void ChooseEntry(int book);
void BrowseStep(int step);
// Sets the special-number state from the entry in the record buffer.
void TakeSpecialNumber();
// Entry-shown flag.
bool& EntryShown();

}  // namespace books
