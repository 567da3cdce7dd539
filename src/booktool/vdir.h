#pragma once
// A vdir: a directory of one vCard file per contact, named NAME.vcf, as
// vdirsyncer's filesystem storage keeps one (fileext ".vcf") and khard
// reads it. Files are matched to entries by the UID inside them, never by
// their names, since other programs name files as they please. A file that
// cannot be read as one card is told and left alone, never changed or
// deleted. Every write goes through a temporary file and a rename, so a
// reader never sees half a card.
#include <set>
#include <string>
#include <vector>

#include "booktool/contact.h"

namespace booktool {

struct VdirCard {
  std::string file;                // its name in the directory: "x.vcf"
  std::string etag;                // FileEtag when it was read
  std::string uid;                 // the card's UID; empty when it has none
  Contact contact;                 // the entry the card gives
  std::string hash;                // ContentHash(contact)
  std::vector<std::string> notes;  // what reading it told (numbers left out, ...)
};

struct DamagedCard {
  std::string file;
  std::string why;  // a sentence: "line 3 is not a vCard property (it has no \":\")."
};

struct Vdir {
  std::string dir;
  std::vector<VdirCard> cards;       // in the order of their file names
  std::vector<DamagedCard> damaged;  // files that are not one readable card
};

// The longest file taken as a card (a card with a large photo is a few
// megabytes).
inline constexpr std::size_t kLongestCardFile = 16u << 20;

// Reads every regular file of the directory whose name ends in ".vcf"
// (not those whose names begin with a dot, nor temporary files). Throws
// ToolError when the directory cannot be read.
Vdir ReadVdir(const std::string& dir);

// The file a card with this UID is given: the UID itself where it is made
// of letters, digits and "_.-+" only (as vdirsyncer names files), the
// UUID of a "urn:uuid:" UID, else "uid-" and a hash of the UID; with
// ".vcf". A name in taken (the files the directory holds) is not given
// again: a hash of the UID and a number are tried instead.
std::string VdirFileName(const std::string& uid, const std::set<std::string>& taken = {});

// What identifies one state of a file: its modification time in
// nanoseconds, its inode and its size ("1710498000123456789;1234;456");
// empty when there is no such file.
std::string FileEtag(const std::string& path);

// Writes a card to DIR/FILE through a temporary file in the directory and
// a rename. With an empty etag the file must not exist yet; otherwise it
// must still be as it was read (FileEtag equal to etag). A file changed
// or made since it was read is left alone: ToolError, like a write that
// fails. Returns the new etag.
std::string WriteVdirCard(const std::string& dir, const std::string& file, const std::string& text,
                          const std::string& etag);

// Deletes DIR/FILE if it is still as it was read (FileEtag equal to etag);
// a file already gone is no error. ToolError for a file changed since, or
// one that cannot be deleted.
void DeleteVdirCard(const std::string& dir, const std::string& file, const std::string& etag);

}  // namespace booktool
