#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/sound.h"

namespace {

using platform::Note;

constexpr double kMiddleC = 261.6256;

// Notes as (frequency, seconds) pairs for readable failures.
std::vector<std::pair<double, double>> Parse(const std::string& music) {
  std::vector<std::pair<double, double>> out;
  for (const Note& n : platform::ParseMusic(music)) out.emplace_back(n.frequency, n.seconds);
  return out;
}

void ExpectNotes(const std::string& music, const std::vector<std::pair<double, double>>& expected) {
  const auto got = Parse(music);
  ASSERT_EQ(got.size(), expected.size()) << music;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, 0.01) << music << " note " << i;
    EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << music << " note " << i;
  }
}

TEST(ParseMusicTest, PitchOfNotesOctavesAndNoteNumbers) {
  // Legato, so that every note is one Note; a quarter at tempo 120 is 0.5 s.
  ExpectNotes("ML O3 C", {{kMiddleC, 0.5}});  // octave 3 starts at middle C
  ExpectNotes("ML O3 A", {{440.0, 0.5}});
  ExpectNotes("ML A", {{880.0, 0.5}});  // octave 4 by default
  ExpectNotes("ML O3 A# A+ B-", {{466.16, 0.5}, {466.16, 0.5}, {466.16, 0.5}});
  ExpectNotes("ML O0 C O6 B", {{32.70, 0.5}, {3951.07, 0.5}});
  ExpectNotes("ML O3 > A < < A", {{880.0, 0.5}, {220.0, 0.5}});
  ExpectNotes("ML O0 < A O6 > A", {{55.0, 0.5}, {3520.0, 0.5}});  // stays within 0-6
  ExpectNotes("ML N46 N37 N0 N1", {{440.0, 0.5}, {kMiddleC, 0.5}, {0.0, 0.5}, {32.70, 0.5}});
  ExpectNotes("ml o3 a", {{440.0, 0.5}});  // any case
}

TEST(ParseMusicTest, LengthsTempoDotsAndPauses) {
  struct Case {
    const char* music;
    std::vector<std::pair<double, double>> notes;
  } cases[] = {
      {"ML T60 O3 A", {{440.0, 1.0}}},
      {"ML T255 L16 O3 A", {{440.0, 240.0 / 255 / 16}}},
      {"ML L8 O3 A A4 A", {{440.0, 0.25}, {440.0, 0.5}, {440.0, 0.25}}},  // a note's own length is its own
      {"ML O3 A. A.. A8.", {{440.0, 0.75}, {440.0, 1.125}, {440.0, 0.375}}},
      {"ML P4 P8. R2 P", {{0.0, 0.5}, {0.0, 0.375}, {0.0, 1.0}, {0.0, 0.5}}},
      {"ML L2 N46.", {{440.0, 1.5}}},
      {"ML T10 L0 L65 O7 N85 O3 A", {{440.0, 0.5}}},      // values out of range change nothing
      {"ML O3 A ; x ? A", {{440.0, 0.5}, {440.0, 0.5}}},  // unknown characters skipped
      {"", {}},
  };
  for (const Case& c : cases) ExpectNotes(c.music, c.notes);
}

TEST(ParseMusicTest, ArticulationSplitsNotesIntoSoundAndSilence) {
  ExpectNotes("O3 A", {{440.0, 0.5 * 7 / 8}, {0.0, 0.5 / 8}});  // normal by default
  ExpectNotes("MS O3 A", {{440.0, 0.375}, {0.0, 0.125}});
  ExpectNotes("MS MN O3 A", {{440.0, 0.4375}, {0.0, 0.0625}});
  ExpectNotes("MS O3 P4", {{0.0, 0.5}});  // a pause stays whole
}

TEST(ParseMusicTest, TheAlarmTune) {
  const auto notes = platform::ParseMusic("MBT255L16O6CO4GEDCBT255L16O6CO4GEDCBT255L16O6CO4GEDC");
  const double sixteenth = 240.0 / 255 / 16;
  // Seventeen notes, each sounding seven eighths of a sixteenth and silent the rest.
  ASSERT_EQ(notes.size(), 34u);
  const double c6 = 2093.0, g4 = 783.99, e4 = 659.26, d4 = 587.33, c4 = 523.25, b4 = 987.77;
  const std::vector<double> pitches = {c6, g4, e4, d4, c4, b4, c6, g4, e4, d4, c4, b4, c6, g4, e4, d4, c4};
  for (std::size_t i = 0; i < pitches.size(); ++i) {
    EXPECT_NEAR(notes[2 * i].frequency, pitches[i], 0.01) << i;
    EXPECT_NEAR(notes[2 * i].seconds, sixteenth * 7 / 8, 1e-9);
    EXPECT_EQ(notes[2 * i + 1].frequency, 0.0);
    EXPECT_NEAR(notes[2 * i + 1].seconds, sixteenth / 8, 1e-9);
  }
}

