#pragma once
// What a SIP line dials: the number as a telephone dials it, or a SIP
// address as it was written.
#include <string>

namespace line {

// The key-pad digit of a letter (A-Y without Q, either case: ABC 2, DEF 3,
// GHI 4, JKL 5, MNO 6, PRS 7, TUV 8, WXY 9); 0 for any other byte.
char KeypadDigit(char c);

// A SIP address rather than a number: it holds "@" or begins with "sip:",
// "sips:" or "tel:" (in any case).
bool IsSipAddress(const std::string& text);

struct DialTarget {
  std::string target;  // what the engine's dial command gets; empty on error
  std::string error;   // a sentence when the text cannot be dialed
};

// The dial target of the number display's text on a SIP line.
// - A number: the prefix and the number, letters turned into key-pad
//   digits, without the separators people write in numbers (blanks, tabs,
//   "-", ".", "(", ")", "/") and without the modem's pause ","; what is
//   left may hold only digits, "*", "#" and "+". So "(030) 123-45.67"
//   with the prefix "0" dials "00301234567", and "1-800-FOX" "1800369".
// - A SIP address: as written (blanks around it dropped), without the
//   prefix; it may hold no blank, control byte, quote or angle bracket.
DialTarget SipDialTarget(const std::string& prefix, const std::string& number);

}  // namespace line
