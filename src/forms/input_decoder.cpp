// The terminal's bytes to key and mouse events. See input_decoder.h.
//
// Sequences are first cut out by their syntax, so that the decoder knows
// where each ends without a table: ESC [ parameters final-byte (CSI), ESC O
// parameters final-byte (SS3), ESC [ [ letter (the Linux console's F1-F5),
// ESC [ M and three bytes (an X10 mouse report). A complete sequence is
// then looked up in the table of the terminal's own sequences and the few
// that follow no rule; the rest are read by the rules the terminals share
// (ESC [ 1 ; 5 C is Ctrl+Right, ESC [ 17 ; 5 ~ is Ctrl+F6, ...). A complete
// sequence that means nothing here is dropped whole, so it does not turn
// into stray keys; an incomplete or broken one is delivered as the keys it
// holds.
#include "forms/input_decoder.h"

#include <vector>

#include "forms/keys.h"

namespace forms {

namespace {

constexpr char kEsc = 0x1B;
// Parameter bytes a CSI may hold before it is taken for noise.
constexpr std::size_t kMaxCsiLength = 32;
constexpr std::size_t kMaxSs3Length = 8;
// Larger numbers in a sequence are cut to this one.
constexpr int kMaxNumber = 100000;

bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The modifier parameter of xterm's sequences: 1 + Shift 1, Alt 2, Ctrl 4,
// Meta 8 (taken as Alt); other bits (lock keys) are left out.
int Modifiers(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  int shift = 0;
  if (bits & 1) shift |= kShift;
  if (bits & 2) shift |= kAlt;
  if (bits & 4) shift |= kCtrl;
  if (bits & 8) shift |= kAlt;
  return shift;
}

// Numbers of a parameter string "1;5" (an empty one is -1). Sub-parameters
// after ':' are left out.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out;
  int value = -1;
  bool sub = false;
  for (const char c : params) {
    if (c == ';') {
      out.push_back(value);
      value = -1;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      value = value < 0 ? 0 : value;
      value = value * 10 + (c - '0');
      if (value > kMaxNumber) value = kMaxNumber;
    }
  }
  out.push_back(value);
  return out;
}

int At(const std::vector<int>& v, std::size_t i, int fallback) {
  return i < v.size() && v[i] >= 0 ? v[i] : fallback;
}

// The character a key types when no modifier is held; 0 for none.
std::uint8_t NaturalChar(int key_code) {
  switch (key_code) {
    case kKeyReturn:
      return 13;
    case kKeyTab:
      return 9;
    case kKeyBack:
      return 8;
    case kKeyEscape:
      return 27;
    default:
      return 0;
  }
}

struct TildeKey {
  int key_code = 0;
  int shift = 0;
};

// ESC [ n ~ (and rxvt's ESC [ n $, ^, @): editing keys and F1-F12. 25 to
// 34 are F13 to F20 of the Linux console and rxvt, which type them for
// Shift+F3 to Shift+F10.
TildeKey TildeNumber(int n) {
  switch (n) {
    case 1:
    case 7:
      return {kKeyHome, 0};
    case 2:
      return {kKeyInsert, 0};
    case 3:
      return {kKeyDelete, 0};
    case 4:
    case 8:
      return {kKeyEnd, 0};
    case 5:
      return {kKeyPageUp, 0};
    case 6:
      return {kKeyPageDown, 0};
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return {kKeyF1 + n - 11, 0};
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return {kKeyF6 + n - 17, 0};
    case 23:
      return {kKeyF11, 0};
    case 24:
      return {kKeyF12, 0};
    case 25:
      return {kKeyF3, kShift};
    case 26:
      return {kKeyF4, kShift};
    case 28:
      return {kKeyF5, kShift};
    case 29:
      return {kKeyF6, kShift};
    case 31:
      return {kKeyF7, kShift};
    case 32:
      return {kKeyF8, kShift};
    case 33:
      return {kKeyF9, kShift};
    case 34:
      return {kKeyF10, kShift};
    default:
      return {};
  }
}

// Final letters of the cursor keys and F1-F4, in CSI and SS3 alike.
int LetterKey(char f) {
  switch (f) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return kKeyHome;
    case 'F':
      return kKeyEnd;
    case 'P':
      return kKeyF1;
    case 'Q':
      return kKeyF2;
    case 'R':
      return kKeyF3;
    case 'S':
      return kKeyF4;
    default:
      return 0;
  }
}

