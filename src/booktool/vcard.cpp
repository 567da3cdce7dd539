#include "booktool/vcard.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>

#include "booktool/cardname.h"
#include "booktool/errors.h"
#include "booktool/text.h"
#include "platform/text.h"

namespace booktool {

namespace {

// The longest logical line taken (a photo of a few megabytes is longer
// than any card of a phone book needs).
constexpr std::size_t kLongestLine = 8u << 20;

// Without blanks and tabs at either end; the text is taken and handed on,
// not copied.
std::string Trim(std::string s) {
  std::size_t end = s.size();
  while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  s.resize(end);
  std::size_t first = 0;
  while (first < s.size() && (s[first] == ' ' || s[first] == '\t')) ++first;
  s.erase(0, first);
  return s;
}

bool StartsNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() &&
         platform::EqualNoCase(std::string_view(s).substr(0, prefix.size()), prefix);
}

// The reader works on views of the line it holds: a card of ten
// properties is read without a copy of each piece it looks at.
std::string_view TrimView(std::string_view s) {
  std::size_t first = 0, end = s.size();
  while (first < end && (s[first] == ' ' || s[first] == '\t')) ++first;
  while (end > first && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  return s.substr(first, end - first);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperOf(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// ------------------------------------------------------------- writing

// Appends text with the escapes of a vCard value (\\ \, \; \n).
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
}

// A content line folded after 75 bytes, never inside a UTF-8 sequence.
void AppendLine(std::string& out, std::string_view line) {
  std::size_t start = 0, limit = 75;
  while (line.size() - start > limit) {
    std::size_t cut = start + limit;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line, start, cut - start);
    out += "\r\n ";
    start = cut;
    limit = 74;  // the blank that begins a continuation counts
  }
  out.append(line, start, std::string::npos);
  out += "\r\n";
}

// ------------------------------------------------------------- reading

// The properties a card's entry is made of; others are not kept.
bool UsedProperty(std::string_view name) {
  static constexpr std::string_view kUsed[] = {"PRODID",
                                               "UID",
                                               "REV",
                                               "FN",
                                               "N",
                                               "ORG",
                                               "ADR",
                                               "TEL",
                                               "EMAIL",
                                               "NOTE",
                                               "X-TELVOX-CSERVE",
                                               "X-TELVOX-SPECIAL",
                                               "X-TELVOX-OLDSTATE",
                                               "X-TELVOX-LOGGING",
                                               "X-TELVOX-JOBCODE"};
  for (std::string_view used : kUsed)
    if (used == name) return true;
  return false;
}

// Position of the first ":" outside double quotes, or npos.
std::size_t ValueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string::npos;
}

// Calls each(piece) for the pieces of s between the separators outside
// double quotes.
template <typename Each>
void ForEachUnquoted(std::string_view s, char sep, Each each) {
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (s[i] == sep && !quoted) {
      each(s.substr(start, i - start));
      start = i + 1;
    }
  }
  each(s.substr(start));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeQuotedPrintable(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size() + 0 && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else if (s[i] == '=' && i + 1 == s.size()) {
      // A soft break left at the very end.
    } else {
      out += s[i];
    }
  }
  return out;
}

bool IsQuotedPrintableLine(std::string_view line) {
  const std::size_t colon = ValueColon(line);
  return UpperOf(line.substr(0, colon == std::string::npos ? line.size() : colon)).find("QUOTED-PRINTABLE") !=
         std::string::npos;
}

}  // namespace

// ------------------------------------------------------------- writing

std::string WriteVCard(const Contact& c, int version, const CardIdentity& id) {
  std::string out;
  out.reserve(512);  // a card of a full entry, so that it grows once at most
  AppendVCard(out, c, version, id);
  return out;
}

