#pragma once
// Sound for tests: counts beeps and keeps the tunes instead of playing them.
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace testsupport {

class FakeSound : public platform::SoundService {
 public:
  void Beep() override;
  void PlayMusic(const std::string& music) override;

  int Beeps() const;
  std::vector<std::string> Tunes() const;  // music strings, in order

 private:
  mutable std::mutex mutex_;
  int beeps_ = 0;
  std::vector<std::string> tunes_;
};

}  // namespace testsupport