// Sequences that follow none of the shared rules.
struct TableEntry {
  const char* bytes;
  int key_code;
  int shift;
};
constexpr TableEntry kTable[] = {
    // The Linux console's F1-F5.
    {"\x1b[[A", kKeyF1, 0},
    {"\x1b[[B", kKeyF2, 0},
    {"\x1b[[C", kKeyF3, 0},
    {"\x1b[[D", kKeyF4, 0},
    {"\x1b[[E", kKeyF5, 0},
    // rxvt's Shift and Ctrl with the cursor keys.
    {"\x1b[a", kKeyUp, kShift},
    {"\x1b[b", kKeyDown, kShift},
    {"\x1b[c", kKeyRight, kShift},
    {"\x1b[d", kKeyLeft, kShift},
    {"\x1bOa", kKeyUp, kCtrl},
    {"\x1bOb", kKeyDown, kCtrl},
    {"\x1bOc", kKeyRight, kCtrl},
    {"\x1bOd", kKeyLeft, kCtrl},
};

// Length of the UTF-8 character a lead byte starts, 0 for a byte that
// starts none.
int Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// True when c may stand at index i (1..3) of the character lead starts
// (no overlong forms, no surrogates, nothing past U+10FFFF).
bool Utf8Continues(unsigned char lead, int i, unsigned char c) {
  if (c < 0x80 || c > 0xBF) return false;
  if (i != 1) return true;
  if (lead == 0xE0) return c >= 0xA0;
  if (lead == 0xED) return c <= 0x9F;
  if (lead == 0xF0) return c >= 0x90;
  if (lead == 0xF4) return c <= 0x8F;
  return true;
}

}  // namespace

struct InputDecoder::Step {
  enum Kind { kDone, kIncomplete, kBroken } kind = kDone;
  std::size_t consumed = 0;
  static Step Done(std::size_t n) { return {kDone, n}; }
  static Step Incomplete() { return {kIncomplete, 0}; }
  static Step Broken() { return {kBroken, 0}; }
};

InputDecoder::InputDecoder() {
  for (const auto& e : kTable) sequences_[e.bytes] = {e.key_code, e.shift};
}

void InputDecoder::AddSequence(std::string_view bytes, int key_code, int shift) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return;
  sequences_[std::string(bytes)] = {key_code, shift};
}

void InputDecoder::Feed(std::string_view bytes, platform::Nanos now) {
  if (bytes.empty()) return;
  bytes_.append(bytes);
  last_arrival_ = now;
}

