// Terminals the real terminal refuses before curses starts, and how the
// refusal names them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "forms/curses_display.h"
#include "forms/curses_terminal.h"
#include "support/pty_screen.h"

namespace {

// Returns the text of the refusal, or "(not refused)" when nothing is thrown, so an accepted type
// fails the caller's comparison. `drawn` is written only on refusal, and an exception that is not
// a runtime_error escapes to the test.
std::string Refusal(const char* term_type, std::string* drawn = nullptr) {
  testsupport::PtyScreen pty;
  try {
    forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), term_type);
  } catch (const std::runtime_error& e) {
    if (drawn) *drawn = pty.Drawn();
    return e.what();
  }
  return "(not refused)";
}

TEST(TerminalType, WithoutCursorAddressingIsRefusedBeforeDrawing) {
  // Starts non-empty so that the check for "" below can pass only if Refusal overwrote it.
  std::string drawn = "?";
  EXPECT_EQ(
      Refusal("dumb", &drawn),
      "The terminal type \"dumb\" cannot move the cursor, so Telvox cannot draw its windows on it; start "
      "Telvox in a full-screen terminal such as xterm, or set TERM to the type of this terminal.");
  EXPECT_EQ(drawn, "") << "something reached the terminal";
}

TEST(TerminalType, UnknownTypeIsRefused) {
  EXPECT_EQ(Refusal("no-such-terminal"),
            "The terminal type \"no-such-terminal\" is not known, so Telvox cannot draw on this terminal.");
}

// A TERM holding escape sequences must not reach the user's terminal as
// them through the message.
TEST(TerminalType, ControlBytesAreShownEscaped) {
  // The quote and backslash are printable but still expected as \x22 and \x5C; the last two bytes,
  // one UTF-8 character, are escaped separately.
  const std::string message = Refusal("x\x1b]0;owned\x07\x1b[2J\"\\\xc3\xa9");
  EXPECT_EQ(message,
            "The terminal type \"x\\x1B]0;owned\\x07\\x1B[2J\\x22\\x5C\\xC3\\xA9\" is not known, so Telvox "
            "cannot draw on this terminal.");
  // Where char is signed, bytes from 0x80 up are negative and fail the lower bound. The cast
  // prints a number, not the raw byte.
  for (const char c : message) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
}

TEST(TerminalType, LongTypeIsCut) {
  const std::string name(500, 'x');
  // 500 characters become the first 64 plus three dots, 67 in all.
  EXPECT_EQ(forms::PrintableTerminalType(name), std::string(64, 'x') + "...");
}

}  // namespace
