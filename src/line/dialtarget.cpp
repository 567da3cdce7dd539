/*
 * Decides whether the display's text is a SIP address or a telephone number and makes the string
 * to dial from it. An address is checked character by character and passed on unchanged; a number
 * is joined to the prefix and filtered down to what can be dialed. The first character that does
 * not fit ends the work with a sentence in error and an empty target, so callers can tell the
 * outcomes apart by error.
 */
#include "line/dialtarget.h"

namespace line {

namespace {

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// start must be in lower case, since bit 0x20 is set in text's characters alone; ":" has that bit
// already and stays as it is.
bool StartsWithNoCase(const std::string& text, const char* start) {
  std::size_t i = 0;
  for (; start[i]; ++i)
    if (i >= text.size() || (text[i] | 0x20) != start[i]) return false;
  return true;
}

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '-' || c == '.' || c == '(' || c == ')' || c == '/' || c == ',';
}

// The text as a message may show it: control bytes as "?".
std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
}

std::string Shown(char c) {
  if (static_cast<unsigned char>(c) < 32 || c == 127) return "a control byte";
  return std::string("\"") + c + "\"";
}

}  // namespace

char KeypadDigit(char c) {
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  // The table keeps places for Q and Z so that the letter's distance from "A" is the index: "f"
  // becomes "F", index 5, and gives the character "3".
  static const char kDigits[] = "22233344455566677778889999";  // A ... Z; Q and Z have none
  if (upper < 'A' || upper > 'Z' || upper == 'Q' || upper == 'Z') return 0;
  return kDigits[upper - 'A'];
}

bool IsSipAddress(const std::string& text) {
  const std::string t = Trim(text);
  return t.find('@') != std::string::npos || StartsWithNoCase(t, "sip:") || StartsWithNoCase(t, "sips:") ||
         StartsWithNoCase(t, "tel:");
}

DialTarget SipDialTarget(const std::string& prefix, const std::string& number) {
  DialTarget result;
  const std::string written = Trim(number);
  // Tested on the number without the prefix, as a prefix in front would hide a leading "sip:".
  if (IsSipAddress(written)) {
    for (const char c : written) {
      // The cast matters where char is signed: bytes from 128 up would be negative there and count
      // as control bytes.
      if (static_cast<unsigned char>(c) <= 32 || c == 127 || c == '"' || c == '<' || c == '>') {
        result.error = "The address " + Printable(written) + " cannot be dialed: it holds " +
                       (c == ' ' ? std::string("a blank") : Shown(c)) + ".";
        return result;
      }
    }
    result.target = written;
    return result;
  }
  std::string digits;
  for (const char c : prefix + written) {
    if (IsSeparator(c)) continue;
    // Q and Z yield 0 here and, being none of the characters allowed below, end in the error.
    if (const char digit = KeypadDigit(c)) {
      digits += digit;
    } else if ((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+') {
      digits += c;
    } else {
      result.error = "The number " + Printable(written) + " cannot be dialed on a SIP line: " + Shown(c) +
                     " is not a digit, a letter of the key pad, \"*\", \"#\" or \"+\".";
      return result;
    }
  }
  // Reached with nothing left when prefix and number hold separators alone or are both empty.
  if (digits.empty()) {
    result.error = "There is no number to dial.";
    return result;
  }
  result.target = digits;
  return result;
}

}  // namespace line
