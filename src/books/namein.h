#pragma once
// The add-name form `NameIn`.
#include <cstdint>

#include "bookdata/bookfile.h"
#include "forms/forms.h"

namespace common {
class Session;
}

namespace books {

// The handler of Bk1AddMenu (book 1) and Bk2AddMenu (book 2): the user types
// one contact after another into the book.
void AddName(common::Session& session, int book);

// The form itself (loaded only while AddName runs).
forms::Form& NameIn(common::Session& session);

// Where a new entry of the open book goes, given the record number the book
// proposes: never onto a settings record, and onto the last record only
// when that record holds no entry.
std::int64_t NewEntryPosition(const bookdata::BookFile& file, int book, std::int64_t proposed);

}  // namespace books
