#include "platform/sound.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#if __has_include(<pulse/simple.h>)
#include <dlfcn.h>
#include <pulse/simple.h>
#define TELVOX_HAVE_PULSE 1
#else
#define TELVOX_HAVE_PULSE 0
#endif

#include "platform/numeric.h"

namespace platform {

namespace {

// Note number n (1 = C of octave 0, 84 = B of octave 6); octave 3 starts
// at middle C, so its A (n = 46) is 440 Hz.
double NoteFrequency(int n) { return 440.0 * SemitoneRatio(n - 46); }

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

  // Each dot lengthens the note by half; a run of dots is bounded by the
  // longest note, so that no string can make a note of hours.
  double Dots(double seconds) {
    while (pos_ < text_.size() && text_[pos_] == '.') {
      seconds = std::min(seconds * 1.5, kLongestNote);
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

// libpulse-simple, loaded at the first tune: the program neither needs
// the library to start nor a sound server to run.
#if TELVOX_HAVE_PULSE
class PulseLibrary {
 public:
  // Never destroyed: a tune thread may still use it while static objects
  // go away at exit.
  static const PulseLibrary* Get() {
    static const PulseLibrary* const library = new PulseLibrary();
    return library->loaded_ ? library : nullptr;
  }

  decltype(&pa_simple_new) simple_new = nullptr;
  decltype(&pa_simple_write) simple_write = nullptr;
  decltype(&pa_simple_drain) simple_drain = nullptr;
  decltype(&pa_simple_flush) simple_flush = nullptr;
  decltype(&pa_simple_free) simple_free = nullptr;

 private:
  PulseLibrary() {
    handle_ = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
    simple_new = reinterpret_cast<decltype(simple_new)>(dlsym(handle_, "pa_simple_new"));
    simple_write = reinterpret_cast<decltype(simple_write)>(dlsym(handle_, "pa_simple_write"));
    simple_drain = reinterpret_cast<decltype(simple_drain)>(dlsym(handle_, "pa_simple_drain"));
    simple_flush = reinterpret_cast<decltype(simple_flush)>(dlsym(handle_, "pa_simple_flush"));
    simple_free = reinterpret_cast<decltype(simple_free)>(dlsym(handle_, "pa_simple_free"));
    loaded_ = simple_new && simple_write && simple_drain && simple_flush && simple_free;
  }
  void* handle_ = nullptr;
  bool loaded_ = false;
};

class PulseOutput : public ToneOutput {
 public:
  PulseOutput(const PulseLibrary& library, pa_simple* stream) : library_(library), stream_(stream) {}
  ~PulseOutput() override { library_.simple_free(stream_); }

  bool Write(const std::int16_t* samples, std::size_t count) override {
    int error = 0;
    return library_.simple_write(stream_, samples, count * sizeof(std::int16_t), &error) >= 0;
  }
  void Drain() override {
    int error = 0;
    library_.simple_drain(stream_, &error);
  }
  void Flush() override {
    int error = 0;
    library_.simple_flush(stream_, &error);
  }

 private:
  const PulseLibrary& library_;
  pa_simple* stream_;
};
#endif

}  // namespace

std::unique_ptr<ToneOutput> OpenSoundServer(int rate) {
#if TELVOX_HAVE_PULSE
  const PulseLibrary* library = PulseLibrary::Get();
  if (!library) return nullptr;
  pa_sample_spec sample{};
  sample.format = PA_SAMPLE_S16NE;
  sample.rate = static_cast<std::uint32_t>(rate);
  sample.channels = 1;
  // A short buffer (about 50 ms), so that a tune replaced or stopped falls
  // silent at once.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(rate / 20 * sizeof(std::int16_t));
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  int error = 0;
  pa_simple* stream = library->simple_new(nullptr, "Telvox", PA_STREAM_PLAYBACK, nullptr, "Alarm", &sample,
                                          nullptr, &attr, &error);
  if (!stream) return nullptr;
  return std::make_unique<PulseOutput>(*library, stream);
#else
  (void)rate;
  return nullptr;
#endif
}

std::vector<std::int16_t> RenderNote(const Note& note, int rate) {
  const double seconds = std::clamp(note.seconds, 0.0, kLongestNote);
  const std::size_t count = static_cast<std::size_t>(RoundHalfAway(seconds * rate));
  std::vector<std::int16_t> samples(count, 0);
  if (note.frequency <= 0 || note.frequency >= rate / 2.0) return samples;
  constexpr double kAmplitude = 0.3 * 32767;
  constexpr double kPi = 3.14159265358979323846;
  const std::size_t ramp = std::min<std::size_t>(static_cast<std::size_t>(rate / 333), count / 2);  // 3 ms
  for (std::size_t i = 0; i < count; ++i) {
    double gain = 1.0;
    if (ramp > 0 && i < ramp) gain = static_cast<double>(i) / ramp;
    if (ramp > 0 && count - 1 - i < ramp) gain = std::min(gain, static_cast<double>(count - 1 - i) / ramp);
    samples[i] = static_cast<std::int16_t>(
        RoundHalfAway(kAmplitude * gain * Sine(2 * kPi * note.frequency * i / rate)));
  }
  return samples;
}

namespace {

// The bell, the way to the sound server and the one tune that may be
// playing. The tune thread is stopped and joined before the bell handler
// goes away at exit.
class SoundState {
 public:
  ~SoundState() { StopTune(); }

  void SetBell(std::function<void()> bell) {
    std::lock_guard<std::mutex> lock(bell_mutex_);
    bell_ = std::move(bell);
  }

  void SetOpener(ToneOutputOpener opener) {
    std::lock_guard<std::mutex> lock(bell_mutex_);
    opener_ = std::move(opener);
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

  bool Stopped() {
    std::lock_guard<std::mutex> lock(wait_mutex_);
    return stop_;
  }

  std::unique_ptr<ToneOutput> Open() {
    ToneOutputOpener opener;
    {
      std::lock_guard<std::mutex> lock(bell_mutex_);
      opener = opener_;
    }
    return opener ? opener(kToneRate) : OpenSoundServer(kToneRate);
  }

  void PlayNotes(const std::vector<Note>& notes) {
    if (notes.empty()) return;
    if (std::unique_ptr<ToneOutput> output = Open()) {
      if (PlayTones(notes, *output)) return;
      // The stream broke before the tune had begun: the bell takes over.
    }
    PlayBells(notes);
  }

  // The notes as tones, in pieces of 10 ms so that a stop is heard at
  // once. False when the stream broke before anything was played.
  bool PlayTones(const std::vector<Note>& notes, ToneOutput& output) {
    const std::size_t piece = kToneRate / 100;
    bool played = false;
    for (const Note& note : notes) {
      const std::vector<std::int16_t> samples = RenderNote(note, kToneRate);
      for (std::size_t at = 0; at < samples.size(); at += piece) {
        if (Stopped()) {
          output.Flush();
          return true;
        }
        if (!output.Write(samples.data() + at, std::min(piece, samples.size() - at))) return played;
        played = true;
      }
    }
    output.Drain();
    return true;
  }

  // A terminal cannot play tones: every sounded note rings the bell once,
  // and the tune keeps its rhythm on the monotonic clock.
  void PlayBells(const std::vector<Note>& notes) {
    auto due = std::chrono::steady_clock::now();
    for (const Note& note : notes) {
      if (Stopped()) return;
      if (note.frequency > 0) Ring();
      due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(std::clamp(note.seconds, 0.0, kLongestNote)));
      std::unique_lock<std::mutex> lock(wait_mutex_);
      if (wake_.wait_until(lock, due, [this] { return stop_; })) return;
    }
  }

  std::mutex bell_mutex_;
  std::function<void()> bell_;
  ToneOutputOpener opener_;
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

void SetToneOutputOpener(ToneOutputOpener opener) { State().SetOpener(std::move(opener)); }

SoundService& GetSound() {
  static RealSound real;
  SoundService* s = installed.load();
  return s ? *s : real;
}

void SetSound(SoundService* sound) { installed.store(sound); }

}  // namespace platform
