// The vdir code of telvox-books on its own, for the end-to-end tests that
// meet vdirsyncer, a CardDAV server and khard:
//   telvox_vdirdemo put VDIR DATADIR BOOK  writes every entry of the book
//                                          as a card file of the vdir
//   telvox_vdirdemo list VDIR              prints each card: UID, file,
//                                          name, number; and each damaged
//                                          file: "damaged", file, reason
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "bookdata/entrytexts.h"
#include "booktool/bookimage.h"
#include "booktool/errors.h"
#include "booktool/identity.h"
#include "booktool/vcard.h"
#include "booktool/vdir.h"

namespace {

int Put(const std::string& vdir_dir, const std::string& data_dir, int book_number) {
  const booktool::BookImage book = booktool::ReadBook(data_dir, book_number);
  const auto ids = booktool::BookIdentities(book, booktool::ReadBookIdentities(book));
  const booktool::Vdir vdir = booktool::ReadVdir(vdir_dir);
  std::map<std::string, const booktool::VdirCard*> by_uid;
  std::set<std::string> taken;
  for (const auto& c : vdir.cards) {
    by_uid[c.uid] = &c;
    taken.insert(c.file);
  }
  for (const auto& d : vdir.damaged) taken.insert(d.file);
  int written = 0;
  for (std::int64_t k = book.FirstEntry(); k <= book.Count(); ++k) {
    const bookdata::Record rec = book.At(k);
    if (bookdata::IsVacantRecord(rec)) continue;
    booktool::CardIdentity id = ids[static_cast<std::size_t>(k - book.FirstEntry())];
    id.rev = "20240315T101500Z";
    const std::string text = booktool::WriteVCard(booktool::ContactOfRecord(rec), 3, id);
    const auto old = by_uid.find(id.uid);
    std::string file, etag;
    if (old != by_uid.end()) {
      file = old->second->file;
      etag = old->second->etag;
    } else {
      file = booktool::VdirFileName(id.uid, taken);
      taken.insert(file);
    }
    booktool::WriteVdirCard(vdir_dir, file, text, etag);
    ++written;
  }
  std::cout << written << " cards written\n";
  return 0;
}

int List(const std::string& vdir_dir) {
  const booktool::Vdir vdir = booktool::ReadVdir(vdir_dir);
  for (const auto& c : vdir.cards)
    std::cout << c.uid << '\t' << c.file << '\t' << c.contact[booktool::Text::kName] << '\t'
              << c.contact[booktool::Text::kNumber] << '\n';
  for (const auto& d : vdir.damaged) std::cout << "damaged\t" << d.file << '\t' << d.why << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "put" && argc == 5) return Put(argv[2], argv[3], std::stoi(argv[4]));
    if (verb == "list" && argc == 3) return List(argv[2]);
    std::cerr << "usage: telvox_vdirdemo put VDIR DATADIR BOOK | list VDIR\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "telvox_vdirdemo: " << e.what() << "\n";
    return 1;
  }
}
