#pragma once
// Who an entry is, apart from what it holds: the UID its card carries
// (and the REV of its last change where one is known), and a hash of what
// the book keeps of it, by which a sync tells a changed entry from one
// that is as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "bookdata/identity.h"
#include "booktool/bookimage.h"
#include "booktool/contact.h"
#include "booktool/vcard.h"

namespace booktool {

// The identities of a book's entries, read from the file beside it
// (bookdata/identity.h); none when there is no such file. ToolError for a
// file that cannot be read or is damaged.
bookdata::IdentityFile ReadBookIdentities(const BookImage& book);
bookdata::IdentityFile ReadBookIdentities(const BookReader& book);

// The identity of every entry of a book, by record: element k -
// FirstEntry() for record k (an empty uid for a vacant record). An entry
// has the UID its serial number has in ids; one without (of an older
// program or book) the UID that telvox-books gives it when it next
// writes the book (bookdata::EntryUids).
std::vector<CardIdentity> BookIdentities(const BookImage& book, const bookdata::IdentityFile& ids);

// The UID of a card as read (unescaped, blanks around it dropped), or
// empty when it has none.
std::string CardUid(const Card& card);

// A new random UID, and a UID made from a text (bookdata/identity.h).
using bookdata::DerivedUid;
using bookdata::NewUid;

// The hash of what the book keeps of an entry: its text fields as stored
// (code page 437, each cut to its width) and LogIt and JobCode; not its
// record number, which Delete Name changes, nor the spares. Two contacts
// that would be stored alike have the same hash. 32 hex digits.
std::string ContentHash(const Contact& contact);

// 32 hex digits of a hash of any bytes (bookdata/identity.h).
using bookdata::HashHex;

}  // namespace booktool
