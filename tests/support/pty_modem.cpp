/*
 * Plays the modem end of a serial line. The constructor opens a pseudo-terminal pair, Drain turns
 * the bytes waiting on the master into stamped lines, and the replies scripted for those lines go
 * back through Send. One mutex guards the lines, the script, the unfinished text and the raw
 * bytes, and it is not recursive, so code that holds it must not call Drain, Send or another
 * method that takes it. Hold and Release work on a locked descriptor of their own and leave the
 * mutex alone.
 */
#include "support/pty_modem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/descriptor.h"

namespace testsupport {

PtyModem::PtyModem() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) throw std::runtime_error(std::string("posix_openpt: ") + std::strerror(errno));
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    // The close below may overwrite errno, so the cause is kept first.
    const int err = errno;
    close(master_);
    throw std::runtime_error(std::string("grantpt/unlockpt: ") + std::strerror(err));
  }
  const char* name = ptsname(master_);
  if (!name) {
    close(master_);
    throw std::runtime_error("ptsname failed");
  }
  // ptsname returns a buffer that a later call may overwrite, hence the copy.
  slave_path_ = name;
  // Drain reads until nothing is left, so a blocking master would hang it there.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Without an open slave the master reads EIO between the program's
  // dial cycles; raw, so that nothing sent is echoed back before the
  // program sets the line up itself.
  keeper_ = open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keeper_ >= 0) {
    termios tio{};
    if (tcgetattr(keeper_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(keeper_, TCSANOW, &tio);
    }
  }
}

PtyModem::~PtyModem() {
  Release();
  if (keeper_ >= 0) close(keeper_);
  if (master_ >= 0) close(master_);
}

int PtyModem::Drain(platform::Nanos stamp) {
  std::vector<std::string> replies;
  int count = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        partial_.append(buffer, static_cast<std::size_t>(n));
        raw_.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    std::size_t cr;
    // "AT\r\nATZ\rAT" gives the lines "AT" and "ATZ" and leaves "AT" in partial_. The line feed is
    // taken off the front of the following text, so it is dropped even when it arrives in a later
    // read.
    while ((cr = partial_.find('\r')) != std::string::npos) {
      std::string text = partial_.substr(0, cr);
      partial_.erase(0, cr + 1);
      if (!text.empty() && text[0] == '\n') text.erase(0, 1);
      lines.push_back({text, stamp});
      ++count;
      std::size_t best = 0;
      const std::string* reply = nullptr;
      for (const auto& [prefix, answer] : script) {
        // With the keys "AT" and "ATD", the line "ATD5" gets the reply of "ATD". An empty key
        // matches every line, but loses to a longer match.
        if (text.compare(0, prefix.size(), prefix) == 0 && (!reply || prefix.size() > best)) {
          best = prefix.size();
          reply = &answer;
        }
      }
      if (reply) replies.push_back(*reply);
    }
  }
  // Send locks the same mutex, so the replies wait until the block above has released it.
  for (const std::string& reply : replies) Send(reply);
  return count;
}

std::string PtyModem::RawBytes() {
  platform::Nanos stamp{0};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!lines.empty()) stamp = lines.back().time;
  }
  Drain(stamp);
  std::lock_guard<std::mutex> lock(mutex_);
  std::string bytes;
  bytes.swap(raw_);
  return bytes;
}

void PtyModem::Send(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const int err = platform::WriteAll(master_, text); err != 0)
    throw std::runtime_error(std::string("writing to the pseudo-terminal: ") + std::strerror(err));
}

void PtyModem::ScriptReply(const std::string& prefix, const std::string& reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  script[prefix] = reply;
}

void PtyModem::Hold() {
  if (holder_ >= 0) return;
  holder_ = open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (holder_ < 0) throw std::runtime_error(std::string("opening the slave: ") + std::strerror(errno));
  if (flock(holder_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    close(holder_);
    // Back to -1, so that Release does nothing and a later Hold tries again.
    holder_ = -1;
    throw std::runtime_error(std::string("locking the slave: ") + std::strerror(err));
  }
}

void PtyModem::Release() {
  if (holder_ < 0) return;
  flock(holder_, LOCK_UN);
  close(holder_);
  holder_ = -1;
}

std::vector<PtyModem::Line> PtyModem::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines;
}

std::vector<std::string> PtyModem::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> texts;
  for (const Line& line : lines) texts.push_back(line.text);
  return texts;
}

}  // namespace testsupport
