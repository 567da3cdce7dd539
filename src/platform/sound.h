#pragma once
// Beeps and tunes in the PC music language ("T120 O3 L4 C D E ...").
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Note {
  double frequency = 0;  // Hz; 0 is a rest
  double seconds = 0;    // length
};

// Parses a music string: notes A-G with # + -, O octave, < >, L length,
// T tempo, P/R pause, N note number, dots, MN ML MS MF MB. Unknown
// characters are skipped.
std::vector<Note> ParseMusic(const std::string& music);

class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual void Beep() = 0;
  // Plays a tune in the background; returns at once.
  virtual void PlayMusic(const std::string& music) = 0;
};

// The bell goes to whatever rings it (the terminal); set by the program.
// A tune playing in the background calls it from its own thread, so the
// handler must be safe to call from any thread.
void SetBellHandler(std::function<void()> bell);
SoundService& GetSound();
void SetSound(SoundService* sound);  // nullptr restores the real one

}  // namespace platform
