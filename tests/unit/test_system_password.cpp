// What of a typed password counts, and the one-way form it is kept in,
// in settings record 1.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

#include "bookdata/bookfile.h"
#include "support/book_builder.h"
#include "support/case_name.h"
#include "support/unprivileged.h"
#include "system/passhash.h"

namespace {

// One pass over 8192 bytes, which a hash text records as t=1 and m=8, since m counts KiB.
constexpr sys::HashCost kCheap{1, 8192};

// PasswordHashCost() hands out a reference to one setting shared by the whole process. Tests on
// this fixture may assign to it freely: TearDown also runs after a failed ASSERT and puts the
// saved cost back.
class CheapCost : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sys::PasswordHashCost();
    sys::PasswordHashCost() = kCheap;
  }
  void TearDown() override { sys::PasswordHashCost() = saved_; }
  sys::HashCost saved_{};
};

// Settings record 1 as a new book has it, cut from the front of the settings bytes. Offsets in the
// tests below count from 0 within this record.
bookdata::Record NewSettingsRecord() {
  return bookdata::Record(testsupport::SettingsRecords().substr(0, bookdata::kRecordLength));
}

struct SameCase {
  const char* what;
  std::string set, typed;
  bool same;
};

class PasswordRules : public ::testing::TestWithParam<SameCase> {};