void AppendVCard(std::string& out, const Contact& c, int version, const CardIdentity& id) {
  const bool v3 = version == 3;
  // Each content line is put together here, then folded into the card.
  static thread_local std::string line;
  // A property of one value: its head ("FN:") and the value escaped.
  const auto property = [&](std::string_view head, const std::string& value) {
    line.assign(head);
    AppendEscaped(line, value);
    AppendLine(out, line);
  };
  AppendLine(out, "BEGIN:VCARD");
  AppendLine(out, v3 ? "VERSION:3.0" : "VERSION:4.0");
  AppendLine(out, "PRODID:-//Telvox//telvox-books//EN");
  if (!id.uid.empty()) property("UID:", id.uid);
  if (!id.rev.empty()) {
    line.assign("REV:");
    line += id.rev;
    AppendLine(out, line);
  }
  const std::string& name = c[Text::kName];
  property("FN:", name);
  // "Family, Given" is the one form of a name that says which part is
  // which; any other name goes whole into the family name.
  const std::size_t comma = name.find(", ");
  line.assign("N:");
  if (comma != std::string::npos && comma > 0 && name.find(", ", comma + 1) == std::string::npos) {
    AppendEscaped(line, std::string_view(name).substr(0, comma));
    line += ';';
    AppendEscaped(line, TrimView(std::string_view(name).substr(comma + 2)));
    line += ";;;";
  } else {
    AppendEscaped(line, name);
    line += ";;;;";
  }
  AppendLine(out, line);
  if (!c[Text::kCompany].empty()) property("ORG:", c[Text::kCompany]);
  if (!c[Text::kStreet].empty() || !c[Text::kCity].empty() || !c[Text::kState].empty() ||
      !c[Text::kZip].empty() || !c[Text::kCountry].empty()) {
    line.assign("ADR:;;");
    AppendEscaped(line, c[Text::kStreet]);
    for (Text part : {Text::kCity, Text::kState, Text::kZip, Text::kCountry}) {
      line += ';';
      AppendEscaped(line, c[part]);
    }
    AppendLine(out, line);
  }
  // The number is text as typed (letters, pauses, prefixes), not a URI.
  // A plain TEL is what every reader takes for a voice number; abook
  // drops one that names only the type voice, or only the value type.
  if (!c[Text::kNumber].empty()) property(v3 ? "TEL:" : "TEL;VALUE=text;TYPE=voice,work:", c[Text::kNumber]);
  if (!c[Text::kFax].empty()) property(v3 ? "TEL;TYPE=FAX:" : "TEL;VALUE=text;TYPE=fax:", c[Text::kFax]);
  if (!c[Text::kCServe].empty()) {
    if (LooksLikeEmail(c[Text::kCServe])) {
      property(v3 ? "EMAIL;TYPE=INTERNET:" : "EMAIL:", c[Text::kCServe]);
    } else {
      property("X-TELVOX-CSERVE:", c[Text::kCServe]);
    }
  }
  if (!c[Text::kRemarks].empty()) property("NOTE:", c[Text::kRemarks]);
  if (!c[Text::kSpecial].empty()) property("X-TELVOX-SPECIAL:", c[Text::kSpecial]);
  if (!c[Text::kOldState].empty()) property("X-TELVOX-OLDSTATE:", c[Text::kOldState]);
  line.assign("X-TELVOX-LOGGING:");
  line += std::to_string(c.log_it);
  AppendLine(out, line);
  line.assign("X-TELVOX-JOBCODE:");
  line += std::to_string(c.job_code);
  AppendLine(out, line);
  AppendLine(out, "END:VCARD");
}

// ------------------------------------------------------------- reading

std::vector<std::string> Property::Param(const std::string& param) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : params) {
    if (name != param) continue;
    ForEachUnquoted(value, ',', [&](std::string_view v) {
      std::string lower(TrimView(v));
      for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      values.push_back(std::move(lower));
    });
  }
  return values;
}

bool Property::HasType(const std::string& type) const {
  bool found = false;
  for (const auto& [name, value] : params) {
    if (found) break;
    if (name != "TYPE") continue;
    ForEachUnquoted(value, ',', [&](std::string_view v) {
      if (!found && platform::EqualNoCase(TrimView(v), type)) found = true;
    });
  }
  return found;
}

