#pragma once
// Who an entry is, whatever it holds: a serial number kept in the entry's
// own record (its two spare integers, so it moves with the record when
// Delete Name moves entries, and stays through every edit), and the UID
// of that serial, kept in a file beside the book ("DialLst2.uid"). The
// program gives every name it adds a serial and a new UID; telvox-books
// gives one to each entry that has none yet, and an entry made from a
// card keeps the card's UID.
//
// The identity file is text:
//   # comments
//   telvox entry identities 1
//   last 42                      the highest serial ever given
//   17 urn:uuid:0b8e2f5c-...     a serial and its UID (%-escaped)
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bookdata/bookfile.h"

namespace bookdata {

// The serial of an entry: Spare1 (low 16 bits) and Spare2 (high 16 bits)
// as one unsigned number; 0 for none.
std::uint32_t EntrySerial(const Record& rec);
void SetEntrySerial(Record& rec, std::uint32_t serial);

// "DialLst1.uid", "DialLst2.uid".
std::string IdentityFileName(int book);

struct IdentityFile {
  std::uint32_t last = 0;                     // the highest serial given
  std::map<std::uint32_t, std::string> uids;  // by serial
};

// The file's text, and the identities of a text; ParseIdentities throws
// platform::FileError naming the line of `name` that is not as written.
std::string FormatIdentities(const IdentityFile& ids);
IdentityFile ParseIdentities(const std::string& text, const std::string& name);
// Reads the file at path (none there: no identities). Throws FileError
// for one that cannot be read or is damaged.
IdentityFile ReadIdentities(const std::string& path);
// Rewrites the file through a temporary file and a rename.
void WriteIdentities(const std::string& path, const IdentityFile& ids);

// The UID of every entry of a book's records (image: records 1 to n of
// book `book`, 309 bytes each), by record: element k - FirstEntryRecord
// for record k, empty for a vacant record. An entry has its own UID when
// its serial is named in the file and no entry before it has the serial
// or the UID. Any other entry (one of an older program or an older book,
// or one whose serial is not in the file) is given one made from the
// book's number, its name (without regard to case) and number, and how
// many entries of that name and number were given one before it: the
// same each time, as long as the book is not changed, and the same that
// GiveIdentities then keeps for it.
std::vector<std::string> EntryUids(const std::string& image, int book, const IdentityFile& ids);

// What EntryUids gives, for a book read a piece at a time: every record
// from FirstEntryRecord(book) on is shown to See, in order, then again in
// order to Uid. Keeps a few bytes for each entry, not its record. ids
// must outlive it and stay as it is.
class EntryUidFinder {
 public:
  EntryUidFinder(int book, const IdentityFile& ids);
  void See(std::int64_t k, std::string_view record);  // 309 bytes
  // The UID of record k, as EntryUids gives it (empty for a vacant one).
  std::string Uid(std::int64_t k, std::string_view record);
  // Whether entry k has its own UID (else one is made for it), and
  // whether its serial is its alone (and not 0); after See.
  bool Own(std::int64_t k) const { return (State(k) & kOwn) != 0; }
  bool SerialFree(std::int64_t k) const { return (State(k) & kSerialFree) != 0; }
  // Before the records are shown to Uid once more.
  void Restart();

 private:
  static constexpr std::uint8_t kEntry = 1, kOwn = 2, kSerialFree = 4;
  std::uint8_t State(std::int64_t k) const {
    const auto i = static_cast<std::size_t>(k - first_);
    return i < states_.size() ? states_[i] : 0;
  }

  int book_;
  std::int64_t first_;
  const IdentityFile& ids_;
  std::vector<std::uint8_t> states_;  // by record, from first_
  std::unordered_set<std::uint32_t> serials_;
  std::unordered_set<std::string_view> taken_;  // the entries' own UIDs, in ids_
  std::unordered_set<std::string> made_;        // the UIDs made for the others so far
  std::unordered_map<std::string, int> seen_;   // of each key, how many were given one
};

// Gives every entry of the image that has no identity of its own the one
// EntryUids gives it, with a new serial where it has none or shares one:
// the records' serials are set and the file learns their UIDs. Returns
// how many entries were given one.
int GiveIdentities(std::string& image, int book, IdentityFile& ids);

// Serial numbers for new entries: one more than any entry of the image
// has and than the file's last, then on from there; where the numbers are
// used up (a record whose spares held -1 and -1), the lowest that neither
// the image nor the file uses. The image and the file must outlive it, and
// a serial given must be set in the image or named in the file before the
// next is asked for.
class SerialSource {
 public:
  SerialSource(const std::string& image, int book, const IdentityFile& ids);
  std::uint32_t Next();

 private:
  const std::string& image_;
  int book_;
  const IdentityFile& ids_;
  std::uint32_t highest_;
  bool used_up_ = false;
  std::unordered_set<std::uint32_t> used_;
  std::uint32_t lowest_ = 1;
};

// Forgets the UIDs of serials that no entry of the images has (the
// entries of deleted names); last stays.
void KeepIdentitiesOf(IdentityFile& ids, const std::vector<const std::string*>& images, int book);

// Gives a new entry of a book (image: its records as they are) its
// identity before it is written: the next serial (SerialSource) and uid
// (a new random one when empty), recorded in the identity file at path.
// Returns the serial. Throws FileError when the file cannot be read or
// written; rec is then left as it was.
std::uint32_t GiveNewEntryIdentity(const std::string& path, const std::string& image, int book, Record& rec,
                                   const std::string& uid = "");

// A new random UID ("urn:uuid:" and a version 4 UUID).
std::string NewUid();
// A UID that depends only on the text: "urn:uuid:" and a UUID made from
// its hash (version 8, the form for UUIDs made in a way of one's own).
std::string DerivedUid(const std::string& text);

// 32 hex digits of a hash of any bytes.
std::string HashHex(const std::string& bytes);

// Bytes of a text that a line of words cannot hold as they are (blanks,
// control characters, "%") as "%XX"; and back (false for a broken escape).
std::string EscapeWord(const std::string& text);
bool UnescapeWord(const std::string& text, std::string* out);

}  // namespace bookdata
