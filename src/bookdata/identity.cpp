#include "bookdata/identity.h"

#include <pthread.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/files.h"
#include "platform/sodium.h"

namespace bookdata {

namespace {

const char* const kMagic = "telvox entry identities 1";

// An identity file holds one line per entry; far more is no such file.
constexpr std::size_t kLongestFile = std::size_t{1} << 30;

// The hashing and random library, loaded when an identity is first made.
const platform::SodiumLibrary& Library() {
  try {
    return platform::Sodium();
  } catch (const std::runtime_error& e) {
    throw platform::FileError(std::string("The library that makes identities could not be started: ") +
                              e.what());
  }
}

constexpr char kHexDigits[] = "0123456789abcdef";

std::string Hex(const unsigned char* bytes, std::size_t length) {
  std::string out(length * 2, '0');
  for (std::size_t i = 0; i < length; ++i) {
    out[2 * i] = kHexDigits[bytes[i] >> 4];
    out[2 * i + 1] = kHexDigits[bytes[i] & 15];
  }
  return out;
}

// "urn:uuid:" and the 16 bytes as a UUID of the given version.
std::string UuidUrn(unsigned char bytes[16], int version) {
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | (version << 4));
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  // urn:uuid:8-4-4-4-12
  char text[9 + 36];
  std::memcpy(text, "urn:uuid:", 9);
  char* at = text + 9;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *at++ = '-';
    *at++ = kHexDigits[bytes[i] >> 4];
    *at++ = kHexDigits[bytes[i] & 15];
  }
  return std::string(text, sizeof text);
}

// Random bytes for new UIDs, drawn from the system a thousand UIDs at a
// time rather than in one system call each (an import of thousands of
// cards makes as many); a child of fork draws afresh, so that it never
// hands out its parent's.
class RandomPool {
 public:
  static RandomPool& Get() {
    static RandomPool pool;
    return pool;
  }
  void Take(unsigned char* out, std::size_t length) {
    if (left_ < length) {
      Fill();
      left_ = sizeof bytes_;
    }
    std::memcpy(out, bytes_ + sizeof bytes_ - left_, length);
    std::memset(bytes_ + sizeof bytes_ - left_, 0, length);
    left_ -= length;
  }

 private:
  RandomPool() {
    pthread_atfork(nullptr, nullptr, [] { Get().left_ = 0; });
  }
  // The system's random bytes (getrandom), the pool's worth in one call
  // where it gives that much at once; libsodium's own draws 256 bytes a
  // call.
  void Fill() {
    std::size_t have = 0;
    while (have < sizeof bytes_) {
      const ssize_t n = getrandom(bytes_ + have, sizeof bytes_ - have, 0);
      if (n > 0) {
        have += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        // No getrandom (a very old kernel): libsodium finds another way.
        Library().randombytes_buf(bytes_ + have, sizeof bytes_ - have);
        return;
      }
    }
  }
  unsigned char bytes_[16 * 1024] = {};
  std::size_t left_ = 0;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A serial as the file writes it: decimal, 1 to 4294967295, no sign.
bool ParseSerial(std::string_view text, std::uint32_t* serial) {
  if (text.empty() || text.size() > 10 || text[0] == '0') return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > std::numeric_limits<std::uint32_t>::max()) return false;
  *serial = static_cast<std::uint32_t>(value);
  return true;
}

// Calls f(record number, serial) for every entry that is not vacant,
// reading the bytes in place (a book may have many thousand entries).
template <typename F>
void ForEachEntry(const std::string& image, int book, F f) {
  const std::int64_t count = static_cast<std::int64_t>(image.size()) / kRecordLength;
  for (std::int64_t k = FirstEntryRecord(book); k <= count; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1) * kRecordLength;
    const char* name = image.data() + at + kName.offset;
    if (std::all_of(name, name + kName.width, [](char c) { return c == ' ' || c == '\0'; })) continue;
    const auto low = static_cast<std::uint16_t>(platform::GetInt16(image, at + kSpare1Offset));
    const auto high = static_cast<std::uint16_t>(platform::GetInt16(image, at + kSpare2Offset));
    f(k, static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
  }
}

// What EntryUids finds for each entry: its UID, and whether it is the
// entry's own (else made for it, and its serial is to be kept or given).
struct Found {
  std::string uid;
  bool own = false;
  bool serial_free = false;  // its serial is its alone (and not 0)
};

std::vector<Found> FindUids(const std::string& image, int book, const IdentityFile& ids) {
  const std::int64_t count = static_cast<std::int64_t>(image.size()) / kRecordLength;
  const std::int64_t first = FirstEntryRecord(book);
  const auto record = [&](std::int64_t k) {
    return std::string_view(image).substr(static_cast<std::size_t>(k - 1) * kRecordLength, kRecordLength);
  };
  EntryUidFinder finder(book, ids);
  for (std::int64_t k = first; k <= count; ++k) finder.See(k, record(k));
  std::vector<Found> found(static_cast<std::size_t>(std::max<std::int64_t>(count - first + 1, 0)));
  for (std::int64_t k = first; k <= count; ++k) {
    Found& f = found[static_cast<std::size_t>(k - first)];
    f.uid = finder.Uid(k, record(k));
    f.own = finder.Own(k);
    f.serial_free = finder.SerialFree(k);
  }
  return found;
}

