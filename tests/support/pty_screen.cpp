/*
 * Stands in for the screen and keyboard of a terminal program: Type writes keys to the master,
 * while Drawn and Drain both consume the output there, so bytes taken by one are gone for the
 * other.
 */
#include "support/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/descriptor.h"

namespace testsupport {

PtyScreen::PtyScreen() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
  slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("no pty slave");
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master_, TIOCSWINSZ, &ws);
}

PtyScreen::~PtyScreen() {
  close(slave_);
  close(master_);
}

void PtyScreen::Type(const std::string& bytes) { platform::WriteAll(master_, bytes); }

std::string PtyScreen::Drawn() {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(master_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

std::size_t PtyScreen::Drain() {
  std::size_t total = 0;
  char buf[65536];
  // The first poll waits up to 1000 ms and each later one 2 ms, so the count ends at the first gap
  // of that length.
  for (int wait = 1000;; wait = 2) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait) <= 0) return total;
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return total;
    total += static_cast<std::size_t>(n);
  }
}

}  // namespace testsupport
