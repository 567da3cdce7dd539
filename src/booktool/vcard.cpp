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

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool StartsNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() &&
         platform::EqualNoCase(std::string_view(s).substr(0, prefix.size()), prefix);
}

// ------------------------------------------------------------- writing

std::string Escape(const std::string& text) {
  std::string out;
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
  return out;
}

// A content line folded after 75 bytes, never inside a UTF-8 sequence.
void AppendLine(std::string& out, const std::string& line) {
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
const std::set<std::string>& UsedProperties() {
  static const std::set<std::string> used = {"PRODID",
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
  return used;
}

// Position of the first ":" outside double quotes, or npos.
std::size_t ValueColon(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string::npos;
}

std::vector<std::string> SplitUnquoted(const std::string& s, char sep) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (c == sep && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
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

bool IsQuotedPrintableLine(const std::string& line) {
  const std::size_t colon = ValueColon(line);
  return Upper(line.substr(0, colon == std::string::npos ? line.size() : colon)).find("QUOTED-PRINTABLE") !=
         std::string::npos;
}

}  // namespace

// ------------------------------------------------------------- writing

std::string WriteVCard(const Contact& c, int version, const CardIdentity& id) {
  const bool v3 = version == 3;
  std::string out;
  AppendLine(out, "BEGIN:VCARD");
  AppendLine(out, v3 ? "VERSION:3.0" : "VERSION:4.0");
  AppendLine(out, "PRODID:-//Telvox//telvox-books//EN");
  if (!id.uid.empty()) AppendLine(out, "UID:" + Escape(id.uid));
  if (!id.rev.empty()) AppendLine(out, "REV:" + id.rev);
  const std::string& name = c[Text::kName];
  AppendLine(out, "FN:" + Escape(name));
  // "Family, Given" is the one form of a name that says which part is
  // which; any other name goes whole into the family name.
  const std::size_t comma = name.find(", ");
  if (comma != std::string::npos && comma > 0 && name.find(", ", comma + 1) == std::string::npos) {
    AppendLine(out,
               "N:" + Escape(name.substr(0, comma)) + ";" + Escape(Trim(name.substr(comma + 2))) + ";;;");
  } else {
    AppendLine(out, "N:" + Escape(name) + ";;;;");
  }
  if (!c[Text::kCompany].empty()) AppendLine(out, "ORG:" + Escape(c[Text::kCompany]));
  if (!c[Text::kStreet].empty() || !c[Text::kCity].empty() || !c[Text::kState].empty() ||
      !c[Text::kZip].empty() || !c[Text::kCountry].empty()) {
    AppendLine(out, "ADR:;;" + Escape(c[Text::kStreet]) + ";" + Escape(c[Text::kCity]) + ";" +
                        Escape(c[Text::kState]) + ";" + Escape(c[Text::kZip]) + ";" +
                        Escape(c[Text::kCountry]));
  }
  // The number is text as typed (letters, pauses, prefixes), not a URI.
  // A plain TEL is what every reader takes for a voice number; abook
  // drops one that names only the type voice, or only the value type.
  if (!c[Text::kNumber].empty())
    AppendLine(out, (v3 ? "TEL:" : "TEL;VALUE=text;TYPE=voice,work:") + Escape(c[Text::kNumber]));
  if (!c[Text::kFax].empty())
    AppendLine(out, (v3 ? "TEL;TYPE=FAX:" : "TEL;VALUE=text;TYPE=fax:") + Escape(c[Text::kFax]));
  if (!c[Text::kCServe].empty()) {
    if (LooksLikeEmail(c[Text::kCServe])) {
      AppendLine(out, (v3 ? "EMAIL;TYPE=INTERNET:" : "EMAIL:") + Escape(c[Text::kCServe]));
    } else {
      AppendLine(out, "X-TELVOX-CSERVE:" + Escape(c[Text::kCServe]));
    }
  }
  if (!c[Text::kRemarks].empty()) AppendLine(out, "NOTE:" + Escape(c[Text::kRemarks]));
  if (!c[Text::kSpecial].empty()) AppendLine(out, "X-TELVOX-SPECIAL:" + Escape(c[Text::kSpecial]));
  if (!c[Text::kOldState].empty()) AppendLine(out, "X-TELVOX-OLDSTATE:" + Escape(c[Text::kOldState]));
  AppendLine(out, "X-TELVOX-LOGGING:" + std::to_string(c.log_it));
  AppendLine(out, "X-TELVOX-JOBCODE:" + std::to_string(c.job_code));
  AppendLine(out, "END:VCARD");
  return out;
}

// ------------------------------------------------------------- reading

std::vector<std::string> Property::Param(const std::string& param) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : params) {
    if (name != param) continue;
    for (const std::string& v : SplitUnquoted(value, ',')) values.push_back(Lower(Trim(v)));
  }
  return values;
}

