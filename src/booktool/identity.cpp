/*
 * Gives contacts, cards and books the identities that a sync compares. A contact is hashed in the
 * form of the record the book would store, while a card supplies the UID it carries. For a whole
 * book, the file beside it is read first and its result passed to BookIdentities, which yields one
 * identity per entry.
 */
#include "booktool/identity.h"

#include "bookdata/entrytexts.h"
#include "booktool/errors.h"
#include "booktool/text.h"
#include "platform/files.h"

namespace booktool {

namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string ContentHash(const Contact& contact) {
  const bookdata::Record rec = RecordOfContact(contact);
  return HashHex(rec.Bytes().substr(0, bookdata::kRecNumOffset));
}

namespace {

template <typename Book>
bookdata::IdentityFile IdentitiesBeside(const Book& book) {
  try {
    return bookdata::ReadIdentities(book.Beside(bookdata::IdentityFileName(book.book)));
  } catch (const platform::FileError& e) {
    // Callers handle ToolError, so a platform failure is passed on as one with its message
    // unchanged.
    throw ToolError(e.what());
  }
}

}  // namespace

bookdata::IdentityFile ReadBookIdentities(const BookImage& book) { return IdentitiesBeside(book); }
bookdata::IdentityFile ReadBookIdentities(const BookReader& book) { return IdentitiesBeside(book); }

std::vector<CardIdentity> BookIdentities(const BookImage& book, const bookdata::IdentityFile& ids) {
  std::vector<CardIdentity> out;
  for (std::string& uid : bookdata::EntryUids(book.bytes, book.book, ids))
    out.push_back({std::move(uid), ""});
  return out;
}

std::string CardUid(const Card& card) {
  // The first UID property decides, even when its value trims to nothing.
  for (const Property& p : card.properties)
    if (p.name == "UID") return Trim(Unescape(p.value));
  return "";
}

}  // namespace booktool
