#include "platform/sound.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Note number n (1 = C of octave 0, 84 = B of octave 6); octave 3 starts
// at middle C, so its A (n = 46) is 440 Hz.
double NoteFrequency(int n) { return 440.0 * std::pow(2.0, (n - 46) / 12.0); }

class MusicParser {
 public:
  explicit MusicParser(const std::string& music) : text_(music) {}

  std::vector<Note> Parse() {
    while (pos_ < text_.size()) {
      const char c = Upper(text_[pos_++]);
      switch (c) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
          PlayLetter(c);
          break;
        case 'N': {
          const int n = Number(-1);
          const double seconds = Dots(Length(length_));
          if (n == 0)
            Rest(seconds);
          else if (n >= 1 && n <= 84)
            Sound(n, seconds);
          break;
        }
        case 'O': {
          const int o = Number(-1);
          if (o >= 0 && o <= 6) octave_ = o;
          break;
        }
        case '<':
          if (octave_ > 0) --octave_;
          break;
        case '>':
          if (octave_ < 6) ++octave_;
          break;
        case 'L': {
          const int l = Number(-1);
          if (l >= 1 && l <= 64) length_ = l;
          break;
        }
        case 'T': {
          const int t = Number(-1);
          if (t >= 32 && t <= 255) tempo_ = t;
          break;
        }
        case 'P':
        case 'R': {
          int l = Number(-1);
          if (l < 1 || l > 64) l = length_;
          Rest(Dots(Length(l)));
          break;
        }
        case 'M':
          if (pos_ < text_.size()) {
            const char m = Upper(text_[pos_]);
            if (m == 'N')
              articulation_ = 7.0 / 8.0;
            else if (m == 'L')
              articulation_ = 1.0;
            else if (m == 'S')
              articulation_ = 3.0 / 4.0;
            if (m == 'N' || m == 'L' || m == 'S' || m == 'F' || m == 'B') ++pos_;
          }
          break;
        default:
          break;  // blanks, separators and anything unknown
      }
    }
    return notes_;
  }

 private:
  static char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

  // The decimal number at the cursor, or fallback when there is none.
  int Number(int fallback) {
    if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) return fallback;
    long value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      if (value < 100000) value = value * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    return static_cast<int>(value);
  }

  // Seconds of a note of length 1/l at the current tempo (quarter notes
  // per minute).
  double Length(int l) const { return 240.0 / tempo_ / l; }

  double Dots(double seconds) {
    while (pos_ < text_.size() && text_[pos_] == '.') {
      seconds *= 1.5;
      ++pos_;
    }
    return seconds;
  }

  void PlayLetter(char letter) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semitone = kSemitone[letter - 'A'];
    if (pos_ < text_.size()) {
      const char a = text_[pos_];
      if (a == '#' || a == '+') {
        ++semitone;
        ++pos_;
      } else if (a == '-') {
        --semitone;
        ++pos_;
      }
    }
    int l = Number(-1);
    if (l < 1 || l > 64) l = length_;
    Sound(octave_ * 12 + semitone + 1, Dots(Length(l)));
  }

  void Sound(int n, double seconds) {
    const double sounding = seconds * articulation_;
    notes_.push_back({NoteFrequency(n), sounding});
    if (articulation_ < 1.0) notes_.push_back({0.0, seconds - sounding});
  }

  void Rest(double seconds) { notes_.push_back({0.0, seconds}); }

  const std::string& text_;
  std::size_t pos_ = 0;
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  double articulation_ = 7.0 / 8.0;
  std::vector<Note> notes_;
};

// The bell and the one tune that may be playing. The tune thread is
// stopped and joined before the bell handler goes away at exit.
class SoundState {
 public:
  ~SoundState() { StopTune(); }

  void SetBell(std::function<void()> bell) {
    std::lock_guard<std::mutex> lock(bell_mutex_);
    bell_ = std::move(bell);
  }

  void Ring() {
    std::function<void()> bell;
    {
      std::lock_guard<std::mutex> lock(bell_mutex_);
      bell = bell_;
    }
    if (bell) bell();
  }

  void Play(std::vector<Note> notes) {
    std::lock_guard<std::mutex> play_lock(play_mutex_);
    StopTuneLocked();
    stop_ = false;
    tune_ = std::thread([this, notes = std::move(notes)] { PlayNotes(notes); });
  }

  void StopTune() {
    std::lock_guard<std::mutex> play_lock(play_mutex_);
    StopTuneLocked();
  }

 private:
  void StopTuneLocked() {
    {
      std::lock_guard<std::mutex> lock(wait_mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (tune_.joinable()) tune_.join();
  }

  // A terminal cannot play tones: every sounded note rings the bell once,
  // and the tune keeps its rhythm on the monotonic clock.
  void PlayNotes(const std::vector<Note>& notes) {
    auto due = std::chrono::steady_clock::now();
    for (const Note& note : notes) {
      {
        std::lock_guard<std::mutex> lock(wait_mutex_);
        if (stop_) return;
      }
      if (note.frequency > 0) Ring();
      due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(note.seconds));
      std::unique_lock<std::mutex> lock(wait_mutex_);
      if (wake_.wait_until(lock, due, [this] { return stop_; })) return;
    }
  }

  std::mutex bell_mutex_;
  std::function<void()> bell_;
  std::mutex play_mutex_;
  std::mutex wait_mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread tune_;
};

SoundState& State() {
  static SoundState state;
  return state;
}

class RealSound : public SoundService {
 public:
  void Beep() override { State().Ring(); }
  void PlayMusic(const std::string& music) override { State().Play(ParseMusic(music)); }
};

std::atomic<SoundService*> installed{nullptr};

}  // namespace

std::vector<Note> ParseMusic(const std::string& music) { return MusicParser(music).Parse(); }

void SetBellHandler(std::function<void()> bell) { State().SetBell(std::move(bell)); }

SoundService& GetSound() {
  static RealSound real;
  SoundService* s = installed.load();
  return s ? *s : real;
}

void SetSound(SoundService* sound) { installed.store(sound); }

}  // namespace platform
