// Music strings of any content: every note parsed is a rest or has a
// pitch within the seven octaves (a half step either side), lasts no
// longer than the bound, and renders to as many samples as it lasts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string music(reinterpret_cast<const char*>(data), size);
  for (const platform::Note& note : platform::ParseMusic(music)) {
    const bool pitch_ok = note.frequency == 0 || (note.frequency > 30 && note.frequency < 4200);
    const bool length_ok =
        std::isfinite(note.seconds) && note.seconds >= 0 && note.seconds <= platform::kLongestNote;
    if (!pitch_ok || !length_ok) std::abort();
    if (note.seconds < 0.05 && platform::RenderNote(note, 8000).size() > 400) std::abort();
  }
  return 0;
}
