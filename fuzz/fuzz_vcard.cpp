// vCard files of any content, read as telvox-books import reads them: the
// cards, the entry of each, its record. Every entry that comes out of a
// card goes round the tool once more (exported as vCard 4.0 and 3.0 and
// read back): the record must come back byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"
#include "booktool/contact.h"
#include "booktool/errors.h"
#include "booktool/vcard.h"

namespace {

// The record's texts and the two check boxes: what a round trip keeps.
std::string Fields(const bookdata::Record& rec) {
  return rec.Bytes().substr(0, bookdata::kRecordLength - 10) + std::to_string(rec.GetInt(bookdata::kLogItOffset)) +
         "/" + std::to_string(rec.GetInt(bookdata::kJobCodeOffset));
}

std::vector<booktool::Card> Cards(const std::string& text) { return booktool::CardsOfText(text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<booktool::Card> cards;
  try {
    cards = Cards(text);
  } catch (const booktool::ToolError&) {
    return 0;  // a damaged file is refused with a sentence
  }
  for (const booktool::Card& card : cards) {
    if (card.properties.size() > static_cast<std::size_t>(booktool::kMostCardProperties)) __builtin_trap();
    booktool::Contact contact;
    std::vector<std::string> notes;
    std::string error;
    if (!booktool::ContactOfCard(card, &contact, &notes, &error)) {
      if (error.empty()) __builtin_trap();
      continue;
    }
    if (booktool::BlankName(contact[booktool::Text::kName])) __builtin_trap();
    std::vector<booktool::Cut> cuts;
    int unknown = 0;
    const bookdata::Record rec = booktool::RecordOfContact(contact, &cuts, &unknown);
    if (rec.Bytes().size() != bookdata::kRecordLength) __builtin_trap();
    // Round the tool once more.
    const booktool::Contact exported = booktool::ContactOfRecord(rec);
    for (const int version : {4, 3}) {
      const std::vector<booktool::Card> back = Cards(booktool::WriteVCard(exported, version));
      if (back.size() != 1) __builtin_trap();
      booktool::Contact again;
      if (!booktool::ContactOfCard(back[0], &again, nullptr, &error)) __builtin_trap();
      if (Fields(booktool::RecordOfContact(again)) != Fields(rec)) __builtin_trap();
    }
  }
  return 0;
}