std::uint32_t HighestSerial(const std::string& image, int book) {
  std::uint32_t highest = 0;
  ForEachEntry(image, book, [&](std::int64_t, std::uint32_t serial) { highest = std::max(highest, serial); });
  return highest;
}

}  // namespace

std::uint32_t EntrySerial(const Record& rec) {
  const auto low = static_cast<std::uint16_t>(rec.GetInt(kSpare1Offset));
  const auto high = static_cast<std::uint16_t>(rec.GetInt(kSpare2Offset));
  return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

void SetEntrySerial(Record& rec, std::uint32_t serial) {
  rec.SetInt(kSpare1Offset, static_cast<std::int16_t>(static_cast<std::uint16_t>(serial & 0xFFFF)));
  rec.SetInt(kSpare2Offset, static_cast<std::int16_t>(static_cast<std::uint16_t>(serial >> 16)));
}

std::string IdentityFileName(int book) { return "DialLst" + std::to_string(book) + ".uid"; }

namespace {

void AppendEscaped(std::string& out, const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (c <= ' ' || c == 0x7F || c == '%') {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

}  // namespace

std::string EscapeWord(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

bool UnescapeWord(const std::string& text, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return false;
    *out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return true;
}

std::string FormatIdentities(const IdentityFile& ids) {
  std::string out =
      "# The identities of a Telvox book's entries, kept by Telvox and telvox-books: each entry's\n"
      "# serial number (kept in its Spare1 and Spare2) and its UID. Do not edit.\n";
  out += std::string(kMagic) + "\n";
  out += "last " + std::to_string(ids.last) + "\n";
  out.reserve(out.size() + ids.uids.size() * 56);
  for (const auto& [serial, uid] : ids.uids) {
    out += std::to_string(serial);
    out += ' ';
    AppendEscaped(out, uid);
    out += '\n';
  }
  return out;
}

IdentityFile ParseIdentities(const std::string& text, const std::string& name) {
  IdentityFile ids;
  bool magic = false, last = false;
  int number = 0;
  auto fail = [&](const std::string& what) {
    throw platform::FileError("Line " + std::to_string(number) + " of " + name + " " + what);
  };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (!magic) {
      if (line != kMagic) fail("is not \"" + std::string(kMagic) + "\": it is no identity file of Telvox.");
      magic = true;
      continue;
    }
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || line.find(' ', blank + 1) != std::string_view::npos)
      fail("is not a serial number and a UID.");
    const std::string_view word = line.substr(0, blank), value = line.substr(blank + 1);
    std::uint32_t serial = 0;
    if (word == "last" && !last) {
      if (value != "0" && !ParseSerial(value, &serial)) fail("gives no serial number as the last.");
      ids.last = serial;
      last = true;
      continue;
    }
    if (!ParseSerial(word, &serial)) fail("begins with no serial number.");
    std::string uid;
    if (!UnescapeWord(std::string(value), &uid) || uid.empty()) fail("holds no UID.");
    if (!ids.uids.emplace(serial, std::move(uid)).second) fail("names a serial number twice.");
  }
  if (number > 0 && !magic)
    throw platform::FileError(name + " holds no identities: it is no identity file of Telvox.");
  for (const auto& [serial, uid] : ids.uids) ids.last = std::max(ids.last, serial);
  return ids;
}

IdentityFile ReadIdentities(const std::string& path) {
  if (!platform::FileLength(path)) return {};
  const std::string text = platform::ReadFileCapped(path, kLongestFile + 1);
  if (text.size() > kLongestFile) throw platform::FileError(path + " is too large to be an identity file.");
  return ParseIdentities(text, path);
}

void WriteIdentities(const std::string& path, const IdentityFile& ids) {
  platform::ReplaceFile(path, FormatIdentities(ids));
}

namespace {

// EntrySerial of a record's bytes, read where they are.
std::uint32_t SerialOf(std::string_view record) {
  const auto byte = [&](int offset) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(record[static_cast<std::size_t>(offset)]));
  };
  return (byte(kSpare1Offset) | byte(kSpare1Offset + 1) << 8) |
         (byte(kSpare2Offset) | byte(kSpare2Offset + 1) << 8) << 16;
}

}  // namespace

EntryUidFinder::EntryUidFinder(int book, const IdentityFile& ids)
    : book_(book), first_(FirstEntryRecord(book)), ids_(ids) {}