TEST(ParseMusicTest, DotsAndLengthsAreBounded) {
  // The longest plain note, a whole at tempo 32, lasts 7.5 s; any number
  // of dots makes it at most kLongestNote.
  ExpectNotes("ML T32 L1 O3 A", {{440.0, 7.5}});
  ExpectNotes("ML T32 L1 O3 A..", {{440.0, 7.5 * 1.5 * 1.5}});
  ExpectNotes("ML T32 O3 A1" + std::string(100000, '.') + " P1" + std::string(60, '.'),
              {{440.0, platform::kLongestNote}, {0.0, platform::kLongestNote}});
  ExpectNotes("ML T99999999999 L99999999999 N99999999999 O3 A", {{440.0, 0.5}});
  for (const Note& n : platform::ParseMusic("MN T32 L1 " + std::string(50, 'C') + std::string(50, '.')))
    EXPECT_LE(n.seconds, platform::kLongestNote);
}

TEST(RenderNoteTest, SamplesOfATone) {
  const auto tone = platform::RenderNote({440.0, 0.5}, 44100);
  ASSERT_EQ(tone.size(), 22050u);
  int crossings = 0, peak = 0;
  for (std::size_t i = 1; i < tone.size(); ++i) {
    if ((tone[i - 1] < 0) != (tone[i] < 0)) ++crossings;
    peak = std::max(peak, std::abs(static_cast<int>(tone[i])));
  }
  EXPECT_NEAR(crossings, 440, 4);  // two crossings a period
  EXPECT_GT(peak, 8000);
  EXPECT_LT(std::abs(tone.front()), 100);  // no click at either end
  EXPECT_LT(std::abs(tone.back()), 100);

  const auto rest = platform::RenderNote({0.0, 0.25}, 44100);
  ASSERT_EQ(rest.size(), 11025u);
  for (auto s : rest) ASSERT_EQ(s, 0);
  EXPECT_EQ(platform::RenderNote({440.0, 1e10}, 8000).size(), 8000u * 30);  // bounded
  EXPECT_TRUE(platform::RenderNote({440.0, -1}, 8000).empty());
}

// A sound server for the test: keeps the samples it is sent.
class RecordingOutput : public platform::ToneOutput {
 public:
  explicit RecordingOutput(std::atomic<std::size_t>& samples, std::atomic<bool>& drained)
      : samples_(samples), drained_(drained) {}
  bool Write(const std::int16_t*, std::size_t count) override {
    samples_ += count;
    return true;
  }
  void Drain() override { drained_ = true; }
  void Flush() override {}

 private:
  std::atomic<std::size_t>& samples_;
  std::atomic<bool>& drained_;
};

TEST(SoundServiceTest, WithASoundServerTheTunePlaysAsTones) {
  std::atomic<int> rings{0};
  std::atomic<std::size_t> samples{0};
  std::atomic<bool> drained{false};
  platform::SetBellHandler([&] { ++rings; });
  platform::SetToneOutputOpener([&](int rate) -> std::unique_ptr<platform::ToneOutput> {
    EXPECT_EQ(rate, platform::kToneRate);
    return std::make_unique<RecordingOutput>(samples, drained);
  });
  platform::GetSound().PlayMusic("ML T120 L4 C P4 D");  // three quarters of half a second
  for (int i = 0; i < 400 && !drained; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(drained);
  EXPECT_EQ(samples, 3u * platform::kToneRate / 2);
  EXPECT_EQ(rings, 0);
  platform::SetToneOutputOpener(nullptr);
  platform::SetBellHandler(nullptr);
}

TEST(SoundServiceTest, NoSoundServerAnswersGivesNoStream) {
  // The library is loaded, asked for a server that is not there, and says so.
  const char* old = std::getenv("PULSE_SERVER");
  const std::string saved = old ? old : "";
  setenv("PULSE_SERVER", "unix:/nonexistent/telvox-no-sound-server", 1);
  EXPECT_EQ(platform::OpenSoundServer(platform::kToneRate), nullptr);
  if (old)
    setenv("PULSE_SERVER", saved.c_str(), 1);
  else
    unsetenv("PULSE_SERVER");
}

TEST(SoundServiceTest, BeepAndTuneRingTheBell) {
  // No sound server: the tune rings the bell.
  platform::SetToneOutputOpener([](int) { return std::unique_ptr<platform::ToneOutput>(); });
  std::atomic<int> rings{0};
  platform::SetBellHandler([&] { ++rings; });
  platform::GetSound().Beep();
  EXPECT_EQ(rings, 1);

  rings = 0;
  platform::GetSound().PlayMusic("T255 L64 C D P64 E");  // three sounded notes
  for (int i = 0; i < 400 && rings < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(rings, 3);

  // A new tune replaces one that is still playing (this one would first
  // keep silent for seven and a half seconds).
  rings = 0;
  platform::GetSound().PlayMusic("T32 P1 C C C");
  platform::GetSound().PlayMusic("T255 L64 D");
  for (int i = 0; i < 400 && rings < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(rings, 1);
  platform::SetBellHandler(nullptr);
  platform::GetSound().Beep();  // no bell set: nothing happens
  platform::SetToneOutputOpener(nullptr);
}

}  // namespace
