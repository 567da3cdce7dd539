// Settings records of any content: reading the stored password, which a
// damaged file or another program may have written. A slot read as
// checkable must hold a hash of the form and cost this program makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bookdata/bookfile.h"
#include "system/passhash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bookdata::Record record(std::string(reinterpret_cast<const char*>(data), size));
  const sys::StoredPassword stored = sys::ReadStoredPassword(record);
  if (stored.state == sys::SlotState::Checkable && !sys::HashWellFormed(stored.hash)) std::abort();
  if (stored.state != sys::SlotState::Checkable && !stored.hash.empty()) std::abort();
  return 0;
}