void EntryUidFinder::See(std::int64_t k, std::string_view record) {
  const auto i = static_cast<std::size_t>(k - first_);
  if (states_.size() <= i) states_.resize(i + 1, 0);
  const std::string_view name = record.substr(static_cast<std::size_t>(kName.offset), kName.width);
  if (std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\0'; })) return;
  const std::uint32_t serial = SerialOf(record);
  std::uint8_t state = kEntry;
  if (serial != 0 && serials_.insert(serial).second) {
    state |= kSerialFree;
    const auto it = ids_.uids.find(serial);
    if (it != ids_.uids.end() && taken_.insert(it->second).second) state |= kOwn;
  }
  states_[i] = state;
}

std::string EntryUidFinder::Uid(std::int64_t k, std::string_view record) {
  const std::uint8_t state = State(k);
  if ((state & kEntry) == 0) return "";
  if (state & kOwn) return ids_.uids.at(SerialOf(record));
  // One made from the name and number, and how many of them were given
  // one before; never one that another entry has.
  const Record rec{std::string(record)};
  const std::string key = std::to_string(book_) + '\n' + FoldCase(rec.Get(kName)) + '\n' + rec.Get(kNumber);
  int& seen = seen_[key];
  std::string uid;
  do {
    uid = DerivedUid("telvox-entry\n" + key + '\n' + std::to_string(seen++));
  } while (taken_.count(uid) || !made_.insert(uid).second);
  return uid;
}

void EntryUidFinder::Restart() {
  made_.clear();
  seen_.clear();
}

std::vector<std::string> EntryUids(const std::string& image, int book, const IdentityFile& ids) {
  std::vector<std::string> uids;
  for (Found& f : FindUids(image, book, ids)) uids.push_back(std::move(f.uid));
  return uids;
}

int GiveIdentities(std::string& image, int book, IdentityFile& ids) {
  const std::vector<Found> found = FindUids(image, book, ids);
  const std::int64_t first = FirstEntryRecord(book);
  SerialSource serials(image, book, ids);
  int given = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Found& f = found[i];
    if (f.own || f.uid.empty()) continue;
    const std::size_t at = (static_cast<std::size_t>(first) + i - 1) * kRecordLength;
    Record rec(image.substr(at, kRecordLength));
    std::uint32_t serial = EntrySerial(rec);
    if (!f.serial_free) {
      serial = serials.Next();
      SetEntrySerial(rec, serial);
      image.replace(at, kRecordLength, rec.Bytes());
    }
    ids.uids[serial] = f.uid;
    ids.last = std::max(ids.last, serial);
    ++given;
  }
  return given;
}

SerialSource::SerialSource(const std::string& image, int book, const IdentityFile& ids)
    : image_(image), book_(book), ids_(ids), highest_(std::max(HighestSerial(image, book), ids.last)) {}

std::uint32_t SerialSource::Next() {
  if (!used_up_ && highest_ < std::numeric_limits<std::uint32_t>::max()) return ++highest_;
  if (!used_up_) {
    used_up_ = true;
    ForEachEntry(image_, book_, [&](std::int64_t, std::uint32_t serial) { used_.insert(serial); });
    for (const auto& [serial, uid] : ids_.uids) used_.insert(serial);
  }
  while (used_.count(lowest_)) ++lowest_;
  used_.insert(lowest_);
  return lowest_;
}

void KeepIdentitiesOf(IdentityFile& ids, const std::vector<const std::string*>& images, int book) {
  std::vector<std::uint32_t> live;
  for (const std::string* image : images)
    ForEachEntry(*image, book, [&](std::int64_t, std::uint32_t serial) { live.push_back(serial); });
  std::sort(live.begin(), live.end());
  auto next = live.begin();
  for (auto it = ids.uids.begin(); it != ids.uids.end();) {
    next = std::lower_bound(next, live.end(), it->first);
    if (next != live.end() && *next == it->first) {
      ++it;
    } else {
      it = ids.uids.erase(it);
    }
  }
}

std::uint32_t GiveNewEntryIdentity(const std::string& path, const std::string& image, int book, Record& rec,
                                   const std::string& uid) {
  IdentityFile ids = ReadIdentities(path);
  const std::uint32_t serial = SerialSource(image, book, ids).Next();
  ids.uids[serial] = uid.empty() ? NewUid() : uid;
  ids.last = std::max(ids.last, serial);
  WriteIdentities(path, ids);
  SetEntrySerial(rec, serial);
  return serial;
}

std::string NewUid() {
  unsigned char bytes[16];
  RandomPool::Get().Take(bytes, sizeof bytes);
  return UuidUrn(bytes, 4);
}

std::string HashHex(const std::string& bytes) {
  unsigned char hash[16];
  Library().generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                        nullptr, 0);
  return Hex(hash, sizeof hash);
}

std::string DerivedUid(const std::string& text) {
  unsigned char bytes[16];
  Library().generichash(bytes, sizeof bytes, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                        nullptr, 0);
  return UuidUrn(bytes, 8);
}

}  // namespace bookdata
