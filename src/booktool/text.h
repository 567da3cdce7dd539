#pragma once
// Text at the tool's edges: book fields are code-page 437 bytes, what the
// tool reads and writes is UTF-8 (or a character set a vCard names).
#include <string>

#include "bookdata/bookfile.h"

namespace booktool {

// UTF-8 of code-page text, each byte as the glyph the program shows for
// it (the program's own table).
std::string ToUtf8(const std::string& cp437);

// Code-page text of UTF-8 text. Characters the code page has a glyph for
// take that byte; others are transliterated (accented letters to their
// base letter, typographic quotes and dashes to plain ones, "EUR" for the
// euro sign, ...), and what has no stand-in becomes "?", counted in
// *unknown. Control characters (tabs, line breaks) become blanks, so that
// nothing a file holds can break a record's text. Bytes that are not
// UTF-8 are read as Windows-1252.
std::string ToCp437(const std::string& utf8, int* unknown = nullptr);

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(const std::string& bytes);

// The bytes of a character set (a vCard's CHARSET, as iconv names them:
// "ISO-8859-1", "windows-1252", "UTF-8", ...) as UTF-8. False when the
// character set is unknown or the bytes are not text in it.
bool CharsetToUtf8(const std::string& bytes, const std::string& charset, std::string* utf8);

// Code-page text folded for comparing without regard to case (the book
// model's rule).
using bookdata::FoldCase;

}  // namespace booktool
