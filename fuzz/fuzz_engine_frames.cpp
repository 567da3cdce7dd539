// What a SIP engine (or anything that answers on its port) may send: the
// netstring reader, fed in one piece and split where the input picks,
// must give the same frames and fail alike; every frame is read as a
// message without harm. The same bytes as a modem's go through the
// caller-identification reader, split as well.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "line/callerid.h"
#include "platform/sipprotocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t split = data[0] % size;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t at = split < bytes.size() ? split : bytes.size();

  platform::NetstringReader whole(1024);
  std::vector<std::string> frames;
  const bool whole_ok = whole.Feed(bytes, &frames);
  platform::NetstringReader parts(1024);
  std::vector<std::string> again;
  bool parts_ok = parts.Feed(bytes.substr(0, at), &again);
  parts_ok = parts.Feed(bytes.substr(at), &again) && parts_ok;
  if (frames != again || whole_ok != parts_ok || whole.Pending() != parts.Pending()) __builtin_trap();
  for (const std::string& frame : frames) {
    if (frame.size() > 1024) __builtin_trap();
    std::string error;
    platform::ParseEngineMessage(frame, &error);
  }

  line::CallerIdReader one;
  const auto events = one.Feed(bytes);
  line::CallerIdReader two;
  auto events_again = two.Feed(bytes.substr(0, at));
  for (const auto& e : two.Feed(bytes.substr(at))) events_again.push_back(e);
  if (events != events_again) __builtin_trap();
  return 0;
}
