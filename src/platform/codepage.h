#pragma once
// Code page 437: the program keeps all text as these bytes and turns them
// into Unicode only when drawing, and typed characters into bytes when read.
#include <cstdint>
#include <string>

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

}  // namespace platform
