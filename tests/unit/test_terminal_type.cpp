// Terminals the real terminal refuses before curses starts, and how the
// refusal names them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "forms/curses_display.h"
#include "forms/curses_terminal.h"

namespace {

// A pseudo-terminal whose master side reads what was drawn, if anything.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("no pty slave");
  }
  ~Pty() {
    close(slave_);
    close(master_);
  }
  int Slave() const { return slave_; }
  std::string Drawn() const {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }

 private:
  int master_ = -1, slave_ = -1;
};

std::string Refusal(const char* term_type, std::string* drawn = nullptr) {
  Pty pty;
  try {
    forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), term_type);
  } catch (const std::runtime_error& e) {
    if (drawn) *drawn = pty.Drawn();
    return e.what();
  }
  return "(not refused)";
}

TEST(TerminalType, WithoutCursorAddressingIsRefusedBeforeDrawing) {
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
  const std::string message = Refusal("x\x1b]0;owned\x07\x1b[2J\"\\\xc3\xa9");
  EXPECT_EQ(message,
            "The terminal type \"x\\x1B]0;owned\\x07\\x1B[2J\\x22\\x5C\\xC3\\xA9\" is not known, so Telvox "
            "cannot draw on this terminal.");
  for (const char c : message) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
}

TEST(TerminalType, LongTypeIsCut) {
  const std::string name(500, 'x');
  EXPECT_EQ(forms::PrintableTerminalType(name), std::string(64, 'x') + "...");
}

}  // namespace