namespace {

std::string UnescapeView(std::string_view value) {
  if (value.find('\\') == std::string_view::npos) return std::string(value);
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char n = value[i + 1];
      if (n == 'n' || n == 'N') {
        out += '\n';
        ++i;
        continue;
      }
      if (n == '\\' || n == ',' || n == ';') {
        out += n;
        ++i;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

}  // namespace

std::string Unescape(const std::string& value) { return UnescapeView(value); }

std::vector<std::string> Components(const std::string& value) {
  std::vector<std::string> parts;
  parts.reserve(static_cast<std::size_t>(std::count(value.begin(), value.end(), ';')) + 1);
  const std::string_view all(value);
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\\' && i + 1 < all.size()) {
      ++i;
    } else if (all[i] == ';') {
      parts.push_back(UnescapeView(all.substr(start, i - start)));
      start = i + 1;
    }
  }
  parts.push_back(UnescapeView(all.substr(start)));
  return parts;
}

void VCardReader::Line(const std::string& raw) { Physical(raw, nullptr); }

void VCardReader::Take(std::string& raw) { Physical(raw, &raw); }

void VCardReader::Physical(std::string_view line, std::string* owner) {
  ++line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (pending_qp_) {
    // A quoted-printable soft break: the value goes on in this line.
    pending_.pop_back();
    pending_ += line;
  } else if (!pending_.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
    pending_.append(line, 1, std::string::npos);
  } else {
    if (!pending_.empty()) Logical(pending_, pending_line_);
    if (owner) {
      // The line's own bytes become the pending line.
      const auto from = static_cast<std::size_t>(line.data() - owner->data());
      const std::size_t length = line.size();
      owner->resize(from + length);
      owner->erase(0, from);
      pending_.swap(*owner);
    } else {
      pending_.assign(line);
    }
    pending_line_ = line_;
  }
  if (pending_.size() > kLongestLine)
    throw ToolError("line " + std::to_string(pending_line_) + " is longer than any vCard property can be.");
  pending_qp_ = !pending_.empty() && pending_.back() == '=' && IsQuotedPrintableLine(pending_);
}

void VCardReader::Finish() {
  if (!pending_.empty()) Logical(pending_, pending_line_);
  pending_.clear();
  pending_qp_ = false;
  if (depth_ > 0) {
    throw ToolError("the card that begins on line " + std::to_string(card_.line) + " has no END:VCARD line.");
  }
}

void VCardReader::Logical(const std::string& line, int number) {
  if (depth_ > 0) {
    // A card is bounded, so that one without an end (or a stream of
    // properties that never ends) cannot take all the memory.
    card_bytes_ += line.size() + 2;
    if (card_bytes_ > kLongestCard)
      throw ToolError("the card that begins on line " + std::to_string(card_.line) + " is longer than " +
                      std::to_string(kLongestCard >> 20) + " MB: it is not a contact card.");
    if (++card_lines_ > kMostCardProperties)
      throw ToolError("the card that begins on line " + std::to_string(card_.line) + " has more than " +
                      std::to_string(kMostCardProperties) + " properties: it is not a contact card.");
  }
  const std::string_view all(line);
  if (TrimView(all).empty()) return;
  const std::size_t colon = ValueColon(all);
  if (colon == std::string::npos) {
    // Base64 data of a vCard 2.1 photo may go on in lines of its own.
    if (depth_ > 0 && in_base64_) return;
    throw ToolError("line " + std::to_string(number) + " is not a vCard property (it has no \":\").");
  }
  const std::string_view head = TrimView(all.substr(0, colon));
  const std::string_view value = TrimView(all.substr(colon + 1));
  if (platform::EqualNoCase(head, "BEGIN") && platform::EqualNoCase(value, "VCARD")) {
    if (depth_++ == 0) {
      // Emptied, not made anew: the list of properties keeps its room
      // from card to card.
      Recycle();
      card_.line = number;
      card_bytes_ = 0;
      card_lines_ = 0;
    }
    in_base64_ = false;
    return;
  }
  if (platform::EqualNoCase(head, "END") && platform::EqualNoCase(value, "VCARD")) {
    if (depth_ == 0)
      throw ToolError("line " + std::to_string(number) + " ends a card that never began (no BEGIN:VCARD).");
    if (--depth_ == 0) {
      ++cards_;
      on_card_(card_);
      Recycle();
    }
    return;
  }
  if (depth_ == 0) {
    throw ToolError("line " + std::to_string(number) +
                    " lies outside any card: a vCard begins with BEGIN:VCARD.");
  }
  if (depth_ > 1) return;  // a card embedded in this one (a 2.1 AGENT)
  if (platform::EqualNoCase(head, "VERSION")) {
    card_.version = std::string(value);
    return;
  }
  Property(line, number, colon);
}

