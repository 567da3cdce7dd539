#pragma once
// Terminal bytes to key and mouse events: UTF-8 text (typed characters
// come as their Unicode code points), the function, cursor and editing keys of the
// common terminals (xterm, tmux and screen, the Linux console, rxvt) with
// Shift, Ctrl and Alt where the terminal reports them, SGR and X10 mouse
// reports, Alt as an ESC prefix, Ctrl+letters as control bytes.
//
// The decoder is pure: bytes go in with the time they arrived, events come
// out. It never waits. An incomplete sequence (ESC alone, ESC [ < 1 ; ...,
// the first bytes of a UTF-8 character) is held until more bytes complete
// it or until kSequenceTimeout has passed since its last byte; then it is
// delivered as the keys it holds. Deadline() says when that will be, so
// that the reader can wake up for it.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "forms/terminal.h"
#include "platform/clock.h"

namespace forms {

class InputDecoder {
 public:
  // How long an incomplete sequence waits for the rest of its bytes.
  static constexpr platform::Nanos kSequenceTimeout = std::chrono::milliseconds(50);

  InputDecoder();

  // Teaches the decoder a key sequence of the terminal's own (from its
  // terminfo entry). It wins over what the decoder knows itself. Only
  // sequences that start with ESC are taken.
  void AddSequence(std::string_view bytes, int key_code, int shift);

  // Bytes read from the terminal at the monotonic time now.
  void Feed(std::string_view bytes, platform::Nanos now);

  // The next event, when one is complete at the time now (or has waited
  // long enough). False when none is.
  bool Poll(InputEvent& event, platform::Nanos now);

  // When the incomplete sequence held now is to be delivered; nullopt
  // when nothing is held.
  std::optional<platform::Nanos> Deadline() const;

  // Forgets held bytes and events (the terminal was handed to another
  // program and comes back).
  void Reset();

 private:
  struct Step;
  void Decode(platform::Nanos now);
  Step DecodeOne(std::size_t pos, bool force);
  Step DecodeEscape(std::size_t pos, bool force);
  Step DecodeCsi(std::size_t pos, std::size_t start, int extra_shift);
  Step DecodeSs3(std::size_t pos, std::size_t start, int extra_shift);
  Step DecodeText(std::size_t pos, bool force, int extra_shift);
  bool Lookup(std::string_view sequence, int extra_shift);
  void PushKey(int key_code, char32_t ch, int shift);
  void PushChar(char32_t code_point, int extra_shift);
  void PushMouse(InputType type, int button, int shift, int x, int y);
  void InterpretCsi(std::string_view body, char final_byte, int extra_shift);
  void InterpretSs3(std::string_view params, char final_byte, int extra_shift);
  void InterpretSgrMouse(std::string_view params, char final_byte);
  void InterpretX10Mouse(std::uint8_t b, std::uint8_t x, std::uint8_t y);

  struct Key {
    int key_code;
    int shift;
  };
  std::map<std::string, Key, std::less<>> sequences_;
  std::string bytes_;
  std::deque<InputEvent> events_;
  platform::Nanos last_arrival_{0};
  int last_button_ = 1;  // the button a report of "released" without a button means
};

}  // namespace forms
