#include "booktool/cardmerge.h"

#include <cctype>
#include <map>
#include <set>

#include "booktool/errors.h"
#include "booktool/identity.h"

namespace booktool {

namespace {

// One property of the old card as its lines stand, folded lines and all.
struct Block {
  std::string name;  // in capitals, without its group
  std::string raw;   // its lines, joined by CR LF, without the last line end
  int line = 0;      // where it begins
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<Block> Blocks(const std::string& text) {
  std::vector<Block> blocks;
  std::size_t start = 0;
  int number = 0;
  bool soft_break = false;  // a quoted-printable value that goes on
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool goes_on =
        !blocks.empty() && (soft_break || (!line.empty() && (line[0] == ' ' || line[0] == '\t')) ||
                            (!line.empty() && line.find(':') == std::string::npos));
    if (goes_on) {
      blocks.back().raw += "\r\n" + line;
    } else if (!Trim(line).empty()) {
      Block b;
      b.raw = line;
      b.line = number;
      std::string head = Upper(line.substr(0, line.find_first_of(";:")));
      if (const std::size_t dot = head.find('.'); dot != std::string::npos) head = head.substr(dot + 1);
      b.name = Trim(head);
      blocks.push_back(std::move(b));
    }
    const std::string& last = blocks.empty() ? line : blocks.back().raw;
    soft_break = !last.empty() && last.back() == '=' &&
                 Upper(last.substr(0, last.find(':'))).find("QUOTED-PRINTABLE") != std::string::npos;
  }
  return blocks;
}

// What the card gives back, or false when it is not one readable card.
bool ReadBack(const std::string& text, Card* card, Contact* contact) {
  std::vector<Card> cards;
  try {
    cards = CardsOfText(text);
  } catch (const ToolError&) {
    return false;
  }
  if (cards.size() != 1) return false;
  std::string error;
  if (!ContactOfCard(cards.front(), contact, nullptr, &error)) return false;
  *card = cards.front();
  return true;
}

std::string Tel(const Property& p) {
  std::string v = Trim(Unescape(p.value));
  if (Upper(v.substr(0, 4)) == "TEL:")
    v = v.substr(4, v.find(';') == std::string::npos ? std::string::npos : v.find(';') - 4);
  return Trim(v);
}

// Properties whose whole meaning the entry's card stands for.
bool Owned(const std::string& name) {
  static const std::set<std::string> owned = {"BEGIN", "END", "VERSION", "PRODID", "UID",
                                              "REV",   "FN",  "N",       "ORG",    "NOTE"};
  return owned.count(name) || name.rfind("X-TELVOX-", 0) == 0;
}

// Numbers, mail addresses and addresses: kept unless they are the one the
// entry took from the old card.
bool Taken(const Property& p, const Contact& old) {
  if (p.name == "TEL") return Tel(p) == Trim(old[Text::kNumber]) || Tel(p) == Trim(old[Text::kFax]);
  if (p.name == "EMAIL") return Trim(Unescape(p.value)) == Trim(old[Text::kCServe]);
  if (p.name == "ADR") {
    const auto parts = Components(p.value);
    auto part = [&](std::size_t i) { return i < parts.size() ? Trim(parts[i]) : std::string(); };
    return part(3) == Trim(old[Text::kCity]) && part(5) == Trim(old[Text::kZip]) &&
           part(6) == Trim(old[Text::kCountry]) && part(4) == Trim(old[Text::kState]);
  }
  return false;
}

}  // namespace

std::string MergeCard(const std::string& old_text, const Contact& contact, const CardIdentity& id) {
  Card old_card;
  Contact old;
  const bool readable = ReadBack(old_text, &old_card, &old);
  const int version = readable && old_card.version == "4.0" ? 4 : 3;
  const std::string fresh = WriteVCard(contact, version, id);
  if (!readable) return fresh;

  std::map<int, const Property*> by_line;
  for (const Property& p : old_card.properties) by_line[p.line] = &p;
  std::string never_read;              // lines of properties the tool never reads
  std::vector<std::string> not_taken;  // numbers, mail addresses and addresses it did not take
  for (const Block& b : Blocks(old_text)) {
    if (Owned(b.name)) continue;
    if (b.name == "TEL" || b.name == "EMAIL" || b.name == "ADR") {
      const auto it = by_line.find(b.line);
      if (it == by_line.end() || Taken(*it->second, old)) continue;
      not_taken.push_back(b.raw + "\r\n");
    } else {
      never_read += b.raw + "\r\n";
    }
  }
  const std::string end = "END:VCARD\r\n";
  const std::string head = fresh.substr(0, fresh.size() - end.size());
  const std::string want = ContentHash(contact);
  auto reads_as_entry = [&](const std::string& text) {
    Card card;
    Contact back;
    return ReadBack(text, &card, &back) && ContentHash(back) == want;
  };
  std::string kept = never_read;
  if (!reads_as_entry(head + kept + end)) kept.clear();
  // Each other number or address is kept unless the card would then give
  // it back in the place of the entry's own (one marked as preferred).
  for (const std::string& line : not_taken)
    if (reads_as_entry(head + kept + line + end)) kept += line;
  return head + kept + end;
}

}  // namespace booktool