void VCardReader::Property(const std::string& line, int number, std::size_t colon) {
  const std::string_view all(line);
  // Made in its place in the card; taken back when it is not kept.
  booktool::Property& p = card_.properties.emplace_back();
  p.line = number;
  std::string encoding, charset;
  bool first = true;
  ForEachUnquoted(all.substr(0, colon), ';', [&](std::string_view part) {
    if (first) {
      first = false;
      const std::string_view name = TrimView(part);
      const std::size_t dot = name.find('.');
      if (dot != std::string_view::npos) p.group.assign(name.substr(0, dot));
      p.name.assign(dot == std::string_view::npos ? name : name.substr(dot + 1));
      for (char& c : p.group) c = UpperAscii(c);
      for (char& c : p.name) c = UpperAscii(c);
      return;
    }
    const std::string_view param = TrimView(part);
    if (param.empty()) return;
    const std::size_t eq = param.find('=');
    std::string key;
    std::string_view val;
    if (eq == std::string_view::npos) {
      // vCard 2.1 names a type or an encoding alone ("WORK", "QUOTED-PRINTABLE").
      val = param;
      key = platform::EqualNoCase(param, "QUOTED-PRINTABLE") || platform::EqualNoCase(param, "BASE64") ||
                    platform::EqualNoCase(param, "8BIT") || platform::EqualNoCase(param, "7BIT")
                ? "ENCODING"
                : "TYPE";
    } else {
      key = UpperOf(TrimView(param.substr(0, eq)));
      val = TrimView(param.substr(eq + 1));
    }
    if (val.size() >= 2 && val.front() == '"' && val.back() == '"') val = val.substr(1, val.size() - 2);
    if (key == "ENCODING") encoding = UpperOf(val);
    if (key == "CHARSET") charset = std::string(val);
    p.params.emplace_back(std::move(key), std::string(val));
  });
  in_base64_ = encoding == "BASE64" || encoding == "B";
  if (in_base64_ || !UsedProperty(p.name)) {
    card_.properties.pop_back();
    return;
  }
  p.value.assign(all.substr(colon + 1));
  if (encoding == "QUOTED-PRINTABLE") p.value = DecodeQuotedPrintable(p.value);
  if (!charset.empty() && !platform::EqualNoCase(charset, "UTF-8")) {
    std::string utf8;
    // A character set that iconv does not know leaves the bytes as they
    // are; ToCp437 reads bytes that are not UTF-8 as Windows-1252.
    if (CharsetToUtf8(p.value, charset, &utf8)) p.value = utf8;
  }
}

std::vector<Card> CardsOfText(std::string_view text) {
  std::vector<Card> cards;
  VCardReader reader([&cards](Card& card) { cards.push_back(card); });
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    reader.Line(std::string(text.substr(start, end - start)));
    start = end + 1;
  }
  reader.Finish();
  return cards;
}

void VCardReader::Recycle() {
  card_.properties.clear();
  card_.version.clear();
}

// ------------------------------------------------------------- mapping

