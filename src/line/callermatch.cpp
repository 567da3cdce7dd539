#include "line/callermatch.h"

#include "line/dialtarget.h"

namespace line {

namespace {

// The fewest digits a number must have to be matched with a country code
// ahead of it; shorter numbers (extensions, service numbers) match only
// whole.
constexpr std::size_t kMinDigitsForCountryCode = 6;
constexpr std::size_t kMaxCountryCodeDigits = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string DigitsOnly(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (IsDigit(c)) digits += c;
  return digits;
}

// The user part of a SIP address ("sip:USER@host;params"), the part after
// "tel:", or the text itself when it is no address.
std::string UserPart(const std::string& caller) {
  std::string text = caller;
  // A display name before the address in angle brackets.
  if (const std::size_t open = text.find('<'); open != std::string::npos) {
    const std::size_t close = text.find('>', open);
    text = text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }
  std::size_t start = 0;
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    std::string scheme = text.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(c | 0x20);
    if (scheme == "sip" || scheme == "sips" || scheme == "tel") start = colon + 1;
  }
  std::size_t end = text.find_first_of("@;?", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Drops the prefix's digits and then the leading zeros, keeping at least
// one digit.
std::string National(std::string digits, const std::string& prefix_digits) {
  if (!prefix_digits.empty() && digits.size() > prefix_digits.size() &&
      digits.compare(0, prefix_digits.size(), prefix_digits) == 0)
    digits.erase(0, prefix_digits.size());
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return digits.empty() ? digits : "0";
  return digits.substr(first);
}

bool WithCountryCode(const std::string& a, const std::string& b) {
  const std::string& longer = a.size() >= b.size() ? a : b;
  const std::string& shorter = a.size() >= b.size() ? b : a;
  const std::size_t extra = longer.size() - shorter.size();
  return shorter.size() >= kMinDigitsForCountryCode && extra >= 1 && extra <= kMaxCountryCodeDigits &&
         longer.compare(extra, shorter.size(), shorter) == 0;
}

}  // namespace

std::string CallerDigits(const std::string& caller) {
  const std::string user = UserPart(caller);
  for (const char c : user) {
    const bool numeric = IsDigit(c) || c == '+' || c == '*' || c == '#' || c == ' ' || c == '-' || c == '.' ||
                         c == '(' || c == ')' || c == '/';
    if (!numeric) return "";
  }
  return DigitsOnly(user);
}

std::string EntryDigits(const std::string& number) {
  std::string digits;
  for (const char c : number) {
    if (IsDigit(c))
      digits += c;
    else if (const char d = KeypadDigit(c))
      digits += d;
  }
  return digits;
}

int MatchCaller(const std::string& caller, const std::vector<std::string>& numbers, const std::string& prefix) {
  const std::string digits = CallerDigits(caller);
  if (digits.empty()) return -1;
  const std::string prefix_digits = DigitsOnly(prefix);
  const std::string national = National(digits, prefix_digits);
  std::vector<std::string> entries;
  entries.reserve(numbers.size());
  for (const std::string& n : numbers) entries.push_back(EntryDigits(n));
  for (int kind = 1; kind <= 3; ++kind) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].empty()) continue;
      const bool match = kind == 1   ? entries[i] == digits
                         : kind == 2 ? National(entries[i], prefix_digits) == national
                                     : WithCountryCode(National(entries[i], prefix_digits), national);
      if (match) return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace line
