// "FonCtrlP.ini" of any content, read as the control panel reads it:
// exactly 21 numbers in their ranges or nothing; a look read, written back
// as the panel stores it, reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "accessories/look.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto look = accessories::ParseLookFile(bytes);
  if (!look) return 0;
  if (!accessories::ValidLook(*look)) __builtin_trap();
  const auto again = accessories::ParseLookFile(accessories::LookFileText(*look));
  if (!again || *again != *look) __builtin_trap();
  return 0;
}
