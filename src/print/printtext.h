#pragma once
// Printing a text with a title, word wrap, a left margin and numbered
// pages (`PrintText`), under the page format the user confirms in the
// form `Prntfmt` ("Page Format").
//
// The page format lives in memory for the run: 72 characters per line,
// 60 lines per page and a margin of 5 until someone sets it. The editor
// reads it from its settings file when its window loads (SetPageFormat)
// and saves it with its settings (GetPageFormat); PrintText changes it to
// what the user confirms.
#include <string>

#include "forms/forms.h"

namespace common {
class Session;
}

namespace print {

struct PageFormat {
  int chars_per_line = 72;
  int lines_per_page = 60;
  int margin = 5;
  bool operator==(const PageFormat&) const = default;
};

// Largest values the page format takes.
inline constexpr int kMaxCharsPerLine = 500;
inline constexpr int kMaxLinesPerPage = 500;
inline constexpr int kMaxMargin = 500;

// The page format of the run (72, 60 and 5 until one is set).
const PageFormat& GetPageFormat(common::Session& session);
// Takes the values; values that cannot make a page (see PageFormatProblem)
// leave the page format as it was and give false.
bool SetPageFormat(common::Session& session, const PageFormat& format);

// Why the values cannot make a page: empty when they can, else a sentence
// for the user. Characters per line 1 to 500; lines per page 1 to 500, and
// more than the 4 lines of the title block when there is a title; margin 0
// to 500.
std::string PageFormatProblem(const PageFormat& format, bool has_title);

// The bytes PrintText sends for the text: each copy numbered from page 1,
// its last page filled so that its foot stands where the others do, and a
// form feed after each copy. Lines end at CR LF, a lone LF or a lone CR;
// a line longer than the page is broken at its last blank within the line
// width (the blank stays at the end), and a word longer than the line at
// the width. A tab stands for blanks up to the next multiple of eight
// columns of its line. A form feed ends the page (filled, with its foot)
// and what follows starts the next, unless the page has no text line yet
// or only form feeds follow; a line end right after it goes with it.
// Other control bytes in the text are printed as blanks. A UTF-8 text
// counts characters (and stays UTF-8); a code-page one bytes.
std::string TextPrintout(const std::string& title, const std::string& text, const PageFormat& format,
                         int copies, platform::TextEncoding encoding = platform::TextEncoding::CodePage);

// The help viewer's and the editor's printing: shows `Prntfmt` with the
// title and the page format, then the Print window, then prints the text
// of the box. The focus goes back to the text box afterwards.
void PrintText(common::Session& session, const std::string& title, forms::Control& text_box);

// The page-format form (for tests).
forms::Form& PrntfmtForm(common::Session& session);

}  // namespace print