TEST_P(PasswordRules, TypedPasswordsCountTheSameWhenTheRulesSaySo) {
  // Both sides go through PasswordText, so the rules apply equally to the password being set and
  // the one being typed. "abcdefghijkl" and "ABCDEFGHIJ" both come down to the same ten letters,
  // while "abcdefghij" and "abcdefghi" still differ in the tenth.
  const SameCase& c = GetParam();
  EXPECT_EQ(sys::PasswordText(c.set).SameAs(sys::PasswordText(c.typed)), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordRules,
    ::testing::Values(SameCase{"set in lower case, typed in upper", "secret", "SECRET", true},
                      SameCase{"set in upper case, typed in lower", "SECRET", "secret", true},
                      SameCase{"only the first ten characters count", "abcdefghijkl", "ABCDEFGHIJ", true},
                      SameCase{"nine of ten characters are not enough", "abcdefghij", "abcdefghi", false},
                      SameCase{"trailing blanks do not matter", "pass", "pass      ", true},
                      SameCase{"leading blanks do", "pass", " pass", false},
                      SameCase{"digits and signs are kept as typed", "1+2=3!", "1+2=3!", true},
                      SameCase{"the old cancel marker is a password like any other", "Exit", "exit", true},
                      SameCase{"a different password", "secret", "secreT1", false}),
    testsupport::ByWhat());

// Every letter, "a" to "z", counts the same in either case.
TEST(PasswordText, EveryLetterIsCaseBlind) {
  // Case folding that merely ignored bit 0x20 would pass this loop as well. The pairs of signs
  // after it catch that: '@' is 0x40 and '`' is 0x60, just as far apart as 'A' and 'a', yet they
  // must stay different.
  for (char lower = 'a'; lower <= 'z'; ++lower) {
    const char upper = static_cast<char>(lower - 'a' + 'A');
    EXPECT_TRUE(sys::PasswordText(std::string(3, lower)).SameAs(sys::PasswordText(std::string(3, upper))))
        << lower;
  }
  // Only letters: the signs beside them in the character set stay.
  for (const auto& [a, b] : {std::pair{'@', '`'}, {'[', '{'}, {'^', '~'}})
    EXPECT_FALSE(sys::PasswordText(std::string(1, a)).SameAs(sys::PasswordText(std::string(1, b)))) << a;
}

TEST(PasswordText, BlanksAloneAreNoPassword) {
  // Trailing blanks do not count, so a text of blanks comes down to nothing. A blank with a
  // character behind it is a leading one and does count.
  EXPECT_TRUE(sys::PasswordText("").Empty());
  EXPECT_TRUE(sys::PasswordText("   ").Empty());
  EXPECT_FALSE(sys::PasswordText(" x").Empty());
}

TEST(PasswordText, OnlyPrintableAsciiMayBeTyped) {
  // The range runs from the blank, 32, to '~', 126; the refused 31 and 127 are its nearest
  // neighbours.
  for (int ch : {' ', 'a', 'Z', '0', '~', '!'}) EXPECT_TRUE(sys::PasswordCharacter(ch)) << ch;
  // Accented letters of the code page, control keys, Delete.
  for (int ch : {0x82, 0x8A, 0xE9, 0xFF, 0, 1, 8, 13, 22, 27, 31, 127})
    EXPECT_FALSE(sys::PasswordCharacter(ch)) << ch;
}

TEST_F(CheapCost, AStoredPasswordIsCheckedAndKeepsToItsBytes) {
  bookdata::Record record = NewSettingsRecord();
  // Kept to compare with twice: for the bytes around the two stored fields after writing, and for
  // the whole record after clearing.
  const std::string before = record.Bytes();
  sys::WriteStoredPassword(record, sys::HashPassword(sys::PasswordText("Secret")));
  const std::string& bytes = record.Bytes();

  // The marker has 17 characters and is filled with blanks to the 20 bytes of its slot.
  EXPECT_EQ(bytes.substr(149, 20), "Telvox Argon2id 1   ");
  const std::string area = bytes.substr(189, 110);
  const std::size_t end = area.find('\0');
  // This must hold before the rest is looked at: a search starting from npos finds nothing, so the
  // check for zero bytes would pass even for an area without a terminator.
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(area.substr(0, 27), "$argon2id$v=19$m=8,t=1,p=1$");
  EXPECT_EQ(area.find_first_not_of('\0', end), std::string::npos);
  // Nothing else of the record changed: the screen-saver setting between
  // the slot and the hash, the integers behind it.
  EXPECT_EQ(bytes.substr(0, 149), before.substr(0, 149));
  // The fields lie end to end: the slot ends at 149 + 20 = 169, the hash area starts 20 bytes on
  // at 189 and ends at 189 + 110 = 299.
  EXPECT_EQ(bytes.substr(169, 20), before.substr(169, 20));
  EXPECT_EQ(bytes.substr(299), before.substr(299));

  const sys::StoredPassword stored = sys::ReadStoredPassword(record);
  ASSERT_EQ(stored.state, sys::SlotState::Checkable);
  EXPECT_TRUE(sys::VerifyPassword(stored.hash, sys::PasswordText("SECRET")));
  EXPECT_FALSE(sys::VerifyPassword(stored.hash, sys::PasswordText("Secre")));
  EXPECT_FALSE(sys::VerifyPassword(stored.hash, sys::PasswordText("")));

  // Clearing undoes both fields, marker and hash, so that the record equals a new one byte for
  // byte.
  sys::ClearStoredPassword(record);
  EXPECT_EQ(record.Bytes(), before);
  EXPECT_EQ(sys::ReadStoredPassword(record).state, sys::SlotState::None);
}

TEST_F(CheapCost, TheRecordHoldsNeitherThePasswordNorItsLettersInAnotherOrder) {
  bookdata::Record record = NewSettingsRecord();
  sys::WriteStoredPassword(record, sys::HashPassword(sys::PasswordText("Wombat")));
  const std::string& bytes = record.Bytes();
  std::string letters = "WOMBAT";
  // Sorting makes the order of the letters irrelevant: a window holding "tabmow" becomes "ABMOTW",
  // the same as the sorted password. Each window is raised to upper case first, so mixed case is
  // found too.
  std::sort(letters.begin(), letters.end());
  for (const std::string& form : {std::string("Wombat"), std::string("WOMBAT"), std::string("wombat")})
    EXPECT_EQ(bytes.find(form), std::string::npos) << form;
  // Adding the length on the left keeps the last full window in the loop and cannot wrap below
  // zero, as a subtraction from the size could.
  for (std::size_t at = 0; at + letters.size() <= bytes.size(); ++at) {
    std::string window = bytes.substr(at, letters.size());
    std::transform(window.begin(), window.end(), window.begin(), [](char c) { return std::toupper(c); });
    std::sort(window.begin(), window.end());
    EXPECT_NE(window, letters) << "at " << at;
  }
}

TEST_F(CheapCost, TheSamePasswordIsStoredDifferentlyEachTime) {
  const std::string one = sys::HashPassword(sys::PasswordText("Secret"));
  const std::string two = sys::HashPassword(sys::PasswordText("Secret"));
  // Each hash carries its own random salt, so two stored texts cannot be compared to see whether
  // the passwords are equal; only VerifyPassword can tell.
  EXPECT_NE(one, two);
  EXPECT_TRUE(sys::VerifyPassword(one, sys::PasswordText("secret")));
  EXPECT_TRUE(sys::VerifyPassword(two, sys::PasswordText("secret")));
}

TEST_F(CheapCost, AHashIsCheckedAtTheCostItRecordsWhateverNewHashesCost) {
  const std::string old = sys::HashPassword(sys::PasswordText("Secret"));
  // From here new hashes take 2 passes over 16384 bytes, recorded as m=16,t=2. The hash made
  // before still says m=8,t=1 and must verify by those numbers, so changing the cost does not lock
  // out existing passwords.
  sys::PasswordHashCost() = {2, 16384};
  const std::string dearer = sys::HashPassword(sys::PasswordText("Secret"));
  EXPECT_NE(dearer.find("$m=16,t=2,p=1$"), std::string::npos) << dearer;
  EXPECT_TRUE(sys::VerifyPassword(old, sys::PasswordText("Secret")));
  EXPECT_TRUE(sys::VerifyPassword(dearer, sys::PasswordText("Secret")));
}

// Reads DefaultHashCost and not the changeable setting, so it needs no fixture and does not depend
// on what other tests assign.
TEST(PasswordCost, NewHashesCostWhatArgon2idCallsInteractive) {
  const sys::HashCost cost = sys::DefaultHashCost();
  EXPECT_EQ(cost.opslimit, 2u);
  EXPECT_EQ(cost.memlimit, 64u * 1024 * 1024);
}

struct SlotCase {
  const char* what;
  std::string slot;        // bytes 149-168
  std::string hash_bytes;  // bytes 189-298; empty: as a new book has them
  sys::SlotState state;
};

class StoredSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(StoredSlots, OnlyTheFormThisProgramWritesCanBeChecked) {
  const SlotCase& c = GetParam();
  std::string bytes = NewSettingsRecord().Bytes();
  // The replacement must be exactly 20 bytes, or everything behind the slot would shift and the
  // hash would no longer start at byte 189.
  bytes.replace(149, 20, platform::FixedField(c.slot, 20));
  if (!c.hash_bytes.empty()) {
    std::string area = c.hash_bytes;
    // Short texts are filled with zero bytes to the full area, which also supplies the terminator.
    // A text of 110 characters gets none.
    area.resize(110, '\0');
    bytes.replace(189, 110, area);
  }
  EXPECT_EQ(sys::ReadStoredPassword(bookdata::Record(bytes)).state, c.state);
}

// With the 27-character prefix and the "$" between them, salt and hash make 27 + 22 + 1 + 43 = 93
// characters, leaving 17 zero bytes in the area.
const std::string kSalt = "c2FsdHNhbHRzYWx0c2FsdA";                       // 16 bytes
const std::string kHash = "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";  // 32 bytes
const std::string kMarker = "Telvox Argon2id 1";

// Most refused hashes differ from the well-formed one in a single part, so each case tests one
// rule. Memory is in KiB: 4194304 asks for 4 GiB. With 13 blanks the text has 93 + 13 = 106 bytes
// and is still terminated, so it is the blanks that make it uncheckable. For "no password" the
// first ten bytes decide: "XYZ" behind ten blanks changes nothing, but a letter in the second byte
// does.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSlots,
    ::testing::Values(
        SlotCase{"blank: no password", "", "", sys::SlotState::None},
        SlotCase{"ten blanks first, whatever follows", std::string(10, ' ') + "XYZ", "",
                 sys::SlotState::None},
        SlotCase{"a well-formed hash behind the marker", kMarker,
                 "$argon2id$v=19$m=8,t=1,p=1$" + kSalt + "$" + kHash, sys::SlotState::Checkable},
        SlotCase{"the old scrambled form", "DQSWZ^`bdf", "", sys::SlotState::Uncheckable},
        SlotCase{"a blank first byte but more behind it", " ABCDEFGHI", "", sys::SlotState::Uncheckable},
        SlotCase{"the marker without a hash", kMarker, "", sys::SlotState::Uncheckable},
        SlotCase{"the marker cut short", "Telvox Argon2id",
                 "$argon2id$v=19$m=8,t=1,p=1$" + kSalt + "$" + kHash, sys::SlotState::Uncheckable},
        SlotCase{"another algorithm", kMarker, "$argon2i$v=19$m=8,t=1,p=1$" + kSalt + "$" + kHash,
                 sys::SlotState::Uncheckable},
        SlotCase{"a cost of more memory than the program checks", kMarker,
                 "$argon2id$v=19$m=4194304,t=1,p=1$" + kSalt + "$" + kHash, sys::SlotState::Uncheckable},
        SlotCase{"too many passes", kMarker, "$argon2id$v=19$m=8,t=99,p=1$" + kSalt + "$" + kHash,
                 sys::SlotState::Uncheckable},
        SlotCase{"a salt that is not Base64", kMarker,
                 "$argon2id$v=19$m=8,t=1,p=1$c2FsdH*hbHRzYWx0c2FsdA$" + kHash, sys::SlotState::Uncheckable},
        SlotCase{"a hash cut short", kMarker,
                 "$argon2id$v=19$m=8,t=1,p=1$" + kSalt + "$" + kHash.substr(0, 40),
                 sys::SlotState::Uncheckable},
        SlotCase{"blanks after the hash instead of zero bytes", kMarker,
                 "$argon2id$v=19$m=8,t=1,p=1$" + kSalt + "$" + kHash + std::string(13, ' '),
                 sys::SlotState::Uncheckable},
        SlotCase{"no zero byte at the end", kMarker, std::string(110, 'x'), sys::SlotState::Uncheckable}),
    testsupport::ByWhat());

