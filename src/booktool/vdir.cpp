/*
 * Turns a directory of one-card files into contacts, and writes or deletes one file at a time
 * under the guard of its etag. ReadVdir lists and sorts the names, then has ReadCardFile parse
 * each regular file; one that fails goes to the damaged list with its reason, and the reading goes
 * on. The etag stored with a card is what a caller hands back to WriteVdirCard or DeleteVdirCard,
 * which compare it with a fresh FileEtag before they touch the file. No state is kept here between
 * calls.
 */
#include "booktool/vdir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "booktool/bookimage.h"
#include "booktool/errors.h"
#include "booktool/identity.h"
#include "booktool/input.h"
#include "booktool/vcard.h"
#include "platform/files.h"

namespace booktool {

namespace {

const std::string kExtension = ".vcf";

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A leading dot is refused because ReadVdir skips such names, so the card would not be read back;
// "/" is not among the characters, so the name stays inside the directory.
bool SafeForName(const std::string& text) {
  if (text.empty() || text.size() > 200 || text[0] == '.') return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-' || c == '+';
  });
}

// Reads one file as one card; false with *why set when it is not one.
bool ReadCardFile(const std::string& path, VdirCard* card, std::string* why) {
  std::vector<Card> cards;
  try {
    InputFile in(path);
    VCardReader reader([&](Card& c) {
      // Copies stop after two; the message below takes its number from the reader's own count, so
      // a file of many cards is not held whole.
      if (cards.size() < 2) cards.push_back(c);
    });
    std::size_t bytes = 0;
    in.Lines([&](const std::string& line) {
      bytes += line.size() + 1;
      if (bytes > kLongestCardFile) throw ToolError("it is longer than any card can be.");
      reader.Line(line);
    });
    reader.Finish();
    if (reader.Cards() != 1) {
      *why = reader.Cards() == 0
                 ? "it holds no vCard."
                 : "it holds " + std::to_string(reader.Cards()) + " cards; a file of a vdir holds one.";
      return false;
    }
  } catch (const ToolError& e) {
    *why = e.what();
    // The reader names the file; the sentence is about it already.
    if (why->rfind(path, 0) == 0) *why = why->substr(path.size());
    if (why->rfind(": ", 0) == 0) *why = why->substr(2);
    return false;
  }
  std::string error;
  if (!ContactOfCard(cards.front(), &card->contact, &card->notes, &error)) {
    *why = error;
    return false;
  }
  card->uid = CardUid(cards.front());
  card->hash = ContentHash(card->contact);
  return true;
}

}  // namespace

std::string FileEtag(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "";
  const long long ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return std::to_string(ns) + ";" + std::to_string(st.st_ino) + ";" + std::to_string(st.st_size);
}

Vdir ReadVdir(const std::string& dir) {
  Vdir vdir;
  vdir.dir = dir;
  DIR* d = opendir(dir.c_str());
  if (!d) throw ToolError("Cannot read the vdir " + dir + ": " + std::strerror(errno) + ".");
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name[0] == '.' || !EndsWith(name, kExtension)) continue;
    names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = InDir(dir, name);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;  // gone since it was listed
    // lstat described the link itself; stat now overwrites st with its target, so the regular-file
    // test below judges what the link leads to.
    if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) {
      vdir.damaged.push_back({name, "it is a symbolic link to nothing."});
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      if (!S_ISDIR(st.st_mode)) vdir.damaged.push_back({name, "it is not a regular file."});
      continue;
    }
    VdirCard card;
    card.file = name;
    // Taken before the contents are read: a change made in between leaves the older etag here, and
    // a later write or delete is then refused.
    card.etag = FileEtag(path);
    std::string why;
    if (ReadCardFile(path, &card, &why)) {
      vdir.cards.push_back(std::move(card));
    } else {
      vdir.damaged.push_back({name, why});
    }
  }
  return vdir;
}

std::string VdirFileName(const std::string& uid, const std::set<std::string>& taken) {
  std::string base;
  if (SafeForName(uid)) {
    base = uid;
  } else if (uid.rfind("urn:uuid:", 0) == 0 && SafeForName(uid.substr(9))) {
    base = uid.substr(9);
  }
  // Example: "urn:uuid:12-ab" fails the first test for its colons and gives "12-ab.vcf"; "a/b"
  // leaves base empty and goes on to the hash, then to the hash with "-2", "-3" and so on while
  // names are taken.
  if (!base.empty() && !taken.count(base + kExtension)) return base + kExtension;
  const std::string hashed = "uid-" + HashHex(uid);
  if (!taken.count(hashed + kExtension)) return hashed + kExtension;
  for (int n = 2;; ++n) {
    const std::string name = hashed + "-" + std::to_string(n) + kExtension;
    if (!taken.count(name)) return name;
  }
}

std::string WriteVdirCard(const std::string& dir, const std::string& file, const std::string& text,
                          const std::string& etag) {
  const std::string path = InDir(dir, file);
  const std::string now = FileEtag(path);
  if (etag.empty() && !now.empty())
    throw ToolError(path + " was made by another program since the vdir was read; it is left alone.");
  if (!etag.empty() && now != etag) {
    throw ToolError(path + (now.empty() ? " was deleted" : " was changed") +
                    " by another program since the vdir was read; it is left alone.");
  }
  try {
    platform::ReplaceFile(path, text);
  } catch (const platform::FileError& e) {
    throw ToolError(e.what());
  }
  // The replacement changed the file's state, so the caller needs this value for its next write;
  // the etag it passed in would be refused.
  return FileEtag(path);
}

void DeleteVdirCard(const std::string& dir, const std::string& file, const std::string& etag) {
  const std::string path = InDir(dir, file);
  const std::string now = FileEtag(path);
  // Must come before the comparison, where the empty etag of a missing file would be told as a
  // change.
  if (now.empty()) return;
  if (now != etag)
    throw ToolError(path + " was changed by another program since the vdir was read; it is not deleted.");
  if (unlink(path.c_str()) != 0 && errno != ENOENT)
    throw ToolError("Cannot delete " + path + ": " + std::strerror(errno) + ".");
}

}  // namespace booktool
