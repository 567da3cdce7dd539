// Terminal input of any content, read in pieces at any times: the decoder
// must neither fail nor hold bytes past its time-out, and every event it
// gives is one the event loop can take.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "forms/input_decoder.h"
#include "forms/keys.h"

namespace {

void Check(const forms::InputEvent& e) {
  switch (e.type) {
    case forms::InputType::Key:
      if (e.key_code < 0 || e.key_code > forms::kKeyOther) std::abort();
      if (e.shift & ~(forms::kShift | forms::kCtrl | forms::kAlt)) std::abort();
      // The character typed is a code point a text box can hold: no
      // surrogate, nothing past Unicode, no C1 control; none with Alt.
      if (e.ch > 0x10FFFF || (e.ch >= 0xD800 && e.ch <= 0xDFFF) || (e.ch >= 0x80 && e.ch < 0xA0))
        std::abort();
      if ((e.shift & forms::kAlt) && e.ch != 0) std::abort();
      break;
    case forms::InputType::MouseDown:
    case forms::InputType::MouseUp:
    case forms::InputType::MouseMove:
      if (e.x < 0 || e.y < 0) std::abort();
      if (e.button != 0 && e.button != 1 && e.button != 2 && e.button != 4) std::abort();
      break;
    default:
      std::abort();  // the decoder makes keys and mouse events only
  }
}

}  // namespace

// The first byte of each piece says how long it is (1 to 16 bytes) and how
// many milliseconds passed before it came (0 to 15, 0 to 150 ms).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  forms::InputDecoder decoder;
  platform::Nanos now = std::chrono::seconds(1);
  std::size_t pos = 0;
  forms::InputEvent e;
  while (pos < size) {
    const std::uint8_t head = data[pos++];
    const std::size_t length = std::min<std::size_t>((head & 15) + 1, size - pos);
    now += std::chrono::milliseconds(10 * (head >> 4));
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + pos), length), now);
    pos += length;
    while (decoder.Poll(e, now)) Check(e);
    if (const auto deadline = decoder.Deadline()) {
      if (*deadline > now + forms::InputDecoder::kSequenceTimeout) std::abort();
    }
  }
  // Once the time-out has passed, nothing is held.
  now += forms::InputDecoder::kSequenceTimeout;
  while (decoder.Poll(e, now)) Check(e);
  if (decoder.Deadline()) std::abort();
  return 0;
}
