#pragma once
// The real terminal on ncursesw, on any pair of terminal descriptors.
#include <memory>

#include "forms/terminal.h"

namespace forms {

// The smallest terminal the program's windows fit on; a smaller one shows
// kTerminalTooSmallNotice instead.
inline constexpr int kMinTerminalWidth = 80;
inline constexpr int kMinTerminalHeight = 24;
inline constexpr const char* kTerminalTooSmallNotice =
    "Telvox needs a terminal of at least 80 by 24 characters. Please enlarge this window.";

// The curses terminal reading in_fd and drawing on out_fd (both must be
// terminals, usually the same one). term_type names the terminfo entry;
// nullptr takes $TERM. Only one curses terminal can be open at a time.
// in_fd is read without blocking while the terminal is open (and given
// back as it was). Throws std::runtime_error, with a sentence for the
// user, when there is no terminal to draw on or one that cannot draw the
// screen (a type unknown to terminfo, or without cursor addressing); such
// a terminal is refused before curses starts.
std::unique_ptr<Terminal> MakeCursesTerminalOn(int in_fd, int out_fd, const char* term_type);

}  // namespace forms
