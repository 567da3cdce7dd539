#pragma once
// Writing a finished call into its book's call log.
#include <string>

#include "platform/clock.h"

namespace calllog {

// What the log line describes: the call as it was when it was dialed.
struct CallInfo {
  int book = 1;                  // the current book when the call was dialed
  std::string name;              // entry name, trailing blanks removed
  std::string number;            // the number dialed
  std::string company;
  platform::DateTime start;      // wall-clock start (date and time shown)
  double elapsed_seconds = 0;    // from the monotonic clock
  bool logging = false;          // EntryLogging of the entry
  bool job_code = false;         // EntryJobCode of the entry
};

// Called when a call ends (Stop): asks the job code and the purpose as the
// entry and the log mode want, then appends the line (writing the header
// block first when the log is new). Does nothing when logging is off.
void EndCall(const CallInfo& call);

}  // namespace calllog