bool InputDecoder::Poll(InputEvent& event, platform::Nanos now) {
  if (events_.empty()) Decode(now);
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

std::optional<platform::Nanos> InputDecoder::Deadline() const {
  if (bytes_.empty()) return std::nullopt;
  return last_arrival_ + kSequenceTimeout;
}

void InputDecoder::Reset() {
  bytes_.clear();
  events_.clear();
}

void InputDecoder::Decode(platform::Nanos now) {
  // Every byte held arrived at last_arrival_ or before it.
  const bool timed_out = now >= last_arrival_ + kSequenceTimeout;
  std::size_t pos = 0;
  while (pos < bytes_.size()) {
    Step step = DecodeOne(pos, false);
    if (step.kind == Step::kIncomplete) {
      if (!timed_out) break;
      step = DecodeOne(pos, true);
    }
    pos += step.consumed;
  }
  bytes_.erase(0, pos);
}

InputDecoder::Step InputDecoder::DecodeOne(std::size_t pos, bool force) {
  if (bytes_[pos] == kEsc) return DecodeEscape(pos, force);
  return DecodeText(pos, force, 0);
}

InputDecoder::Step InputDecoder::DecodeEscape(std::size_t pos, bool force) {
  const std::size_t left = bytes_.size() - pos;
  auto lone_escape = [&] {
    PushKey(kKeyEscape, 27, 0);
    return Step::Done(1);
  };
  if (left == 1) return force ? lone_escape() : Step::Incomplete();
  const char next = bytes_[pos + 1];
  if (next == '[' || next == 'O') {
    Step step = next == '[' ? DecodeCsi(pos, pos + 2, 0) : DecodeSs3(pos, pos + 2, 0);
    if (step.kind == Step::kIncomplete && !force) return step;
    if (step.kind != Step::kDone) {
      // Alone, or broken off: Alt+[ or Alt+O, and what follows as typed.
      PushChar(static_cast<unsigned char>(next), kAlt);
      return Step::Done(2);
    }
    return step;
  }
  if (next == kEsc) {
    // ESC and a whole sequence: rxvt's Alt with a cursor or function key.
    if (left == 2) return force ? lone_escape() : Step::Incomplete();
    const char third = bytes_[pos + 2];
    if (third != '[' && third != 'O') return lone_escape();
    Step step = third == '[' ? DecodeCsi(pos + 1, pos + 3, kAlt) : DecodeSs3(pos + 1, pos + 3, kAlt);
    if (step.kind == Step::kIncomplete && !force) return step;
    if (step.kind != Step::kDone) return lone_escape();
    return Step::Done(step.consumed + 1);
  }
  // Alt as an ESC prefix of a typed character.
  Step step = DecodeText(pos + 1, force, kAlt);
  if (step.kind != Step::kDone) return step;
  return Step::Done(step.consumed + 1);
}

InputDecoder::Step InputDecoder::DecodeCsi(std::size_t start, std::size_t body, int extra_shift) {
  const std::size_t size = bytes_.size();
  if (body >= size) return Step::Incomplete();
  const unsigned char first = static_cast<unsigned char>(bytes_[body]);
  if (first == '[') {
    if (body + 1 >= size) return Step::Incomplete();
    if (!IsFinal(static_cast<unsigned char>(bytes_[body + 1]))) return Step::Broken();
    const std::size_t end = body + 2;
    Lookup(std::string_view(bytes_).substr(start, end - start), extra_shift);
    return Step::Done(end - start);
  }
  if (first == 'M') {
    // X10 mouse: button, column and row as bytes of 32 and more.
    if (size - body < 4) return Step::Incomplete();
    InterpretX10Mouse(static_cast<std::uint8_t>(bytes_[body + 1]),
                      static_cast<std::uint8_t>(bytes_[body + 2]),
                      static_cast<std::uint8_t>(bytes_[body + 3]));
    return Step::Done(body + 4 - start);
  }
  std::size_t i = body;
  while (i < size && bytes_[i] >= 0x30 && bytes_[i] <= 0x3F) ++i;
  // Intermediate bytes; rxvt ends its Shift keys with '$', which stands
  // here as a final byte.
  while (i < size && bytes_[i] >= 0x20 && bytes_[i] <= 0x2F && bytes_[i] != '$') ++i;
  if (i - body > kMaxCsiLength) return Step::Broken();
  if (i >= size) return Step::Incomplete();
  const unsigned char f = static_cast<unsigned char>(bytes_[i]);
  if (f != '$' && !IsFinal(f)) return Step::Broken();
  const std::size_t end = i + 1;
  if (!Lookup(std::string_view(bytes_).substr(start, end - start), extra_shift)) {
    InterpretCsi(std::string_view(bytes_).substr(body, i - body), static_cast<char>(f), extra_shift);
  }
  return Step::Done(end - start);
}

InputDecoder::Step InputDecoder::DecodeSs3(std::size_t start, std::size_t body, int extra_shift) {
  const std::size_t size = bytes_.size();
  std::size_t i = body;
  while (i < size && ((bytes_[i] >= '0' && bytes_[i] <= '9') || bytes_[i] == ';')) ++i;
  if (i - body > kMaxSs3Length) return Step::Broken();
  if (i >= size) return Step::Incomplete();
  const unsigned char f = static_cast<unsigned char>(bytes_[i]);
  if (!IsFinal(f)) return Step::Broken();
  const std::size_t end = i + 1;
  if (!Lookup(std::string_view(bytes_).substr(start, end - start), extra_shift)) {
    InterpretSs3(std::string_view(bytes_).substr(body, i - body), static_cast<char>(f), extra_shift);
  }
  return Step::Done(end - start);
}

InputDecoder::Step InputDecoder::DecodeText(std::size_t pos, bool force, int extra_shift) {
  const unsigned char lead = static_cast<unsigned char>(bytes_[pos]);
  if (lead < 0x80) {
    PushChar(lead, extra_shift);
    return Step::Done(1);
  }
  const int length = Utf8Length(lead);
  if (length == 0) {
    PushChar(0xFFFD, extra_shift);  // not UTF-8: a character the code page lacks
    return Step::Done(1);
  }
  char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (int i = 1; i < length; ++i) {
    if (pos + i >= bytes_.size()) {
      if (!force) return Step::Incomplete();
      PushChar(0xFFFD, extra_shift);
      return Step::Done(static_cast<std::size_t>(i));
    }
    const unsigned char c = static_cast<unsigned char>(bytes_[pos + i]);
    if (!Utf8Continues(lead, i, c)) {
      PushChar(0xFFFD, extra_shift);
      return Step::Done(static_cast<std::size_t>(i));
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  PushChar(cp, extra_shift);
  return Step::Done(static_cast<std::size_t>(length));
}

bool InputDecoder::Lookup(std::string_view sequence, int extra_shift) {
  const auto it = sequences_.find(sequence);
  if (it == sequences_.end()) return false;
  const int shift = it->second.shift | extra_shift;
  PushKey(it->second.key_code, shift == 0 ? NaturalChar(it->second.key_code) : 0, shift);
  return true;
}

void InputDecoder::PushKey(int key_code, char32_t ch, int shift) {
  InputEvent e;
  e.type = InputType::Key;
  e.key_code = key_code;
  e.ch = ch;
  e.shift = shift;
  events_.push_back(e);
}

void InputDecoder::PushChar(char32_t wc, int extra_shift) {
  int key = kKeyOther, shift = 0;
  char32_t ch = 0;
  if (wc == 13 || wc == 10) {
    key = kKeyReturn;
    ch = 13;
  } else if (wc == 9) {
    key = kKeyTab;
    ch = 9;
  } else if (wc == 8 || wc == 127) {
    key = kKeyBack;
    ch = 8;
  } else if (wc == 27) {
    key = kKeyEscape;
    ch = 27;
  } else if (wc == 0) {
    key = kKeySpace;
    shift = kCtrl;
  } else if (wc >= 1 && wc <= 26) {
    key = kKeyA + static_cast<int>(wc) - 1;
    shift = kCtrl;
    ch = wc;
  } else if (wc < 32) {
    shift = kCtrl;
    ch = wc;
  } else if (wc == ' ') {
    key = kKeySpace;
    ch = ' ';
  } else if (wc >= '0' && wc <= '9') {
    key = static_cast<int>(wc);
    ch = wc;
  } else if (wc >= 'a' && wc <= 'z') {
    key = static_cast<int>(wc) - 32;
    ch = wc;
  } else if (wc >= 'A' && wc <= 'Z') {
    key = static_cast<int>(wc);
    ch = wc;
    shift = kShift;
  } else if (wc < 0x80 || wc >= 0xA0) {
    // Any other character types itself, as a code point; a text box keeps
    // it in its own encoding. Bytes that were not UTF-8 type U+FFFD.
    ch = wc;
  }
  // A C1 control (U+0080 to U+009F) types nothing.
  if (extra_shift & (kAlt | kCtrl)) ch = 0;
  PushKey(key, ch, shift | extra_shift);
}

void InputDecoder::PushMouse(InputType type, int button, int shift, int x, int y) {
  InputEvent e;
  e.type = type;
  e.button = button;
  e.shift = shift;
  e.x = x;
  e.y = y;
  events_.push_back(e);
}

namespace {

// A key given by its character code with modifiers (CSI u, and xterm's
// ESC [ 27 ; modifiers ; code ~): as the terminal would have typed it
// without the report, where it can.
struct CodedKey {
  bool known = false;
  int key_code = 0;
  char32_t typed = 0;  // a character to type instead, when not 0
  int shift = 0;
};

CodedKey FromCode(int code, int shift) {
  auto named = [&](int key) { return CodedKey{true, key, 0, shift}; };
  switch (code) {
    case 9:
      return named(kKeyTab);
    case 13:
      return named(kKeyReturn);
    case 27:
      return named(kKeyEscape);
    case 8:
    case 127:
      return named(kKeyBack);
    default:
      break;
  }
  if (code < 32 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
      (code >= 0xE000 && code < 0xF900)) {
    return {};  // control codes and the private area (keypad keys of some terminals)
  }
  char32_t c = static_cast<char32_t>(code);
  if ((shift & kShift) && c >= 'a' && c <= 'z') c -= 32;
  if ((shift & kCtrl) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
    // Ctrl+letter as the control byte it types.
    return CodedKey{true, 0, static_cast<char32_t>(c & 0x1F), shift & ~(kCtrl | kShift)};
  }
  if (shift & ~kShift) return CodedKey{true, 0, c, shift & ~kShift};
  return CodedKey{true, 0, c, 0};
}

}  // namespace

void InputDecoder::InterpretCsi(std::string_view body, char f, int extra_shift) {
  if (!body.empty() && body[0] == '<') {
    if (f == 'M' || f == 'm') InterpretSgrMouse(body.substr(1), f);
    return;
  }
  if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=')) return;  // replies, not keys
  const std::vector<int> p = Numbers(body);
  auto push_named = [&](int key, int shift) {
    shift |= extra_shift;
    PushKey(key, shift == 0 ? NaturalChar(key) : 0, shift);
  };
  auto push_coded = [&](int code, int shift) {
    const CodedKey k = FromCode(code, shift | extra_shift);
    if (!k.known) return;
    if (k.typed != 0) {
      PushChar(k.typed, k.shift);
    } else {
      push_named(k.key_code, k.shift);
    }
  };
  if (const int key = LetterKey(f); key != 0) {
    push_named(key, p.size() >= 2 ? Modifiers(At(p, 1, 1)) : 0);
    return;
  }
  switch (f) {
    case 'Z':
      push_named(kKeyTab, kShift | (p.size() >= 2 ? Modifiers(At(p, 1, 1)) : 0));
      return;
    case 'u':
      push_coded(At(p, 0, 0), Modifiers(At(p, 1, 1)));
      return;
    case '~':
    case '$':
    case '^':
    case '@': {
      const int n = At(p, 0, 0);
      if (n == 27 && f == '~' && p.size() >= 3) {
        push_coded(At(p, 2, 0), Modifiers(At(p, 1, 1)));
        return;
      }
      const TildeKey k = TildeNumber(n);
      if (k.key_code == 0) return;  // bracketed paste marks and keys without a code here
      int shift = k.shift;
      if (f == '~') shift |= Modifiers(At(p, 1, 1));
      if (f == '$') shift |= kShift;
      if (f == '^') shift |= kCtrl;
      if (f == '@') shift |= kCtrl | kShift;
      push_named(k.key_code, shift);
      return;
    }
    default:
      return;  // the keypad's centre key, focus reports, ...
  }
}

void InputDecoder::InterpretSs3(std::string_view params, char f, int extra_shift) {
  const std::vector<int> p = Numbers(params);
  const int shift = Modifiers(p.empty() ? 1 : At(p, p.size() - 1, 1)) | extra_shift;
  if (const int key = LetterKey(f); key != 0) {
    PushKey(key, 0, shift);
    return;
  }
  switch (f) {
    case 'M':
      PushKey(kKeyReturn, shift == 0 ? 13 : 0, shift);
      return;
    case 'I':
      PushKey(kKeyTab, shift == 0 ? 9 : 0, shift);
      return;
    default:
      break;
  }
  // The keypad in application mode types its characters.
  static constexpr char kKeypad[] = "*+,-./0123456789";
  if (f >= 'j' && f <= 'y') {
    PushChar(static_cast<unsigned char>(kKeypad[f - 'j']), extra_shift);
  } else if (f == 'X') {
    PushChar('=', extra_shift);
  }
}

namespace {

// The event's button: 1 left, 2 right, 4 middle; 0 for none.
int ButtonOf(int code) {
  switch (code & 3) {
    case 0:
      return 1;
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return 0;
  }
}

int MouseModifiers(int code) {
  int shift = 0;
  if (code & 4) shift |= kShift;
  if (code & 8) shift |= kAlt;
  if (code & 16) shift |= kCtrl;
  return shift;
}

}  // namespace

void InputDecoder::InterpretSgrMouse(std::string_view params, char f) {
  const std::vector<int> p = Numbers(params);
  if (p.size() < 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) return;
  const int code = p[0];
  if (code & (64 | 128)) return;  // the wheel and the extra buttons
  const int shift = MouseModifiers(code);
  const int x = p[1] - 1, y = p[2] - 1;
  int button = ButtonOf(code);
  if (f == 'm') {
    PushMouse(InputType::MouseUp, button != 0 ? button : last_button_, shift, x, y);
  } else if (code & 32) {
    PushMouse(InputType::MouseMove, button, shift, x, y);
  } else if (button == 0) {
    PushMouse(InputType::MouseUp, last_button_, shift, x, y);
  } else {
    last_button_ = button;
    PushMouse(InputType::MouseDown, button, shift, x, y);
  }
}

void InputDecoder::InterpretX10Mouse(std::uint8_t b, std::uint8_t cx, std::uint8_t cy) {
  if (b < 32 || cx < 33 || cy < 33) return;  // a position past what X10 reports
  const int code = b - 32;
  if (code & (64 | 128)) return;
  const int shift = MouseModifiers(code);
  const int x = cx - 33, y = cy - 33;
  const int button = ButtonOf(code);
  if (code & 32) {
    PushMouse(InputType::MouseMove, button, shift, x, y);
  } else if (button == 0) {
    // X10 reports a release without saying which button.
    PushMouse(InputType::MouseUp, last_button_, shift, x, y);
  } else {
    last_button_ = button;
    PushMouse(InputType::MouseDown, button, shift, x, y);
  }
}

}  // namespace forms