bool Property::HasType(const std::string& type) const {
  const auto types = Param("TYPE");
  return std::find(types.begin(), types.end(), type) != types.end();
}

std::string Unescape(const std::string& value) {
  std::string out;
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

std::vector<std::string> Components(const std::string& value) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value[i];
      parts.back() += value[++i];
    } else if (value[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  for (std::string& p : parts) p = Unescape(p);
  return parts;
}

void VCardReader::Line(const std::string& raw) {
  ++line_;
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line_ == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  if (pending_qp_) {
    // A quoted-printable soft break: the value goes on in this line.
    pending_.pop_back();
    pending_ += line;
  } else if (!pending_.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
    pending_.append(line, 1, std::string::npos);
  } else {
    if (!pending_.empty()) Logical(pending_, pending_line_);
    pending_ = line;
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
  if (Trim(line).empty()) return;
  const std::size_t colon = ValueColon(line);
  if (colon == std::string::npos) {
    // Base64 data of a vCard 2.1 photo may go on in lines of its own.
    if (depth_ > 0 && in_base64_) return;
    throw ToolError("line " + std::to_string(number) + " is not a vCard property (it has no \":\").");
  }
  const std::string head = Upper(Trim(line.substr(0, colon)));
  const std::string value = Trim(line.substr(colon + 1));
  if (head == "BEGIN" && Upper(value) == "VCARD") {
    if (depth_++ == 0) {
      card_ = Card{};
      card_.line = number;
      card_bytes_ = 0;
      card_lines_ = 0;
    }
    in_base64_ = false;
    return;
  }
  if (head == "END" && Upper(value) == "VCARD") {
    if (depth_ == 0)
      throw ToolError("line " + std::to_string(number) + " ends a card that never began (no BEGIN:VCARD).");
    if (--depth_ == 0) {
      ++cards_;
      on_card_(card_);
      card_ = Card{};
    }
    return;
  }
  if (depth_ == 0) {
    throw ToolError("line " + std::to_string(number) +
                    " lies outside any card: a vCard begins with BEGIN:VCARD.");
  }
  if (depth_ > 1) return;  // a card embedded in this one (a 2.1 AGENT)
  if (head == "VERSION") {
    card_.version = value;
    return;
  }
  Property(line, number);
}

void VCardReader::Property(const std::string& line, int number) {
  const std::size_t colon = ValueColon(line);
  std::vector<std::string> parts = SplitUnquoted(line.substr(0, colon), ';');
  booktool::Property p;
  p.line = number;
  std::string name = Upper(Trim(parts[0]));
  if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
    p.group = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  p.name = name;
  std::string encoding, charset;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string param = Trim(parts[i]);
    if (param.empty()) continue;
    const std::size_t eq = param.find('=');
    std::string key, val;
    if (eq == std::string::npos) {
      // vCard 2.1 names a type or an encoding alone ("WORK", "QUOTED-PRINTABLE").
      val = param;
      const std::string upper = Upper(param);
      key = upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT" || upper == "7BIT"
                ? "ENCODING"
                : "TYPE";
    } else {
      key = Upper(Trim(param.substr(0, eq)));
      val = Trim(param.substr(eq + 1));
    }
    if (val.size() >= 2 && val.front() == '"' && val.back() == '"') val = val.substr(1, val.size() - 2);
    if (key == "ENCODING") encoding = Upper(val);
    if (key == "CHARSET") charset = val;
    p.params.emplace_back(key, val);
  }
  in_base64_ = encoding == "BASE64" || encoding == "B";
  if (in_base64_ || !UsedProperties().count(p.name)) return;
  std::string value = line.substr(colon + 1);
  if (encoding == "QUOTED-PRINTABLE") value = DecodeQuotedPrintable(value);
  if (!charset.empty() && Upper(charset) != "UTF-8") {
    std::string utf8;
    // A character set that iconv does not know leaves the bytes as they
    // are; ToCp437 reads bytes that are not UTF-8 as Windows-1252.
    if (CharsetToUtf8(value, charset, &utf8)) value = utf8;
  }
  p.value = std::move(value);
  card_.properties.push_back(std::move(p));
}

// ------------------------------------------------------------- mapping

namespace {

// The preference of a property: PREF=n (1 most preferred), TYPE=pref as 1,
// else none (INT_MAX).
int Preference(const Property& p) {
  int pref = INT_MAX;
  for (const std::string& v : p.Param("PREF"))
    pref = std::min(pref, std::atoi(v.c_str()) > 0 ? std::atoi(v.c_str()) : 1);
  if (p.HasType("pref")) pref = std::min(pref, 1);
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
std::string OneLine(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
      out = Trim(out);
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
  return OneLine(v);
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
  std::vector<const Property*> fn, n, org, adr, voice, fax, email, note;
  for (const Property& p : card.properties) {
    if (p.name == "FN" && !BlankName(Unescape(p.value))) fn.push_back(&p);
    if (p.name == "N") n.push_back(&p);
    if (p.name == "ORG") org.push_back(&p);
    if (p.name == "ADR") adr.push_back(&p);
    if (p.name == "EMAIL" && !Trim(p.value).empty()) email.push_back(&p);
    if (p.name == "NOTE" && !Trim(p.value).empty()) note.push_back(&p);
    if (p.name == "TEL" && !TelNumber(p).empty()) {
      if (p.HasType("fax")) {
        fax.push_back(&p);
      } else if (!(p.HasType("pager") && !p.HasType("voice"))) {
        voice.push_back(&p);
      }
    }
  }
  auto note_more = [&](const std::vector<const Property*>& props, const Property* chosen,
                       const std::string& what, auto text_of) {
    if (!notes) return;
    for (const Property* p : props)
      if (p != chosen) notes->push_back(what + " " + Described(*p, text_of(*p)) + " left out.");
  };

  // A card this tool wrote keeps its values exactly, blanks at either
  // end included; other writers' blanks around values are dropped.
  const bool exact = std::any_of(card.properties.begin(), card.properties.end(), [](const Property& p) {
    return p.name == "PRODID" && p.value.find("telvox-books") != std::string::npos;
  });
  auto text = [&](const std::string& v) { return exact ? OneLine(v) : Trim(OneLine(v)); };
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
  if (BlankName(c[Text::kName])) c[Text::kName] = c[Text::kCompany];
  const bool nameless = BlankName(c[Text::kName]);

  if (const Property* a = Choose(adr)) {
    const auto parts = Components(a->value);
    auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    // post office box; extended address; street; locality; region; postal code; country
    c[Text::kStreet] = joined({part(2), part(1), part(0)}, ", ");
    c[Text::kCity] = joined({part(3)}, "");
    c[Text::kState] = joined({part(4)}, "");
    c[Text::kZip] = joined({part(5)}, "");
    c[Text::kCountry] = joined({part(6)}, "");
    note_more(adr, a, "Address", [](const Property& p) { return Join(Components(p.value), " "); });
  }
  const Property* number = Choose(voice);
  if (number) c[Text::kNumber] = exact ? OneLine(Unescape(number->value)) : TelNumber(*number);
  note_more(voice, number, "Number", TelNumber);
  const Property* fax_number = fax.empty() ? nullptr : Choose(fax);
  if (fax_number) c[Text::kFax] = exact ? OneLine(Unescape(fax_number->value)) : TelNumber(*fax_number);
  note_more(fax, fax_number, "Fax", TelNumber);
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
