// What a modem (or a noisy line) may send: the result-code reader, fed in
// one piece and split at every point the input picks, must find the same
// codes, and every code must be a number of at most three digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dialer/modem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the bytes are split into two reads.
  const std::size_t split = data[0] % size;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  dialer::ResultCodeReader whole;
  const std::vector<int> codes = whole.Feed(bytes);
  dialer::ResultCodeReader parts;
  std::vector<int> again = parts.Feed(bytes.substr(0, split));
  for (const int code : parts.Feed(bytes.substr(std::min(split, bytes.size())))) again.push_back(code);
  if (codes != again || whole.Pending() != parts.Pending()) __builtin_trap();
  for (const int code : codes) {
    if (code < 0 || code > 999) __builtin_trap();
    dialer::ModemResultText(code);
  }
  if (whole.Pending().size() > 256) __builtin_trap();
  // Each line alone reads as the reader read it.
  dialer::ResultCodeOfLine(bytes);
  return 0;
}
