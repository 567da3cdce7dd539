#pragma once
// Printing a whole address book, sorted by name, five entries to a page.
#include <string>
#include <vector>

#include "bookdata/bookfile.h"

namespace common {
class Session;
}

namespace books {

// The handler of PrntAddrBk1Menu (book 1) and PrntAddrBk2Menu (book 2).
void PrintBook(common::Session& session, int book);

// The printed book: the entries in the order given (the picker's sorted
// order), each as its block of labelled fields, five to a page under the
// title "Address Book 1" or "Address Book 2"; a closing separator, and to a
// printer a last new page. Control bytes of the fields print as blanks.
std::string BookPrintout(int book, const std::vector<bookdata::Record>& entries, bool to_printer);

}  // namespace books
