#pragma once
// Deleting names from a book ("Name Delete Mode").
#include <cstdint>
#include <string>
#include <vector>

#include "bookdata/bookread.h"

namespace common {
class Session;
}

namespace books {

// The handler of Bk1DelMenu (book 1) and Bk2DelMenu (book 2): the user picks
// one name after another; when the picker is cancelled the book file is
// rebuilt without them in one step.
void DeleteNames(common::Session& session, int book);

// Writes the book without the deleted records (positions in the book of
// `count` records whose bytes are `image`) beside the old file and puts it
// in the old file's place in one step; forgets the envelope return address
// when it was in this book. The open book is closed. False, after telling
// the user, when the file could not be replaced (it is then unchanged).
bool CommitDeletions(common::Session& session, int book, const std::string& image, std::int64_t count,
                     const std::vector<std::int64_t>& deleted);

// The bytes of a book after deleting records (the book model's rule).
using bookdata::RebuildBook;

}  // namespace books
