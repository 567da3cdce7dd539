#include "booktool/identity.h"

#include <sodium.h>

#include <map>

#include "bookdata/entrytexts.h"
#include "booktool/errors.h"
#include "booktool/text.h"

namespace booktool {

namespace {

void StartSodium() {
  if (sodium_init() < 0) throw ToolError("The hashing library could not be started.");
}

std::string Hex(const unsigned char* bytes, std::size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// "urn:uuid:" and the 16 bytes as a UUID of the given version.
std::string UuidUrn(unsigned char bytes[16], int version) {
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | (version << 4));
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  const std::string hex = Hex(bytes, 16);
  return "urn:uuid:" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string HashHex(const std::string& bytes) {
  StartSodium();
  unsigned char hash[16];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                     nullptr, 0);
  return Hex(hash, sizeof hash);
}

std::string ContentHash(const Contact& contact) {
  const bookdata::Record rec = RecordOfContact(contact);
  return HashHex(rec.Bytes().substr(0, bookdata::kRecNumOffset));
}

std::string NewUid() {
  StartSodium();
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  return UuidUrn(bytes, 4);
}

std::string DerivedUid(const std::string& text) {
  StartSodium();
  unsigned char bytes[16];
  crypto_generichash(bytes, sizeof bytes, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     nullptr, 0);
  return UuidUrn(bytes, 8);
}

std::vector<CardIdentity> BookIdentities(const BookImage& book) {
  std::vector<CardIdentity> ids;
  std::map<std::string, int> seen;
  for (std::int64_t k = book.FirstEntry(); k <= book.Count(); ++k) {
    const bookdata::Record rec = book.At(k);
    CardIdentity id;
    if (!bookdata::IsVacantRecord(rec)) {
      const std::string key =
          std::to_string(book.book) + '\n' + FoldCase(rec.Get(bookdata::kName)) + '\n' + rec.Get(bookdata::kNumber);
      id.uid = DerivedUid("telvox-entry\n" + key + '\n' + std::to_string(seen[key]++));
    }
    ids.push_back(std::move(id));
  }
  return ids;
}

std::string CardUid(const Card& card) {
  for (const Property& p : card.properties)
    if (p.name == "UID") return Trim(Unescape(p.value));
  return "";
}

}  // namespace booktool