namespace {

// The preference of a property: PREF=n (1 most preferred), TYPE=pref as 1,
// else none (INT_MAX).
int Preference(const Property& p) {
  int pref = INT_MAX;
  for (const auto& [name, value] : p.params) {
    if (name != "PREF") continue;
    ForEachUnquoted(value, ',', [&](std::string_view v) {
      const int n = std::atoi(std::string(TrimView(v)).c_str());
      pref = std::min(pref, n > 0 ? n : 1);
    });
  }
  if (pref > 1 && p.HasType("pref")) pref = 1;
  return pref;
}

// Of the properties that pass, the most preferred; the first among equals.
const Property* Choose(const std::vector<const Property*>& props) {
  const Property* best = nullptr;
  for (const Property* p : props)
    if (!best || Preference(*p) < Preference(*best)) best = p;
  return best;
}

// A line break inside a value (an address in two lines) becomes ", ".
std::string OneLine(std::string text) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; })) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
      out = Trim(std::move(out));
      if (!out.empty() && i + 1 < text.size()) out += ", ";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const std::string& p : parts) {
    const std::string t = Trim(OneLine(p));
    if (t.empty()) continue;
    if (!out.empty()) out += sep;
    out += t;
  }
  return out;
}

std::string TelNumber(const Property& p) {
  std::string v = Trim(Unescape(p.value));
  if (StartsNoCase(v, "TEL:")) {
    v = v.substr(4);
    v = v.substr(0, v.find(';'));  // URI parameters (";ext=") are not dialed
  }
  return OneLine(std::move(v));
}

std::string Described(const Property& p, const std::string& text) {
  const auto types = p.Param("TYPE");
  std::string kinds;
  for (const std::string& t : types) {
    if (t == "pref" || t == "voice" || t == "internet") continue;
    kinds += kinds.empty() ? t : "," + t;
  }
  return "\"" + text + "\"" + (kinds.empty() ? "" : " (" + kinds + ")");
}

// BlankName of a text, looked at where it is when the characters the name
// field holds are ASCII: blank when none of them is printable but a blank.
bool BlankText(const std::string& utf8) {
  const std::size_t n = std::min(utf8.size(), static_cast<std::size_t>(bookdata::kName.width));
  bool blank = true;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = utf8[i];
    if (static_cast<unsigned char>(c) >= 0x80) return BlankName(utf8);
    if (c > 0x20 && c < 0x7F) blank = false;
  }
  return blank;
}

// The same of a value with its escapes.
bool BlankValue(const std::string& value) {
  if (value.find('\\') != std::string::npos) return BlankName(Unescape(value));
  return BlankText(value);
}

bool ReadInt(const std::string& text, int* value) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || v < -32768 || v > 32767) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

