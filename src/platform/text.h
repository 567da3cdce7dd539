#pragma once
// Small text rules every layer shares: line breaks, whole numbers as text,
// the numeric value at the start of a text, and rounding halves to even.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline const std::string CR = "\r";
inline const std::string CRLF = "\r\n";

// A whole number as text: a leading blank when not negative, else "-".
std::string NumberText(long value);

// A whole number plus a half-step (value2 / 2) rounded to the nearest
// whole number, a half going to the even neighbour (5 gives 2, 7 gives 4).
int RoundHalves(int value2);

// The lines of a text split at CR LF, LF or CR (a last line without a
// line end counts; an empty text has none). The program's one splitter.
std::vector<std::string> SplitLines(const std::string& text);

// Whether two texts are the same when the ASCII letters are compared
// without regard to case; every other byte as it is. The program's one
// case-blind compare (file names, patterns, keywords).
bool EqualNoCase(std::string_view a, std::string_view b);

// The numeric value at the start of a text: leading blanks skipped, an
// optional sign, digits with at most one decimal point; 0 when there are
// no digits ("-10" gives -10, "2.12" gives 2.12, "" gives 0).
double Val(const std::string& text);

}  // namespace platform
