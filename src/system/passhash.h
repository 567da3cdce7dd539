#pragma once
// The password's rules that need no window: which typed characters a
// password may hold, what of a typed password counts, and the one-way
// form it is kept in, in settings record 1 of book 1.
//
// Stored form (settings record 1):
//   bytes 149-168 (`PasswordSlot`): 20 blanks when no password is set
//     (ten blanks in the first ten bytes are enough to mean none);
//     otherwise the marker kSlotMarker, blank-padded to 20 bytes.
//   bytes 189-298 (the three reserved fields behind `ScreenSaverSetting`):
//     with a password, the Argon2id hash of libsodium's crypto_pwhash_str
//     in its standard text form, "$argon2id$v=19$m=KIB,t=PASSES,p=1$"
//     + the salt and the hash in unpadded Base64, then zero bytes to the
//     end; it records its own cost, so it stays checkable when the cost
//     of new hashes changes. Without a password these bytes hold what a
//     new book has there (zero bytes, 40 blanks from 239, zero bytes).
// Anything else in the slot is a form this program does not write: it
// cannot be checked, and nothing unlocks it.
#include <array>
#include <cstddef>
#include <string>

#include "bookdata/bookfile.h"

namespace sys {

// Characters of a password that count; more may be typed.
inline constexpr int kPasswordLength = 10;
// Characters the password box takes.
inline constexpr int kMaxTypedPassword = 20;

// The three reserved fields behind ScreenSaverSetting, bytes 189-298.
inline constexpr bookdata::Field kHashField{
    bookdata::kReservedZeros1.offset,
    bookdata::kReservedZeros2.offset + bookdata::kReservedZeros2.width - bookdata::kReservedZeros1.offset};
inline const std::string kSlotMarker = "Telvox Argon2id 1";

// Whether a typed character may be part of a password: the blank and the
// printable ASCII characters. Accented letters and control keys are
// refused, because another terminal may send other bytes for them and
// the password could not be typed again.
bool PasswordCharacter(int ch);

// What counts of a typed password: its first ten characters in upper
// case, trailing blanks not counting (held blank-padded to ten). The
// bytes are wiped when it goes.
class PasswordText {
 public:
  PasswordText();
  explicit PasswordText(const std::string& typed);
  PasswordText(const PasswordText& other);
  PasswordText& operator=(const PasswordText& other);
  ~PasswordText();

  // Nothing typed, or blanks only.
  bool Empty() const;
  // Compared in constant time.
  bool SameAs(const PasswordText& other) const;
  const char* Data() const { return text_.data(); }
  std::size_t Size() const { return text_.size(); }

 private:
  std::array<char, kPasswordLength> text_;
};

// The cost of hashing a new password. Checking takes the cost recorded in
// the stored form.
struct HashCost {
  unsigned long long opslimit;
  std::size_t memlimit;  // bytes
};
// Argon2id's interactive cost: a fraction of a second on a normal machine.
HashCost DefaultHashCost();
// The cost new hashes use; tests set a cheaper one.
HashCost& PasswordHashCost();

enum class SlotState {
  None,        // no password set
  Checkable,   // a hash this program wrote
  Uncheckable  // damaged, or written by another program
};

struct StoredPassword {
  SlotState state = SlotState::None;
  std::string hash;  // the hash's text form when Checkable
};

// The stored password of settings record 1.
StoredPassword ReadStoredPassword(const bookdata::Record& settings1);
// Puts a hash made by HashPassword into settings record 1.
void WriteStoredPassword(bookdata::Record& settings1, const std::string& hash);
// No password: the slot blank, the hash bytes back to a new book's.
void ClearStoredPassword(bookdata::Record& settings1);

// Whether a text is a hash in the form HashPassword makes, with a cost
// this program is willing to check.
bool HashWellFormed(const std::string& hash);

// A new salted hash of the password at PasswordHashCost(). Throws
// std::runtime_error when the system lacks the memory for it.
std::string HashPassword(const PasswordText& password);
// Whether the password is the one the hash was made from.
bool VerifyPassword(const std::string& hash, const PasswordText& password);

// The same, telling a wrong password from one that could not be checked
// (the system lacks the memory the hash asks for): why is then a
// sentence saying so.
struct PasswordVerdict {
  enum class Result { kRight, kWrong, kNotChecked };
  Result result = Result::kWrong;
  std::string why;
};
PasswordVerdict CheckPassword(const std::string& hash, const PasswordText& password);

}  // namespace sys