bool ContactOfCard(const Card& card, Contact* contact, std::vector<std::string>* notes, std::string* error) {
  Contact c;
  // The properties of each kind; kept from card to card, so that a file of
  // cards does not allocate them anew for each.
  static thread_local std::vector<const Property*> fn, n, org, adr, voice, fax, email, note;
  for (auto* kind : {&fn, &n, &org, &adr, &voice, &fax, &email, &note}) kind->clear();
  // Each number as dialed, worked out once.
  static thread_local std::vector<std::pair<const Property*, std::string>> numbers;
  numbers.clear();
  const auto tel_number = [&](const Property& p) -> std::string {
    for (const auto& [prop, number] : numbers)
      if (prop == &p) return number;
    return TelNumber(p);
  };
  // A card this tool wrote keeps its values exactly, blanks at either
  // end included; other writers' blanks around values are dropped.
  bool exact = false;
  for (const Property& p : card.properties) {
    const std::string& name = p.name;
    if (name == "TEL") {
      std::string number = TelNumber(p);
      if (number.empty()) continue;
      numbers.emplace_back(&p, std::move(number));
      if (p.HasType("fax")) {
        fax.push_back(&p);
      } else if (!(p.HasType("pager") && !p.HasType("voice"))) {
        voice.push_back(&p);
      }
    } else if (name == "FN") {
      if (!BlankValue(p.value)) fn.push_back(&p);
    } else if (name == "N") {
      n.push_back(&p);
    } else if (name == "ORG") {
      org.push_back(&p);
    } else if (name == "ADR") {
      adr.push_back(&p);
    } else if (name == "EMAIL") {
      if (!TrimView(p.value).empty()) email.push_back(&p);
    } else if (name == "NOTE") {
      if (!TrimView(p.value).empty()) note.push_back(&p);
    } else if (name == "PRODID") {
      if (p.value.find("telvox-books") != std::string::npos) exact = true;
    }
  }
  auto note_more = [&](const std::vector<const Property*>& props, const Property* chosen,
                       const std::string& what, auto text_of) {
    if (!notes) return;
    for (const Property* p : props)
      if (p != chosen) notes->push_back(what + " " + Described(*p, text_of(*p)) + " left out.");
  };

  auto text = [&](std::string v) { return exact ? OneLine(std::move(v)) : Trim(OneLine(std::move(v))); };
  auto joined = [&](const std::vector<std::string>& parts, const std::string& sep) {
    if (!exact) return Join(parts, sep);
    std::string out;
    for (const std::string& p : parts) {
      if (p.empty()) continue;
      out += out.empty() ? OneLine(p) : sep + OneLine(p);
    }
    return out;
  };

  if (!fn.empty()) {
    c[Text::kName] = text(Unescape(fn.front()->value));
  } else if (!n.empty()) {
    const auto parts = Components(n.front()->value);
    // family; given; additional; prefixes; suffixes
    std::vector<std::string> order;
    for (std::size_t i : {1u, 2u, 0u})
      if (i < parts.size()) order.push_back(parts[i]);
    c[Text::kName] = Join(order, " ");
  }
  if (!org.empty()) c[Text::kCompany] = joined(Components(org.front()->value), ", ");
  if (BlankText(c[Text::kName])) c[Text::kName] = c[Text::kCompany];
  const bool nameless = BlankText(c[Text::kName]);

  if (const Property* a = Choose(adr)) {
    const auto parts = Components(a->value);
    auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    // post office box; extended address; street; locality; region; postal code; country
    c[Text::kStreet] = joined({part(2), part(1), part(0)}, ", ");
    c[Text::kCity] = text(part(3));
    c[Text::kState] = text(part(4));
    c[Text::kZip] = text(part(5));
    c[Text::kCountry] = text(part(6));
    note_more(adr, a, "Address", [](const Property& p) { return Join(Components(p.value), " "); });
  }
  const Property* number = Choose(voice);
  if (number) c[Text::kNumber] = exact ? OneLine(Unescape(number->value)) : tel_number(*number);
  note_more(voice, number, "Number", tel_number);
  const Property* fax_number = fax.empty() ? nullptr : Choose(fax);
  if (fax_number) c[Text::kFax] = exact ? OneLine(Unescape(fax_number->value)) : tel_number(*fax_number);
  note_more(fax, fax_number, "Fax", tel_number);
  const Property* mail = Choose(email);
  if (mail) c[Text::kCServe] = text(Unescape(mail->value));
  note_more(email, mail, "Mail address", [](const Property& p) { return Trim(Unescape(p.value)); });
  if (!note.empty()) c[Text::kRemarks] = text(Unescape(note.front()->value));
  if (nameless && !NameNamelessContact(&c, notes)) {
    *error = "the card that begins on line " + std::to_string(card.line) +
             " has no name (no FN, N or ORG), no mail address and no number.";
    return false;
  }

  for (const Property& p : card.properties) {
    if (p.name.compare(0, 9, "X-TELVOX-") != 0) continue;
    const std::string v = Unescape(p.value);
    if (p.name == "X-TELVOX-CSERVE") c[Text::kCServe] = v;
    if (p.name == "X-TELVOX-SPECIAL") c[Text::kSpecial] = v;
    if (p.name == "X-TELVOX-OLDSTATE") c[Text::kOldState] = v;
    if (p.name == "X-TELVOX-LOGGING" || p.name == "X-TELVOX-JOBCODE") {
      int value = 0;
      if (!ReadInt(v, &value)) {
        if (notes) notes->push_back(p.name + " \"" + v + "\" is not a number: 0 taken.");
      }
      (p.name == "X-TELVOX-LOGGING" ? c.log_it : c.job_code) = value;
    }
  }
  *contact = std::move(c);
  return true;
}

}  // namespace booktool
