// Identity files and books of any content: a file that is not one is
// refused with a sentence and nothing else; one that is reads back as it
// was written; the UIDs of a book's entries are distinct and stay as they
// are when the entries are given identities, which a second time gives
// none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "bookdata/bookfile.h"
#include "bookdata/identity.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The identity file's text, a zero byte, then the bytes of book 2.
  const std::size_t split = input.find('\0');
  const std::string text = input.substr(0, split);
  std::string image = split == std::string::npos ? std::string() : input.substr(split + 1);
  image.resize(image.size() / bookdata::kRecordLength * bookdata::kRecordLength);

  bookdata::IdentityFile ids;
  try {
    ids = bookdata::ParseIdentities(text, "DialLst2.uid");
  } catch (const platform::FileError&) {
    ids = {};
  }
  const bookdata::IdentityFile back = bookdata::ParseIdentities(bookdata::FormatIdentities(ids), "f");
  if (back.uids != ids.uids || back.last != ids.last) std::abort();

  for (int book : {1, 2}) {
    std::string bytes = image;
    bookdata::IdentityFile given = ids;
    const std::vector<std::string> uids = bookdata::EntryUids(bytes, book, given);
    std::set<std::string> distinct;
    for (const std::string& uid : uids)
      if (!uid.empty() && !distinct.insert(uid).second) std::abort();
    bookdata::GiveIdentities(bytes, book, given);
    if (bookdata::EntryUids(bytes, book, given) != uids) std::abort();
    if (bookdata::GiveIdentities(bytes, book, given) != 0) std::abort();
  }
  return 0;
}
