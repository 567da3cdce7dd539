// Terminals that cannot draw the screen are refused before curses starts.
#define NCURSES_WIDECHAR 1
// Must come before curses.h: it stops that header from defining macros such as clear or move,
// which would rewrite same-named identifiers in the headers after it.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

#include <stdexcept>
#include <string>

#include "forms/curses_display.h"

namespace forms {

std::string PrintableTerminalType(const std::string& term_type) {
  static constexpr std::size_t kShown = 64;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < term_type.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(term_type[i]);
    // The quote and the backslash are escaped too, so the result can stand between quotes and an
    // escape differs from literal text; byte 0x1B becomes \x1B.
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (term_type.size() > kShown) out += "...";
  return out;
}

void CheckTerminalType(const char* term_type, int out_fd) {
  const std::string shown = "\"" + PrintableTerminalType(term_type) + "\"";
  int status = 0;
  // Given a status pointer, setupterm reports failure through its return value; with a null one it
  // would print a message and exit the process.
  if (setupterm(const_cast<char*>(term_type), out_fd, &status) != OK) {
    if (status == -1) {
      throw std::runtime_error(
          "No terminal descriptions (terminfo) were found, so Telvox cannot draw on the "
          "terminal " +
          shown + ".");
    }
    throw std::runtime_error("The terminal type " + shown +
                             " is not known, so Telvox cannot draw on this terminal.");
  }
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1) && *cup != '\0' &&
                           tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  // cup points into the entry freed here, so addressable is worked out first; freeing before the
  // throw covers the refusal as well.
  del_curterm(cur_term);
  if (!addressable) {
    throw std::runtime_error(
        "The terminal type " + shown +
        " cannot move the cursor, so Telvox cannot draw its windows on it; start Telvox in a "
        "full-screen terminal such as xterm, or set TERM to the type of this terminal.");
  }
}

}  // namespace forms
