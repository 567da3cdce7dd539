#pragma once
// vCards: writing an entry as vCard 4.0 (RFC 6350) or 3.0 (RFC 2426), and
// reading vCards 2.1, 3.0 and 4.0 one card at a time from a stream of
// lines, so that a file of any size needs only one card in memory.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "booktool/contact.h"

namespace booktool {

// The identity a card carries beside the entry's fields (identity.h
// says where it comes from).
struct CardIdentity {
  std::string uid;  // the UID property; empty: none is written
  std::string rev;  // the REV property ("20240315T101500Z"); empty: none
};

// The vCard of one entry, lines ended with CR LF and folded at 75 bytes.
// The number is a TEL without a type in vCard 3.0 (a voice number by the
// standard's default), and a text TEL of the types voice and work in 4.0
// (which must name its value type, and which abook reads only with a type
// of its own: home, work or cell); the fax is TYPE=fax.
std::string WriteVCard(const Contact& contact, int version, const CardIdentity& id = {});  // 4 or 3
// The same card appended to out (an export of many cards, without a
// string for each).
void AppendVCard(std::string& out, const Contact& contact, int version, const CardIdentity& id = {});

// One property of a card as read: the name in capitals, the group
// ("item1" of "item1.TEL") and the parameters (names in capitals; a bare
// 2.1 parameter such as "WORK" is taken as TYPE=WORK), the value decoded
// (quoted-printable and a named character set undone: UTF-8, or bytes that
// ToCp437 reads as Windows-1252) but not yet
// unescaped.
struct Property {
  std::string group, name;
  std::vector<std::pair<std::string, std::string>> params;
  std::string value;
  int line = 0;  // where it starts in the file

  // The values of one parameter, split at commas, in small letters.
  std::vector<std::string> Param(const std::string& param) const;
  bool HasType(const std::string& type) const;  // TYPE holds it (any case)
};

struct Card {
  std::string version;  // "2.1", "3.0", "4.0" or as given
  int line = 0;         // of BEGIN:VCARD
  std::vector<Property> properties;
};

// A text value with its escapes undone (\n, \, \; \\), and the components
// of a structured value (split at unescaped ";", then unescaped).
std::string Unescape(const std::string& value);
std::vector<std::string> Components(const std::string& value);

// The most a card may hold: its lines (properties, after unfolding) and
// its bytes. A card with more is refused, naming the line it begins on.
inline constexpr int kMostCardProperties = 1000;
inline constexpr std::size_t kLongestCard = 16u << 20;

// Reads cards from lines. Feed each line of the file (without its line
// end); every complete card is passed to on_card. Errors (a line that is
// not a property, a card without END) are thrown as ToolError with a
// sentence naming the line.
class VCardReader {
 public:
  explicit VCardReader(std::function<void(Card&)> on_card) : on_card_(std::move(on_card)) {}
  void Line(const std::string& line);
  // The same, but the reader may take the line's bytes rather than copy
  // them: `line` is left with other text.
  void Take(std::string& line);
  void Finish();  // at the end of the file
  int Cards() const { return cards_; }
  // The next line given is line `number` of its file (a reader of a part
  // of a file that begins there).
  void StartAt(int number) { line_ = number - 1; }
  // True when the last line given ends a quoted-printable value in "=",
  // so that the next line would go on with it.
  bool AwaitsMore() const { return pending_qp_; }

 private:
  void Physical(std::string_view line, std::string* owner);
  void Logical(const std::string& line, int number);
  void Property(const std::string& line, int number, std::size_t colon);
  void Recycle();  // empties the card, keeping the room of its list

  std::function<void(Card&)> on_card_;
  std::string pending_;  // the logical line being unfolded
  int pending_line_ = 0;
  bool pending_qp_ = false;  // a quoted-printable value that ends in "="
  int line_ = 0;
  int depth_ = 0;  // 1 inside a card; more inside a card embedded in it
  bool in_base64_ = false;
  Card card_;
  std::size_t card_bytes_ = 0;  // of the card being read
  int card_lines_ = 0;
  int cards_ = 0;
};

// The cards of a whole text, read line by line; throws ToolError as the
// reader does.
std::vector<Card> CardsOfText(std::string_view text);

// What a card gives the entry: the name from FN, else N, else ORG; the
// preferred (or first) voice number, the first fax, the preferred (or
// first) address, mail address and note, the X-TELVOX- properties. notes
// receives a sentence for every choice worth telling (numbers or
// addresses left out). A card without a name (none in FN, N or ORG that
// is more than blanks once stored) is named by its mail address or number
// (cardname.h); one with none of these returns false, with *error set.
bool ContactOfCard(const Card& card, Contact* contact, std::vector<std::string>* notes, std::string* error);

}  // namespace booktool