// The system's memory as small as a limit on the address space makes it:
// the right password cannot be checked, and says so; it is never a wrong
// one. In a child, the limit a little above what it uses already.
TEST(StoredPassword, APasswordThatCannotBeCheckedIsNotAWrongOne) {
  sys::HashCost saved = sys::PasswordHashCost();
  // 32 MB is well above the 8 MB the child is left with. The setting can go back at once, since
  // the check takes its cost from the hash.
  sys::PasswordHashCost() = {1, 32u << 20};
  const std::string hash = sys::HashPassword(sys::PasswordText("Secret"));
  sys::PasswordHashCost() = saved;
  // First without a limit: the same hash and password give a clear verdict, so the other result in
  // the child comes from the limit.
  EXPECT_EQ(sys::CheckPassword(hash, sys::PasswordText("secret")).result,
            sys::PasswordVerdict::Result::kRight);
  EXPECT_EQ(sys::CheckPassword(hash, sys::PasswordText("other")).result,
            sys::PasswordVerdict::Result::kWrong);
  // The limit is set in a child because lowering the hard limit cannot be undone without privilege
  // and would starve the tests that follow. The returned string is either the program's reason or
  // the step that went wrong.
  const std::string result = testsupport::InChild([&] {
    std::ifstream status("/proc/self/status");
    unsigned long long kib = 0;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) kib = std::stoull(line.substr(7));
    // VmSize is in KiB, the limit in bytes: 20000 KiB in use gives (20000 + 8192) * 1024 =
    // 28868608.
    const rlim_t limit = static_cast<rlim_t>((kib + 8192) * 1024);
    const rlimit small{limit, limit};
    // A count of 0 means that no VmSize line was found.
    if (kib == 0 || setrlimit(RLIMIT_AS, &small) != 0) return std::string("no limit on the address space");
    const sys::PasswordVerdict verdict = sys::CheckPassword(hash, sys::PasswordText("secret"));
    if (verdict.result != sys::PasswordVerdict::Result::kNotChecked) return std::string("checked");
    return verdict.why;
  });
  EXPECT_EQ(result, "there is not enough memory for it (the check needs 32 MB).");
}

TEST(StoredPassword, AnUncheckableSlotMatchesNoPassword) {
  EXPECT_FALSE(sys::VerifyPassword("DQSWZ^`bdf", sys::PasswordText("secret")));
  // An empty hash must not match even the empty password, or a slot without a hash would open to
  // just pressing Enter.
  EXPECT_FALSE(sys::VerifyPassword("", sys::PasswordText("")));
}

}  // namespace
