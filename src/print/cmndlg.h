#pragma once
// The common window `frmCmnDlg` ("Common Dialog"): one window with a page
// for each of Open, Save As, Print, Find and Change. Each operation shows
// its page modally, centred two rows above the middle of the screen, and
// hands the results back; a result is cancelled when the user left with
// Cancel, Escape or the close box.
//
// The window is loaded for one use and released afterwards, unless it was
// prepared: from PrepareCommonDialog on (the editor's Load calls it) it
// stays loaded and is only hidden between uses, so that the file page
// keeps its directory and pattern and the Print page its Append/Replace
// choice.
//
// The directory the file page shows is the window's own: browsing never
// changes the program's working directory, where its data files live.
// Results therefore name the directory with the file.
#include <string>

#include "forms/forms.h"

namespace common {
class Session;
}

namespace print {

// Search flags, given to Find and Change and returned by them.
inline constexpr int kSearchMatchCase = 1;
inline constexpr int kSearchWholeWord = 2;
inline constexpr int kSearchUp = 4;         // Find: direction Up
inline constexpr int kSearchChangeAll = 4;  // Change: "Change All" was chosen
// Option masks, given to Find and Change.
inline constexpr int kHideMatchCase = 1;
inline constexpr int kHideWholeWord = 2;
inline constexpr int kHideDirection = 4;  // Find
inline constexpr int kHideChangeAll = 4;  // Change

// Loads the window and keeps it loaded for the rest of the run. False
// (after telling the user) when it could not be loaded.
bool PrepareCommonDialog(common::Session& session);
bool CommonDialogPrepared(common::Session& session);
// The window released after every use again, as before it was prepared;
// unloaded now.
void ReleaseCommonDialog(common::Session& session);

struct FileChoice {
  bool cancelled = true;
  std::string file_name;  // the name chosen, without a directory
  std::string directory;  // the window's directory when it was confirmed
  // directory and file name joined.
  std::string Path() const;
};

// Open: title "Open" when empty, pattern "*.*" when empty; a given
// directory is shown first. Typing a name that does not exist says "File
// not found" and keeps the window open.
FileChoice ShowOpen(common::Session& session, const std::string& file_name, const std::string& directory,
                    const std::string& pattern, const std::string& title);
// Save As: title "Save As" when empty; a name that does not exist is
// accepted. An empty name or "Untitled" shows the pattern instead.
FileChoice ShowSaveAs(common::Session& session, const std::string& file_name, const std::string& directory,
                      const std::string& pattern, const std::string& title);

struct PrintChoice {
  bool cancelled = true;
  int copies = 1;  // 1 to 99
};
// Print: proposes the number of copies (0 proposes 1). OK sets the printer
// destination (PrinterDestination(session)); a file that may not be printed to is
// refused with a message and the window stays open.
PrintChoice ShowPrint(common::Session& session, int copies);
// The copies box's text as a number of copies: 1 to 99, halves rounded to
// the even neighbour; 1 for text that is no number.
int CopiesFromText(const std::string& text);

struct SearchChoice {
  bool cancelled = true;
  std::string find_text;
  std::string change_text;  // Change only
  int flags = 0;            // kSearch... bits
};
// Find: the find box, "Match Case", "Whole Word" and the direction as the
// option mask leaves them; the button "Find Next". The texts are in the
// encoding given (that of the text to search).
SearchChoice ShowFind(common::Session& session, const std::string& text, int flags, int option_mask,
                      platform::TextEncoding encoding = platform::TextEncoding::CodePage);
// Change: both boxes, "Find and Verify" and "Change All" (unless hidden);
// kSearchChangeAll is set in the flags when "Change All" was chosen.
SearchChoice ShowChange(common::Session& session, const std::string& find_text,
                        const std::string& change_text, int flags, int option_mask,
                        platform::TextEncoding encoding = platform::TextEncoding::CodePage);

// The window itself, for tests and for callers that look at its pages.
forms::Form& CommonDialog(common::Session& session);

}  // namespace print
