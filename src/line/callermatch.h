#pragma once
// Which book entry a caller is: numbers are compared by their digits only,
// so "(030) 12 34 56", "030-123456" and "+49 30 123456" are one number.
#include <string>
#include <vector>

namespace line {

// The digits a caller is known by. Of a SIP address (with or without a
// display name: "Alice" <sip:+4930123456@host;user=phone>) only the user
// part counts, and only when it is a number ("sip:alice@host" has none);
// of a number, its digits.
std::string CallerDigits(const std::string& caller);

// The digits of an entry's number, letters turned into key-pad digits.
std::string EntryDigits(const std::string& number);

// The index in numbers (the entries' numbers as stored, both books one
// after the other) of the entry that is the caller, or -1 when none is.
// A match is, from the best down (the first entry of the best kind wins):
//   1. the same digits;
//   2. the same digits once the dial prefix and leading zeros (a trunk
//      "0", an international "00") are dropped from both;
//   3. one the other with a country code ahead (one to three digits more
//      in front), the shorter having at least six digits.
int MatchCaller(const std::string& caller, const std::vector<std::string>& numbers, const std::string& prefix);

}  // namespace line
