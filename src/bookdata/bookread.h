#pragma once
// Reading many records of the open book at once.
#include <cstdint>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"

namespace bookdata {

// The 25-byte names of records first .. first + count - 1 of the open book,
// with each record's position.
void ReadBookNames(const BookFile& book, std::int64_t first, std::int64_t count,
                   std::vector<std::string>& names, std::vector<long>& positions);

// Records 1 .. count of the open book, count * 309 bytes (a record only
// partly present reads zero-padded).
std::string ReadBookImage(const BookFile& book, std::int64_t count);

}  // namespace bookdata
