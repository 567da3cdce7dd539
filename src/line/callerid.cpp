/*
 * Builds ring and caller-data events from modem bytes that may arrive in pieces of any size. Feed
 * collects characters in partial_ and hands the text to Line at each CR or LF; Line adds what it
 * recognizes to caller_ and reports a copy of it. Both members outlive a Feed call, so a line or a
 * call's data may be spread over several reads until Reset clears them.
 */
#include "line/callerid.h"

namespace line {

namespace {

// Longest line kept while waiting for its end; longer is noise and is
// dropped.
constexpr std::size_t kMaxPendingLine = 256;

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// "NMBR = 5551234" or "NMBR=5551234": the key and the value; false for a
// line without "=".
bool SplitField(const std::string& line, std::string* key, std::string* value) {
  // The split is at the first "=", so a value may hold more of them: "NAME = A=B" gives "A=B".
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  *key = Upper(Trim(line.substr(0, equals)));
  *value = Trim(line.substr(equals + 1));
  return true;
}

// Puts a number or name into its place, "P" and "O" into the flags.
void SetValue(const std::string& value, std::string* text, bool* withheld, bool* unavailable) {
  *withheld = value == "P" || value == "p";
  *unavailable = value == "O" || value == "o";
  *text = *withheld || *unavailable ? "" : value;
}

}  // namespace

std::vector<ModemCallEvent> CallerIdReader::Feed(const std::string& bytes) {
  std::vector<ModemCallEvent> events;
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      Line(partial_, &events);
      // Between the CR and LF of a pair this leaves an empty line, which Line ignores.
      partial_.clear();
    } else if (partial_.size() < kMaxPendingLine) {
      // Past 256 characters the rest is skipped up to the next CR or LF; the part already kept
      // still goes to Line.
      partial_ += c;
    }
  }
  return events;
}

void CallerIdReader::Reset() {
  partial_.clear();
  caller_ = CallerId();
}

void CallerIdReader::Line(const std::string& raw, std::vector<ModemCallEvent>* events) {
  const std::string line = Trim(raw);
  if (line.empty()) return;
  if (Upper(line) == "RING" || line == "2") {
    events->push_back({ModemCallEvent::Kind::kRing, {}});
    return;
  }
  std::string key, value;
  if (!SplitField(line, &key, &value)) return;
  if (key == "DATE") {
    // Starting from an empty record keeps the last caller's number, name and flags out of the new
    // call.
    caller_ = CallerId();
    caller_.date = value;
  } else if (key == "TIME") {
    caller_.time = value;
  } else if (key == "NMBR") {
    // Both flags are set anew each time, so a number after "NMBR = P" clears the withheld mark.
    SetValue(value, &caller_.number, &caller_.number_withheld, &caller_.number_unavailable);
  } else if (key == "NAME") {
    SetValue(value, &caller_.name, &caller_.name_withheld, &caller_.name_unavailable);
  } else {
    return;
  }
  // The copy holds the fields so far: after DATE and TIME the number is still empty, and the NMBR
  // event adds it.
  events->push_back({ModemCallEvent::Kind::kCallerId, caller_});
}

}  // namespace line
