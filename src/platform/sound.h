#pragma once
// Beeps and tunes in the PC music language ("T120 O3 L4 C D E ...").
//
// A tune plays in the background as tones on the sound server (PipeWire
// or PulseAudio, reached through libpulse-simple, which is loaded when a
// tune first plays, so that a machine without it still runs). Where no
// sound server answers, every sounded note rings the bell instead and the
// tune keeps its rhythm.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Note {
  double frequency = 0;  // Hz; 0 is a rest
  double seconds = 0;    // length
};

// The longest a single note or pause lasts: dots beyond it add nothing.
inline constexpr double kLongestNote = 30.0;

// Parses a music string: notes A-G with # + -, O octave, < >, L length,
// T tempo, P/R pause, N note number, dots, MN ML MS MF MB. Unknown
// characters are skipped; no note lasts longer than kLongestNote.
std::vector<Note> ParseMusic(const std::string& music);

// Samples per second of the tones sent to the sound server.
inline constexpr int kToneRate = 44100;

// The samples (signed 16-bit, mono, at rate) of one note: a sine tone
// with short ramps at both ends so that notes do not click, or silence.
std::vector<std::int16_t> RenderNote(const Note& note, int rate);

class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual void Beep() = 0;
  // Plays a tune in the background; returns at once. A new tune replaces
  // one still playing.
  virtual void PlayMusic(const std::string& music) = 0;
};

// The bell goes to whatever rings it (the terminal); set by the program.
// A tune playing in the background calls it from its own thread, so the
// handler must be safe to call from any thread.
void SetBellHandler(std::function<void()> bell);
SoundService& GetSound();
void SetSound(SoundService* sound);  // nullptr restores the real one

// A stream of samples to the sound server, used by one tune's thread.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  // Queues samples; blocks while the server's buffer is full. False when
  // the stream broke.
  virtual bool Write(const std::int16_t* samples, std::size_t count) = 0;
  virtual void Drain() = 0;  // waits until what was queued has played
  virtual void Flush() = 0;  // throws away what was queued
};
// Opens a stream at a sample rate; nullptr when there is no sound server.
using ToneOutputOpener = std::function<std::unique_ptr<ToneOutput>(int rate)>;
// Replaces how tunes reach a sound server (an empty opener restores the
// real one, libpulse-simple).
void SetToneOutputOpener(ToneOutputOpener opener);
// The real opener: libpulse-simple's default server, nullptr when the
// library is not installed or no server answers.
std::unique_ptr<ToneOutput> OpenSoundServer(int rate);

}  // namespace platform
