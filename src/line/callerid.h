#pragma once
// Caller identification from a modem that reports it (set up with
// "AT+VCID=1"): between the first and the second ring the modem sends the
// caller's data as lines of their own,
//
//   RING
//
//   DATE = 0321
//   TIME = 1405
//   NMBR = 5551234
//   NAME = JOHN DOE
//
//   RING
//
// "P" in place of the number or name means the caller withheld it, "O"
// that it is not available (out of area). A modem with numeric result
// codes sends "2" for RING.
#include <string>
#include <vector>

namespace line {

struct CallerId {
  std::string date;    // "DATE": month and day, MMDD, as sent
  std::string time;    // "TIME": hour and minute, HHMM, as sent
  std::string number;  // "NMBR"; empty when withheld or not available
  std::string name;    // "NAME"; empty when withheld or not available
  bool number_withheld = false;     // "NMBR = P"
  bool number_unavailable = false;  // "NMBR = O"
  bool name_withheld = false;       // "NAME = P"
  bool name_unavailable = false;    // "NAME = O"

  bool operator==(const CallerId&) const = default;
};

struct ModemCallEvent {
  enum class Kind {
    kRing,      // a RING
    kCallerId,  // a caller-identification line: caller holds all known so far
  };
  Kind kind = Kind::kRing;
  CallerId caller;

  bool operator==(const ModemCallEvent&) const = default;
};

// Splits what the modem sends into lines (ended by CR or LF; an unfinished
// line waits for the next read) and reads the rings and the caller's data.
// A "DATE" line begins the data of a new call; other lines (result codes,
// echoes, "MESG = ...") are passed over.
class CallerIdReader {
 public:
  std::vector<ModemCallEvent> Feed(const std::string& bytes);
  // Forgets the call (it was answered, rejected or missed).
  void Reset();

 private:
  void Line(const std::string& line, std::vector<ModemCallEvent>* events);

  std::string partial_;
  CallerId caller_;
};

}  // namespace line
