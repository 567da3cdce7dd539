/*
 * One mutex guards the beep count and the tune list, so one thread can add while another takes
 * copies.
 */
#include "support/fake_sound.h"

namespace testsupport {

void FakeSound::Beep() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++beeps_;
}

void FakeSound::PlayMusic(const std::string& music) {
  std::lock_guard<std::mutex> lock(mutex_);
  tunes_.push_back(music);
}

int FakeSound::Beeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return beeps_;
}

std::vector<std::string> FakeSound::Tunes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tunes_;
}

}  // namespace testsupport
