#pragma once
// UTF-8 text: decoding and encoding characters, the encoding a text file
// is read in, the columns a character takes on the terminal, and the
// encoding of the user's locale, which new text files follow.
//
// A text file is kept in the encoding it has: UTF-8 when its bytes are
// well-formed UTF-8 and hold at least one byte above 127, the code page
// when they hold such a byte and are not UTF-8. A file the program starts
// anew is written in UTF-8 when the user's locale is a UTF-8 one, in the
// code page otherwise; a file of ASCII alone, which reads the same in
// both, takes what a new file would, so that what is typed into it is
// written as the user's other programs expect.
#include <cstddef>
#include <string>

namespace platform {

enum class TextEncoding { CodePage, Utf8 };

// The character whose UTF-8 sequence starts at s[i]: its length in bytes,
// 0 when no well-formed sequence starts there (a stray or missing
// continuation byte, an overlong form, a surrogate, a code point past
// Unicode).
std::size_t DecodeUtf8(const std::string& s, std::size_t i, char32_t* cp);
// The same, never 0: a byte that starts no well-formed sequence counts as
// one character of its own, U+FFFD. So a text of any bytes splits into
// characters the same way every time.
std::size_t Utf8Step(const std::string& s, std::size_t i, char32_t* cp = nullptr);
// Where the character before offset i starts (i itself is at a character
// boundary, or the end).
std::size_t Utf8Back(const std::string& s, std::size_t i);
void AppendUtf8(std::string& out, char32_t cp);
std::string Utf8Of(char32_t cp);

// Whether the bytes are well-formed UTF-8 (an empty text is).
bool IsUtf8(const std::string& bytes);
// The encoding bytes are in: UTF-8 when they are well-formed UTF-8 with a
// byte above 127, else the code page (ASCII alone too).
TextEncoding EncodingOfText(const std::string& bytes);
// Whether the bytes hold one above 127.
bool HasHighBytes(const std::string& bytes);
// The encoding a text file's bytes are read and written in (see above):
// EncodingOfText, or for ASCII alone (an empty file too) `if_ascii`.
TextEncoding EncodingOfFile(const std::string& bytes, TextEncoding if_ascii);
TextEncoding EncodingOfFile(const std::string& bytes);  // if_ascii: NewFileEncoding()
// "UTF-8" or "CP437", as the program names the encodings to the user.
const char* EncodingName(TextEncoding encoding);

// The columns a character takes on the terminal, as the C library's
// wcwidth says in a UTF-8 locale: 1 for most, 2 for wide ones (CJK,
// emoji), 0 for those that combine with the character before (accents,
// joiners); -1 for control characters and others that cannot be shown.
int CharWidth(char32_t cp);
// Marks that a terminal draws in the cell of the character before them
// (the combining diacritical blocks); other characters of width 0
// (joiners, variation selectors) are not drawn at all.
bool IsCombiningMark(char32_t cp);

// Whether the user's locale (LC_ALL, else LC_CTYPE, else LANG, as
// setlocale reads them) has the UTF-8 character set; a locale that is not
// installed counts by its name ("de_DE.UTF-8" is UTF-8).
bool LocaleIsUtf8();
// The encoding of a text file the program starts anew.
TextEncoding NewFileEncoding();

}  // namespace platform
