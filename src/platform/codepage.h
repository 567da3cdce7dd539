#pragma once
// Code page 437: the address books, and the text files that are not UTF-8,
// keep text as these bytes; they become Unicode when drawn. Characters the
// code page lacks are written as the nearest text it has (transliterated).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Unicode code point of the glyph of a code-page byte; every byte has a
// glyph, control bytes included (1 is a smiling face, 13 a note, ...).
char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte for a code point, or 0 when the code page has no such glyph.
// Code points below 128 map to themselves.
std::uint8_t UnicodeToCp437(char32_t code_point);
// UTF-8 text of a code-page string, every byte drawn as its glyph.
std::string Cp437ToUtf8(const std::string& bytes);
// Code-page bytes of a UTF-8 string; characters without a byte become '?'.
std::string Utf8ToCp437(const std::string& utf8);

// The code-page text that stands in for a character the code page lacks:
// accented letters as their base letter, typographic quotes and dashes as
// plain ones, "EUR" for the euro sign, ...; empty when there is none.
std::string Transliteration(char32_t code_point);

// A character that a conversion to the code page could not keep, and the
// text written in its place ("?" when there is no stand-in).
struct Substitution {
  char32_t from = 0;
  std::string to;
  bool operator==(const Substitution&) const = default;
};

// What becomes of control characters (tabs, line breaks, ...) in a
// conversion: kept as they are (file text), or made blanks (record fields,
// which nothing may break).
enum class ControlCharacters { Keep, Blank };

// Code-page bytes of UTF-8 text: characters the code page has take their
// byte (with ControlCharacters::Keep not the pictures of the control bytes,
// which would turn into controls); others their transliteration, else "?". Invisible characters
// (byte order mark, zero-width joiners, soft hyphen) are left out. Bytes
// that are not UTF-8 are read as Windows-1252. Each character that was
// replaced is added once to *substitutions (in the order met); *unknown
// counts the characters that became "?".
std::string Utf8ToCodePage(const std::string& utf8, ControlCharacters controls,
                           std::vector<Substitution>* substitutions = nullptr, int* unknown = nullptr);
// UTF-8 of code-page text as a text file holds it: control bytes (line
// breaks, tabs, ...) stay themselves, the other bytes become the
// characters of their glyphs.
std::string CodePageToUtf8(const std::string& bytes);

}  // namespace platform
