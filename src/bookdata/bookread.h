#pragma once
// Reading many records of the open book at once, and a book rewritten
// without some of its records.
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

// The bytes of a book after deleting the records at the given positions
// (1-based, any order) from an image of `count` records: the other records
// keep their order; every record behind a deleted one takes its new
// position as RecNum, and keeps the rest (its identity too); the records
// before the first deleted one are left byte for byte as they were.
std::string RebuildBook(const std::string& image, std::int64_t count,
                        const std::vector<std::int64_t>& deleted);

}  // namespace bookdata
