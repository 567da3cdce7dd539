/*
 * Turns a typed password into a salted Argon2id hash, keeps that hash in a settings record and
 * checks later entries against it. A typed text first becomes a PasswordText, a fixed ten-byte
 * form, so that setting and checking hash the same bytes. HashPassword makes the text that
 * WriteStoredPassword puts in the record; ReadStoredPassword gets it back and CheckPassword
 * compares it with a new entry. HashWellFormed guards both reading and checking, so the cost
 * limits are applied before any memory is spent on a stored hash. The hashing, Base64 decoding and
 * constant-time comparisons come from libsodium.
 */
#include "system/passhash.h"

#include <string.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/files.h"
#include "platform/sodium.h"

namespace sys {

namespace {

constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;  // 16
constexpr std::size_t kHashBytes = 32;                       // what crypto_pwhash_str makes
// The largest cost a stored hash may ask for before checking it: a slot
// asking for more is not one this program wrote.
constexpr unsigned long kMaxKibibytes = 1024 * 1024;  // 1 GiB
constexpr unsigned long kMaxPasses = 16;

// Reads a decimal number of at most 7 digits at text[at]; moves at past it.
bool TakeNumber(const std::string& text, std::size_t& at, unsigned long& value) {
  // Seven digits keep the value below 10,000,000, which fits even a 32-bit unsigned long. A longer
  // number leaves its eighth digit unread, and the caller's next TakeText then fails on it.
  const std::size_t start = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 7) {
    value = value * 10 + static_cast<unsigned long>(text[at] - '0');
    ++at;
  }
  // At least one digit is needed, and a leading zero is refused unless it is the whole number: "0"
  // passes, "065536" does not. This leaves one spelling for each value.
  return at > start && (at - start == 1 || text[start] != '0');
}

// Moves at only on a match, so it never passes the end of the text, where compare would throw. A
// text that ends too early just fails to match.
bool TakeText(const std::string& text, std::size_t& at, const char* expected) {
  const std::size_t length = std::strlen(expected);
  if (text.compare(at, length, expected) != 0) return false;
  at += length;
  return true;
}

// Unpadded Base64 of exactly `bytes` bytes.
bool Base64Of(const std::string& b64, std::size_t bytes) {
  unsigned char bin[64];
  if (bytes > sizeof bin) return false;
  std::size_t length = 0;
  const char* end = nullptr;
  if (platform::Sodium().base642bin(bin, sizeof bin, b64.data(), b64.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
    return false;
  // Given an end pointer, base642bin can succeed after stopping at a foreign character, so the end
  // is checked to have reached the last one. Trailing text is refused this way.
  return end == b64.data() + b64.size() && length == bytes;
}

std::string SlotMarkerField() { return platform::FixedField(kSlotMarker, bookdata::kPasswordSlot.width); }

}  // namespace

bool PasswordCharacter(int ch) { return ch >= 32 && ch <= 126; }

PasswordText::PasswordText() { text_.fill(' '); }

PasswordText::PasswordText(const std::string& typed) : PasswordText() {
  // Positions beyond the typed text keep the blanks of the default constructor: "secret" becomes
  // "SECRET" and four blanks. Only a to z are raised, without regard to the locale.
  for (std::size_t i = 0; i < typed.size() && i < text_.size(); ++i) {
    const char c = typed[i];
    text_[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

PasswordText::PasswordText(const PasswordText& other) : text_(other.text_) {}

PasswordText& PasswordText::operator=(const PasswordText& other) {
  text_ = other.text_;
  return *this;
}

// Wiped without the password library: a text that was never hashed needs
// no library loaded.
PasswordText::~PasswordText() { explicit_bzero(text_.data(), text_.size()); }

bool PasswordText::Empty() const {
  for (char c : text_)
    if (c != ' ') return false;
  return true;
}

bool PasswordText::SameAs(const PasswordText& other) const {
  // Both texts are always ten bytes long, so one fixed length serves for every comparison.
  return platform::Sodium().memcmp(text_.data(), other.text_.data(), text_.size()) == 0;
}

HashCost DefaultHashCost() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost& PasswordHashCost() {
  // One object for the whole run: assigning through the returned reference changes the cost of
  // later hashes, not of those already stored.
  static HashCost cost = DefaultHashCost();
  return cost;
}

// Accepts exactly the layout that CheckPassword later walks through without testing it again, so
// the two must change together. A text starting "$argon2id$v=19$m=65536,t=2,p=1$" passes the cost
// limits at 64 MiB and two passes. Then 16 bytes of salt and 32 of hash must decode, with nothing
// left over.
bool HashWellFormed(const std::string& hash) {
  std::size_t at = 0;
  unsigned long kib = 0, passes = 0, lanes = 0;
  if (!TakeText(hash, at, "$argon2id$v=19$m=") || !TakeNumber(hash, at, kib)) return false;
  if (!TakeText(hash, at, ",t=") || !TakeNumber(hash, at, passes)) return false;
  if (!TakeText(hash, at, ",p=") || !TakeNumber(hash, at, lanes) || !TakeText(hash, at, "$")) return false;
  if (kib < crypto_pwhash_MEMLIMIT_MIN / 1024 || kib > kMaxKibibytes) return false;
  if (passes < crypto_pwhash_OPSLIMIT_MIN || passes > kMaxPasses || lanes != 1) return false;
  const std::size_t dollar = hash.find('$', at);
  if (dollar == std::string::npos) return false;
  return Base64Of(hash.substr(at, dollar - at), kSaltBytes) && Base64Of(hash.substr(dollar + 1), kHashBytes);
}

StoredPassword ReadStoredPassword(const bookdata::Record& settings1) {
  StoredPassword stored;
  const std::string slot = settings1.Raw(bookdata::kPasswordSlot);
  if (slot.compare(0, kPasswordLength, std::string(kPasswordLength, ' ')) == 0) return stored;
  // From here on the slot is not blank, so each early return reports Uncheckable and never None; a
  // damaged record can't pass for one without a password.
  stored.state = SlotState::Uncheckable;
  if (slot != SlotMarkerField()) return stored;
  const std::string area = settings1.Raw(kHashField);
  const std::size_t end = area.find('\0');
  // The hash must be followed by at least one zero byte, and by zero bytes only, up to the end of
  // the area.
  if (end == std::string::npos || area.find_first_not_of('\0', end) != std::string::npos) return stored;
  const std::string hash = area.substr(0, end);
  if (!HashWellFormed(hash)) return stored;
  stored.state = SlotState::Checkable;
  stored.hash = hash;
  return stored;
}

void WriteStoredPassword(bookdata::Record& settings1, const std::string& hash) {
  // A hash as long as the field is refused too, because ReadStoredPassword needs a zero byte after
  // it. The check comes before the first change, so a refused hash leaves the record as it was.
  if (hash.empty() || hash.size() >= static_cast<std::size_t>(kHashField.width))
    throw std::logic_error("The password hash does not fit its place in the settings record.");
  settings1.Set(bookdata::kPasswordSlot, kSlotMarker);
  // The text form ends in zero bytes, not in the blanks of a text field.
  std::string area = hash;
  // Filling up to the full width also clears what remains of a longer earlier hash, and keeps the
  // record the same length when the bytes are replaced.
  area.resize(static_cast<std::size_t>(kHashField.width), '\0');
  std::string bytes = settings1.Bytes();
  bytes.replace(static_cast<std::size_t>(kHashField.offset), area.size(), area);
  settings1 = bookdata::Record(bytes);
}

void ClearStoredPassword(bookdata::Record& settings1) {
  settings1.Set(bookdata::kPasswordSlot, "");
  // What a new book holds there.
  bookdata::ClearReservedSettings(settings1);
}

std::string HashPassword(const PasswordText& password) {
  const platform::SodiumLibrary& sodium = platform::Sodium();
  const HashCost cost = PasswordHashCost();
  char out[crypto_pwhash_STRBYTES];
  // libsodium draws a new random salt on each call, so the same password gives a different text
  // every time. Hashes can therefore be compared only through CheckPassword, not as strings.
  if (sodium.pwhash_str_alg(out, password.Data(), password.Size(), cost.opslimit, cost.memlimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("There is not enough memory to protect the password.");
  }
  return std::string(out);
}

bool VerifyPassword(const std::string& hash, const PasswordText& password) {
  // A check that could not be made also gives false here; callers that must tell the two apart use
  // CheckPassword.
  return CheckPassword(hash, password).result == PasswordVerdict::Result::kRight;
}

PasswordVerdict CheckPassword(const std::string& hash, const PasswordText& password) {
  PasswordVerdict verdict;
  if (!HashWellFormed(hash)) return verdict;
  // The check made from its parts ("$argon2id$v=19$m=KIB,t=PASSES,p=1$
  // SALT$HASH"): the hash of the typed password with the stored salt and
  // cost, compared in constant time. A hash that cannot be made is a
  // check that could not be made, never a wrong password.
  std::size_t at = std::strlen("$argon2id$v=19$m=");
  unsigned long kib = 0, passes = 0, lanes = 0;
  // The results of TakeNumber are not tested because HashWellFormed has already accepted this
  // text. at starts at 17, just behind "m=", and each step skips the separator that was matched
  // there.
  TakeNumber(hash, at, kib);
  at += std::strlen(",t=");
  TakeNumber(hash, at, passes);
  at += std::strlen(",p=");
  TakeNumber(hash, at, lanes);
  ++at;  // "$"
  const std::size_t dollar = hash.find('$', at);
  const platform::SodiumLibrary& sodium = platform::Sodium();
  unsigned char salt[kSaltBytes], stored[kHashBytes], made[kHashBytes];
  std::size_t length = 0;
  if (sodium.base642bin(salt, sizeof salt, hash.data() + at, dollar - at, nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
      length != kSaltBytes)
    return verdict;
  if (sodium.base642bin(stored, sizeof stored, hash.data() + dollar + 1, hash.size() - dollar - 1, nullptr,
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
      length != kHashBytes)
    return verdict;
  // Cleared so that an error left by an earlier call is not taken for the reason of this one. A
  // failure that leaves it at 0 is reported as lack of memory.
  errno = 0;
  // The recorded cost is used, not PasswordHashCost, since another cost would give another hash.
  // The text counts in KiB and libsodium in bytes, hence the factor of 1024.
  if (sodium.pwhash(made, sizeof made, password.Data(), password.Size(), salt, passes,
                    static_cast<std::size_t>(kib) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    // Saved at once, because building the strings below may change errno.
    const int err = errno;
    verdict.result = PasswordVerdict::Result::kNotChecked;
    // Rounded up to whole megabytes: 65536 KiB gives 64, and 8 KiB gives 1 instead of 0.
    const std::string need = " (the check needs " + std::to_string((kib + 1023) / 1024) + " MB)";
    verdict.why = err == ENOMEM || err == 0 ? "there is not enough memory for it" + need + "."
                                            : std::string(std::strerror(err)) + need + ".";
    return verdict;
  }
  verdict.result = sodium.memcmp(made, stored, sizeof made) == 0 ? PasswordVerdict::Result::kRight
                                                                 : PasswordVerdict::Result::kWrong;
  explicit_bzero(made, sizeof made);
  return verdict;
}

}  // namespace sys
