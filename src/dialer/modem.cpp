/*
 * Builds the command lines of a dial cycle and decodes what the modem sends back. OpeningLines and
 * ClosingLines put the single lines in sending order, for the modem line to write one by one. In
 * the other direction ResultCodeReader cuts the received bytes into lines, ResultCodeOfLine reads
 * a number from each, and ModemResultText gives its wording. Only the reader keeps state, an
 * unfinished line, so it is Reset when a port is opened for a new cycle.
 */
#include "dialer/modem.h"

#include <cctype>

#include "line/dialtarget.h"
#include "platform/files.h"

namespace dialer {

namespace {

const std::string kCR = "\r";

// Longest line kept while waiting for its end; a modem never sends more
// in one result, so anything longer is noise and is dropped.
constexpr std::size_t kMaxPendingLine = 256;

void AddIfNotEmpty(std::vector<std::string>& lines, const std::string& text) {
  const std::string clean = StripControlBytes(platform::RTrim(text));
  // Tested after stripping, so a set-up string of nothing but control bytes adds no line.
  if (!platform::RTrim(clean).empty()) lines.push_back(clean + kCR);
}

// Digits a result code may have; a longer number is noise.
constexpr std::size_t kMaxCodeDigits = 3;

}  // namespace

std::string StripControlBytes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would compare as negative and be lost without the
    // cast.
    if (static_cast<unsigned char>(c) >= 32) out.push_back(c);
  }
  return out;
}

std::string InitLine(int hi_volume, int lo_volume) {
  const int level = hi_volume != 0 ? hi_volume : lo_volume;
  // V0 makes the modem answer in digits, the only form ResultCodeOfLine reads; X4 lets it report a
  // missing dial tone and a busy line.
  return "ATQ0X4V0E1M1L" + std::to_string(level) + kCR;
}

std::string DialLine(const std::string& dial_command, const std::string& prefix, const std::string& number,
                     bool special_follows) {
  std::string line = StripControlBytes(dial_command);
  const std::string clean_prefix = StripControlBytes(platform::RTrim(prefix));
  if (!clean_prefix.empty()) line += clean_prefix + ",";
  line += StripControlBytes(platform::RTrim(number));
  // The semicolon keeps the modem in command mode after dialing, so that it accepts the special
  // number's dial lines later.
  if (special_follows) line += ";";
  return line + kCR;
}

std::vector<std::string> SpecialNumberLines(const std::string& dial_command, const std::string& special) {
  const std::string command = StripControlBytes(dial_command);
  std::string rest = StripControlBytes(platform::RTrim(special));
  std::vector<std::string> lines;
  std::size_t tilde;
  // With "ATDT", "12~34" gives "ATDT12;" and then "ATDT34"; without a tilde the loop is skipped
  // and one line results.
  while ((tilde = rest.find('~')) != std::string::npos) {
    lines.push_back(command + rest.substr(0, tilde) + ";" + kCR);
    rest.erase(0, tilde + 1);
  }
  lines.push_back(command + rest + kCR);
  return lines;
}

std::string LoVolumeLine(int lo_volume) { return "ATL" + std::to_string(lo_volume) + kCR; }

// ModemLine::Dial relies on this order: the first line, the dial line last, and a set-up line
// between them only when there are three.
std::vector<std::string> OpeningLines(const ModemSetup& setup, const std::string& number,
                                      bool special_follows) {
  std::vector<std::string> lines;
  lines.push_back(InitLine(setup.hi_volume, setup.lo_volume));
  AddIfNotEmpty(lines, setup.pre_modem);
  lines.push_back(DialLine(setup.dial_command, setup.prefix, number, special_follows));
  return lines;
}

std::vector<std::string> ClosingLines(const ModemSetup& setup) {
  std::vector<std::string> lines;
  // This line also switches the modem back to word answers (V1), so each cycle needs InitLine's V0
  // again.
  lines.push_back(kHangUpLine);
  AddIfNotEmpty(lines, setup.post_modem);
  lines.push_back(LoVolumeLine(setup.lo_volume));
  return lines;
}

// Returns the digit alone; ModemLine::AfterDial adds the 6. "Tilde=35" gives 3, a pause of 9
// seconds.
int TildePauseFrom(const std::string& remarks) {
  const std::string key = "Tilde=";
  const std::size_t at = remarks.find(key);
  if (at == std::string::npos || at + key.size() >= remarks.size()) return 0;
  const char c = remarks[at + key.size()];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool IsSpecialNumber(const std::string& special_field) {
  std::size_t first = 0;
  while (first < special_field.size() && special_field[first] == ' ') ++first;
  return first < special_field.size() && special_field[first] != ':';
}

std::string LettersToDigits(const std::string& text, bool* changed) {
  std::string s = platform::RTrim(text);
  bool any = false;
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Zero means the character has no key-pad digit; it stays, capitalized, and does not count as
    // a change.
    if (const char digit = line::KeypadDigit(c)) {
      c = digit;
      any = true;
    }
  }
  if (changed) *changed = any;
  return s;
}

std::string ModemResultText(int code) {
  switch (code) {
    case 1:
      return "Connect";
    case 4:
      return "Error";
    case 5:
      return "Connect 1200";
    case 6:
      return "No Dial Tone";
    // ReadResults compares with this same constant to tell a busy line from mere progress.
    case 7:
      return kBusyText;
    case 8:
      return "No Answer";
    case 10:
      return "Connect 2400";
    default:
      return "";
  }
}

std::string ModemStatusText(bool no_modem, const std::string& port_name) {
  if (no_modem) return "No Modem";
  return "Modem Off Line (" + platform::RTrim(port_name) + ")";
}

std::optional<int> ResultCodeOfLine(const std::string& line) {
  // Blanks and tabs before a code do not matter.
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  // The echo of a command starts with "AT"; a word (a V1 answer) or noise
  // starts with anything but a digit.
  if (at == line.size() || !std::isdigit(static_cast<unsigned char>(line[at]))) return std::nullopt;
  // The number at the start is the code, whatever a noisy line put after
  // it. Result codes are short (V0); a long run of digits is noise.
  int code = 0;
  std::size_t digits = 0;
  for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); ++at, ++digits) {
    // Stops at a fourth digit: "999" is a code, "1000" is none, and the int cannot overflow.
    if (digits == kMaxCodeDigits) return std::nullopt;
    code = code * 10 + (line[at] - '0');
  }
  return code;
}

std::vector<int> ResultCodeReader::Feed(const std::string& bytes) {
  std::vector<int> codes;
  for (const char c : bytes) {
    // CR LF yields an empty second line, which holds no code.
    if (c != '\r' && c != '\n') {
      if (partial_.size() < kMaxPendingLine) partial_.push_back(c);
      continue;
    }
    std::string line;
    // The swap also empties partial_ for the next line. A "7" in one read and its CR in the next
    // give 7 from the second call.
    line.swap(partial_);
    if (const std::optional<int> code = ResultCodeOfLine(line)) codes.push_back(*code);
  }
  return codes;
}

}  // namespace dialer
