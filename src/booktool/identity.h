#pragma once
// Who an entry is, apart from what it holds: the UID its card carries
// (and the REV of its last change where one is known), and a hash of what
// the book keeps of it, by which a sync tells a changed entry from one
// that is as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "booktool/bookimage.h"
#include "booktool/contact.h"
#include "booktool/vcard.h"

namespace booktool {

// The identity of every entry of a book, by record: element k -
// FirstEntry() for record k (an empty uid for a vacant record).
//
// Entries do not store an identity yet; until they do, the UID is derived
// from the book's number, the entry's name (without regard to case) and
// number, and how many entries with that name and number come before it
// in the book. So it stays the same from one export to the next, through
// edits of the other fields, the moves of Delete Name and the upgrade,
// and changes when the name or the number is edited.
std::vector<CardIdentity> BookIdentities(const BookImage& book);

// The UID of a card as read (unescaped, blanks around it dropped), or
// empty when it has none.
std::string CardUid(const Card& card);

// A new random UID ("urn:uuid:" and a version 4 UUID).
std::string NewUid();
// A UID that depends only on the text: "urn:uuid:" and a UUID made from
// its hash (version 8, the form for UUIDs made in a way of one's own).
std::string DerivedUid(const std::string& text);

// The hash of what the book keeps of an entry: its text fields as stored
// (code page 437, each cut to its width) and LogIt and JobCode; not its
// record number, which Delete Name changes, nor the spares. Two contacts
// that would be stored alike have the same hash. 32 hex digits.
std::string ContentHash(const Contact& contact);

// 32 hex digits of a hash of any bytes.
std::string HashHex(const std::string& bytes);

}  // namespace booktool
