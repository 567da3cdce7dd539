/*
 * Turns contacts into CSV text and CSV files back into contacts. CsvHeader and CsvRow write the
 * tool's own layout. For reading, CsvReader hands pieces of a file to libcsv, gathers the fields
 * of a row in row_ through two callbacks and passes each finished row to on_row_. The caller gives
 * the header row to ColumnMap::Build, which stores the normalised headings in keys_ and settles in
 * own_ whether the layout is the tool's own. ContactOfRow depends on both, so Build must have
 * returned true before a data row is converted.
 */
#include "booktool/csv.h"

#include <csv.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "booktool/errors.h"

namespace booktool {

namespace {

// A row longer than this is no contact (a file that is not CSV at all).
constexpr std::size_t kLongestRow = 1u << 20;

// Headings are compared by letters and digits alone, so "E-mail Address" becomes "emailaddress"
// and "Phone 1 - Value" becomes "phone1value". A heading with neither gives an empty key, which
// none of the key lists holds.
std::string Normalise(const std::string& heading) {
  std::string key;
  for (unsigned char c : heading)
    if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
  return key;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  // There is a character other than a blank at first, so the search from the end finds one too and
  // the length is at least 1.
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A line break inside a field (a street in two lines) becomes ", ".
std::string OneLine(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of breaks counts once, so CR LF gives one separator: "1 High St\r\nFloor 2" becomes "1
    // High St, Floor 2". Breaks at the very start or end of the text add no separator.
    if (text[i] == '\r' || text[i] == '\n') {
      while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) ++i;
      out = Trim(out);
      if (!out.empty() && i < text.size()) out += ", ";
    } else {
      out += text[i++];
    }
  }
  return Trim(out);
}

// The keys in these lists must be in the form Normalise gives, or they match no heading. Their
// order is a priority: first_of goes through a list from the front and stops at the first key
// whose column has a value.
const std::vector<std::string> kNameKeys = {"name", "displayname", "fullname", "formattedname", "fn"};
const std::vector<std::string> kFirstKeys = {"firstname", "givenname"};
const std::vector<std::string> kMiddleKeys = {"middlename", "additionalname"};
const std::vector<std::string> kLastKeys = {"lastname", "familyname", "surname"};
const std::vector<std::string> kCompanyKeys = {
    "company", "organization", "organisation", "organizationname", "companyname", "organization1name", "org"};
// The order decides which number an entry gets when a row has several: a filled "businessphone"
// column goes before "mobilephone", wherever the columns stand in the file.
const std::vector<std::string> kVoiceKeys = {
    "number",        "phone",     "telephone",        "phonenumber",    "primaryphone",
    "businessphone", "workphone", "companymainphone", "mobilephone",    "mobilenumber",
    "mobile",        "cellphone", "homephone",        "businessphone2", "homephone2",
    "otherphone",    "carphone"};
const std::vector<std::string> kFaxKeys = {"fax",     "faxnumber", "businessfax",
                                           "workfax", "homefax",   "otherfax"};
const std::vector<std::string> kEmailKeys = {
    "emailaddress",  "email",          "primaryemail",  "email1value", "email1address",
    "emailaddress1", "secondaryemail", "email2address", "email2value", "email2address"};
const std::vector<std::string> kNoteKeys = {"notes", "note", "remarks", "comments", "comment"};
// Address columns: the first set of prefix that has anything in a row.
const std::vector<std::string> kAddressPrefixes = {"business", "work", "address1", "home", "other", ""};
// The address suffixes are joined to a prefix by WithPrefix: "business" and "street" give
// "businessstreet". The empty prefix matches plain headings such as "Street" or "City".
const std::vector<std::string> kStreetSuffixes = {"street", "address", "streetaddress"};
const std::vector<std::string> kStreet2Suffixes = {"street2", "address2", "street3", "extendedaddress",
                                                   "pobox"};
const std::vector<std::string> kCitySuffixes = {"city"};
const std::vector<std::string> kStateSuffixes = {"state", "region"};
const std::vector<std::string> kZipSuffixes = {"postalcode", "zipcode", "zip", "postcode"};
const std::vector<std::string> kCountrySuffixes = {"countryregion", "country"};
constexpr int kPhonePairs = 9;  // "Phone 1 - Type" / "Phone 1 - Value" ...

std::vector<std::string> WithPrefix(const std::string& prefix, const std::vector<std::string>& suffixes) {
  std::vector<std::string> keys;
  for (const std::string& s : suffixes) keys.push_back(prefix + s);
  return keys;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The values of one field: Google Contacts puts several into one, with
// " ::: " between them. Empty values are dropped.
std::vector<std::string> Values(const std::string& text) {
  std::vector<std::string> values;
  std::size_t start = 0;
  for (;;) {
    // The search is for the colons alone, as OneLine trims the blanks around each value: "a ::: b"
    // gives "a" and "b". A text without a separator gives one value, or none when it is blank.
    const std::size_t sep = text.find(":::", start);
    const std::string v =
        OneLine(text.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (!v.empty()) values.push_back(v);
    if (sep == std::string::npos) break;
    start = sep + 3;
  }
  return values;
}

// Reads a decimal number that fits a signed 16-bit field. Blank text counts as 0, so an empty cell
// or an absent column is no error. On false *value is left as it was, and the caller has to set
// it.
bool ReadInt(const std::string& text, int* value) {
  const std::string t = Trim(text);
  if (t.empty()) {
    *value = 0;
    return true;
  }
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  // Text after the digits fails the test on *end ("12x"), and a number out of range fails the
  // others ("40000"). A number too large for long is clamped by strtol to the limit of long and is
  // refused in the same way.
  if (*end != '\0' || v < -32768 || v > 32767) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

// --------------------------------------------------------------- writing

std::string CsvField(const std::string& text) {
  // libcsv drops blanks around an unquoted field when reading, so a field that begins or ends with
  // one is quoted to keep it. An empty field is written as a pair of quotes.
  if (text.find_first_of(",\"\r\n") == std::string::npos && !text.empty() && text.front() != ' ' &&
      text.back() != ' ')
    return text;
  // libcsv's writer quotes the field and doubles the quotes inside it.
  std::string out(text.size() * 2 + 2, '\0');
  // The buffer is sized for the worst case, a text of nothing but quotes: each doubled, plus the
  // two around them. For a"b it has 8 bytes, csv_write fills 6 and returns that count, and resize
  // drops the rest.
  out.resize(csv_write(out.data(), out.size(), text.data(), text.size()));
  return out;
}

std::string CsvHeader() {
  std::string line;
  // The order of the columns here must stay that of CsvRow, since a data row carries no names. The
  // names are written without CsvField, so a column name must not need quoting.
  for (const TextField& f : TextFields()) line += std::string(f.column) + ",";
  line += std::string(kLogItColumn) + "," + kJobCodeColumn + "," + kRecNumColumn + "," + kSpare1Column + "," +
          kSpare2Column + "\r\n";
  return line;
}

std::string CsvRow(const Contact& c, int record_number) {
  std::string line;
  for (const TextField& f : TextFields()) line += CsvField(c[f.text]) + ",";
  // The record number comes from the caller because Contact has no field for it. Integers never
  // need quoting.
  line += std::to_string(c.log_it) + "," + std::to_string(c.job_code) + "," + std::to_string(record_number) +
          "," + std::to_string(c.spare1) + "," + std::to_string(c.spare2) + "\r\n";
  return line;
}

// --------------------------------------------------------------- columns

int ColumnMap::Column(const std::string& key) const {
  // Of two columns with the same normalised heading the leftmost is used.
  const auto it = std::find(keys_.begin(), keys_.end(), key);
  return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

std::string ColumnMap::Value(const std::vector<std::string>& row, const std::string& key) const {
  const int col = Column(key);
  // A row may be shorter than the header row; the columns it lacks read as empty, just like
  // columns the file does not have.
  if (col < 0 || static_cast<std::size_t>(col) >= row.size()) return "";
  return row[static_cast<std::size_t>(col)];
}

bool ColumnMap::Build(const std::vector<std::string>& headings, std::string* error) {
  keys_.clear();
  unused_.clear();
  // One key is kept for each heading, blank ones included, so that an index in keys_ is also the
  // index of the field in a data row. The keys must be in place before has is called, which looks
  // them up through Column.
  for (const std::string& h : headings) keys_.push_back(Normalise(h));
  auto has = [&](const std::string& key) { return Column(key) >= 0; };
  auto has_any = [&](const std::vector<std::string>& keys) {
    return std::any_of(keys.begin(), keys.end(), has);
  };

  std::set<std::string> known;
  // A name column alone is common to many exports, so one of three further columns of the record
  // layout must be there too. This is tested first, and the other layouts are considered only when
  // it fails.
  own_ = has("name") && (has("cserve") || has("special") || has("logit"));
  if (own_) {
    kind_ = "Telvox";
    for (const TextField& f : TextFields()) known.insert(Normalise(f.column));
    for (const char* col : {kLogItColumn, kJobCodeColumn, kRecNumColumn, kSpare1Column, kSpare2Column})
      known.insert(Normalise(col));
  } else {
    if (!has_any(kNameKeys) && !has_any(kFirstKeys) && !has_any(kLastKeys) && !has_any(kCompanyKeys)) {
      *error =
          "the first row does not name the columns: a CSV file of contacts begins with a header row "
          "that has a Name column (or First Name and Last Name).";
      return false;
    }
    // The kind only names the layout for the user: ContactOfRow branches on own_ alone and reads
    // these four kinds in the same way. The first match wins, so headings that fit both Outlook
    // and Google are called Outlook.
    if (has("businessstreet") || (has("emailaddress") && has("firstname")))
      kind_ = "Outlook";
    else if (has("phone1value") || has("email1value"))
      kind_ = "Google";
    else if (has("primaryemail") && has("displayname"))
      kind_ = "Thunderbird";
    else
      kind_ = "generic";
    // From here known collects every key that ContactOfRow may look up in a foreign layout. A key
    // added there must be added here as well, or its column is used and yet reported as unused.
    for (const auto* keys : {&kNameKeys, &kFirstKeys, &kMiddleKeys, &kLastKeys, &kCompanyKeys, &kVoiceKeys,
                             &kFaxKeys, &kEmailKeys, &kNoteKeys})
      known.insert(keys->begin(), keys->end());
    for (const std::string& prefix : kAddressPrefixes)
      for (const auto* suffixes : {&kStreetSuffixes, &kStreet2Suffixes, &kCitySuffixes, &kStateSuffixes,
                                   &kZipSuffixes, &kCountrySuffixes})
        for (const std::string& key : WithPrefix(prefix, *suffixes)) known.insert(key);
    // Pairs 1 to 9 are known; a "Phone 10 - Value" column ends up in unused_.
    for (int k = 1; k <= kPhonePairs; ++k) {
      const std::string p = "phone" + std::to_string(k);
      known.insert({p + "value", p + "type", p + "label"});
    }
  }
  for (std::size_t i = 0; i < headings.size(); ++i)
    if (!known.count(keys_[i]) && !Trim(headings[i]).empty()) unused_.push_back(Trim(headings[i]));
  return true;
}

// Fills *contact only when it returns true; notes may be null. The tool's own layout is read field
// by field, while other layouts are pieced together from whichever columns have values.
bool ColumnMap::ContactOfRow(const std::vector<std::string>& row, Contact* contact,
                             std::vector<std::string>* notes) const {
  Contact c;
  if (own_) {
    // The text is not passed through Values here, so a ":::" inside a field of the tool's own
    // layout stays part of the text.
    for (const TextField& f : TextFields()) {
      std::string v = Value(row, Normalise(f.column));
      // Only line breaks are taken out; blanks at either end are the
      // field's own.
      if (v.find_first_of("\r\n") != std::string::npos) v = OneLine(v);
      c[f.text] = v;
    }
    struct Int {
      const char* column;
      int* value;
    };
    // RecNum is a known column but is not read: Import numbers a new entry by the position it gets
    // in the book.
    for (const Int& i : {Int{kLogItColumn, &c.log_it}, Int{kJobCodeColumn, &c.job_code},
                         Int{kSpare1Column, &c.spare1}, Int{kSpare2Column, &c.spare2}}) {
      const std::string v = Value(row, Normalise(i.column));
      if (!ReadInt(v, i.value)) {
        *i.value = 0;
        if (notes) notes->push_back(std::string(i.column) + " \"" + v + "\" is not a number: 0 taken.");
      }
    }
    if (BlankName(c[Text::kName])) return false;
    *contact = std::move(c);
    return true;
  }

  // The first value of the first of the columns that has one; the other
  // values of that field are told in *told.
  std::vector<std::string> left_out;
  auto first_of = [&](const std::vector<std::string>& keys, const std::string& label,
                      std::vector<std::string>* told) {
    // An empty result means that no column of the list has a value in this row.
    for (const std::string& k : keys) {
      const std::vector<std::string> values = Values(Value(row, k));
      if (values.empty()) continue;
      for (std::size_t i = 1; i < values.size(); ++i)
        told->push_back(label + " \"" + values[i] + "\" left out.");
      return values.front();
    }
    return std::string();
  };
  std::string name = first_of(kNameKeys, "Name", &left_out);
  // A row without a usable full name gets one from its parts, skipping those that are empty:
  // "Ann", "" and "Lee" give "Ann Lee". If that is blank too, the company serves as the name and
  // is kept in the company field as well.
  if (BlankName(name)) {
    std::string parts;
    for (const auto* keys : {&kFirstKeys, &kMiddleKeys, &kLastKeys}) {
      const std::string v = first_of(*keys, "Name", &left_out);
      if (!v.empty()) parts += parts.empty() ? v : " " + v;
    }
    name = parts;
  }
  c[Text::kCompany] = first_of(kCompanyKeys, "Company", &left_out);
  if (BlankName(name)) name = c[Text::kCompany];
  if (BlankName(name)) return false;
  c[Text::kName] = name;

  // The first prefix with a value in any of its columns supplies the whole address, so that a
  // business street is never combined with a home city.
  for (const std::string& prefix : kAddressPrefixes) {
    // Only the address taken tells what it left out.
    std::vector<std::string> told;
    const std::string street = first_of(WithPrefix(prefix, kStreetSuffixes), "Street", &told);
    const std::string street2 = first_of(WithPrefix(prefix, kStreet2Suffixes), "Street", &told);
    const std::string city = first_of(WithPrefix(prefix, kCitySuffixes), "City", &told);
    const std::string state = first_of(WithPrefix(prefix, kStateSuffixes), "State", &told);
    const std::string zip = first_of(WithPrefix(prefix, kZipSuffixes), "Zip", &told);
    const std::string country = first_of(WithPrefix(prefix, kCountrySuffixes), "Country", &told);
    if ((street + street2 + city + state + zip + country).empty()) continue;
    left_out.insert(left_out.end(), told.begin(), told.end());
    // Either part may be missing. "5 Mill Rd" and "Flat 2" become "5 Mill Rd, Flat 2", and a
    // second line without a first stands alone.
    c[Text::kStreet] = street.empty() ? street2 : street2.empty() ? street : street + ", " + street2;
    c[Text::kCity] = city;
    c[Text::kState] = state;
    c[Text::kZip] = zip;
    c[Text::kCountry] = country;
    break;
  }

  // Every number of every column, in order: the first voice number and
  // the first fax are taken, the others told.
  std::vector<std::string> voice, fax;
  auto add = [](std::vector<std::string>& to, const std::vector<std::string>& values) {
    to.insert(to.end(), values.begin(), values.end());
  };
  // With "111" under Phone and "222 ::: 333" under Mobile Phone, the entry gets 111 and the other
  // two are noted as left out. Numbers from the numbered pairs come after those of the named
  // columns.
  for (const std::string& k : kVoiceKeys) add(voice, Values(Value(row, k)));
  for (const std::string& k : kFaxKeys) add(fax, Values(Value(row, k)));
  for (int k = 1; k <= kPhonePairs; ++k) {
    const std::string p = "phone" + std::to_string(k);
    const std::vector<std::string> values = Values(Value(row, p + "value"));
    if (values.empty()) continue;
    // Type and label are searched together in small letters, so "Work Fax" in either one sends the
    // number to the fax list. A pager number goes into neither list.
    const std::string type = Lower(Value(row, p + "type") + " " + Value(row, p + "label"));
    if (type.find("fax") != std::string::npos) {
      add(fax, values);
    } else if (type.find("pager") == std::string::npos) {
      add(voice, values);
    }
  }
  if (!voice.empty()) c[Text::kNumber] = voice.front();
  if (!fax.empty()) c[Text::kFax] = fax.front();
  for (std::size_t i = 1; i < voice.size(); ++i) left_out.push_back("Number \"" + voice[i] + "\" left out.");
  for (std::size_t i = 1; i < fax.size(); ++i) left_out.push_back("Fax \"" + fax[i] + "\" left out.");
  c[Text::kCServe] = first_of(kEmailKeys, "Mail address", &left_out);
  c[Text::kRemarks] = first_of(kNoteKeys, "Remarks", &left_out);
  if (notes) notes->insert(notes->end(), left_out.begin(), left_out.end());
  *contact = std::move(c);
  return true;
}

// --------------------------------------------------------------- reading

struct CsvReader::Parser {
  // Defined here so that csv.h of the tool does not have to include libcsv's header.
  csv_parser p{};
};

CsvReader::CsvReader(std::function<void(std::vector<std::string>&, int)> on_row)
    : parser_(std::make_unique<Parser>()), on_row_(std::move(on_row)) {
  // CSV_STRICT makes csv_parse fail on a misplaced quote, and CSV_STRICT_FINI makes csv_fini fail
  // on a quoted field still open at the end. Feed and Finish rely on these failures to report a
  // malformed file.
  if (csv_init(&parser_->p, CSV_STRICT | CSV_STRICT_FINI) != 0) throw ToolError("Out of memory.");
}

// Releases the field buffer that libcsv allocates while parsing.
CsvReader::~CsvReader() { csv_free(&parser_->p); }

// libcsv is a C library and takes plain function pointers, so the callbacks are static and get the
// reader back through self. The text comes without a terminating NUL, hence the explicit length.
void CsvReader::OnField(void* text, std::size_t length, void* self) {
  auto* r = static_cast<CsvReader*>(self);
  r->row_.emplace_back(static_cast<const char*>(text), length);
  r->row_bytes_ += length;
}

void CsvReader::OnRowEnd(int, void* self) {
  auto* r = static_cast<CsvReader*>(self);
  // Counted before the call, so the first row is number 1. While a row is still unfinished, its
  // number is rows_ + 1, as the error messages have it.
  ++r->rows_;
  r->on_row_(r->row_, r->rows_);
  r->row_.clear();
  r->row_bytes_ = 0;
}

void CsvReader::Feed(std::string_view bytes) {
  // The byte order mark and the delimiter are looked for in the first piece only, so that piece
  // should hold the whole first line. The delimiter has to be set before libcsv sees any byte.
  if (!started_) {
    started_ = true;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // The delimiter: whichever of comma, semicolon and tab the first line
    // has most of, outside quotes.
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : bytes) {
      // A doubled quote inside a quoted heading flips this twice and so changes nothing.
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '\n') break;
      commas += c == ',';
      semicolons += c == ';';
      tabs += c == '\t';
    }
    // "Name;Phone, home;City" has two semicolons and one comma, so the semicolon is taken. A tie
    // with the comma keeps libcsv's default, the comma, and a tie between semicolon and tab goes
    // to the semicolon.
    if (semicolons > commas && semicolons >= tabs) csv_set_delim(&parser_->p, ';');
    if (tabs > commas && tabs > semicolons) csv_set_delim(&parser_->p, '\t');
  }
  // Fed in small steps so that a row can be checked for its length.
  constexpr std::size_t kStep = 4096;
  for (std::size_t at = 0; at < bytes.size(); at += kStep) {
    const std::string_view step = bytes.substr(at, kStep);
    // csv_parse returns how many bytes it took, and fewer than it was given means an error.
    if (csv_parse(&parser_->p, step.data(), step.size(), OnField, OnRowEnd, this) != step.size()) {
      throw ToolError("row " + std::to_string(rows_ + 1) +
                      " is not CSV: " + csv_strerror(csv_error(&parser_->p)) + " (a quote out of place?).");
    }
    // row_bytes_ covers the finished fields of the current row and entry_pos the one still being
    // read. Without the second, a single endless field would go unnoticed. As the check follows
    // each step, a row can pass the limit by at most one step before it is refused.
    if (row_bytes_ + parser_->p.entry_pos > kLongestRow)
      throw ToolError("row " + std::to_string(rows_ + 1) + " is longer than any row of contacts can be.");
  }
}

// Must be called after the last Feed: a last row without a line break is completed and handed to
// on_row_ only here.
void CsvReader::Finish() {
  if (csv_fini(&parser_->p, OnField, OnRowEnd, this) != 0) {
    throw ToolError("row " + std::to_string(rows_ + 1) + " has a quoted field that is never closed.");
  }
}

}  // namespace booktool
