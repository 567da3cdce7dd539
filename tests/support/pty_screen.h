#pragma once
// A pseudo-terminal of 80 by 25 for the real curses terminal: the program
// draws on its slave side; the test types on the master side and reads
// what was drawn there.
#include <cstddef>
#include <string>

namespace testsupport {

class PtyScreen {
 public:
  PtyScreen();  // throws std::runtime_error when no pseudo-terminal is available
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  int Slave() const { return slave_; }
  // Bytes for the program to read as typed keys.
  void Type(const std::string& bytes);
  // What was drawn and is waiting, without waiting for more.
  std::string Drawn();
  // The count of bytes drawn since the last call: the terminal hands them
  // on a moment after they were written, so the first are waited for (at
  // most a second) and the rest read while they keep coming.
  std::size_t Drain();

 private:
  int master_ = -1, slave_ = -1;
};

}  // namespace testsupport
