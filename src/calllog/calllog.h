#pragma once
// Writing a finished call into its book's call log.
#include <string>

#include "platform/clock.h"

namespace calllog {

// What the log line describes: the call as it was when it was dialed.
struct CallInfo {
  int book = 1;        // the current book when the call was dialed
  std::string name;    // entry name, trailing blanks removed
  std::string number;  // the number dialed
  std::string company;
  platform::DateTime start;    // wall-clock start (date and time shown)
  double elapsed_seconds = 0;  // from the monotonic clock
  bool logging = false;        // EntryLogging of the entry
  bool job_code = false;       // EntryJobCode of the entry
  std::string city;            // the entry's City and State (Extended log)
  std::string state;
};

// Called when a call ends (Stop): asks the job code and the purpose as the
// entry and the log mode want, then appends the line (writing the header
// block first when the log is new). Does nothing when logging is off.
void EndCall(const CallInfo& call);

// Log mode of a book as the writer and the options form use it: 1
// Extended, 0 Normal (the lowest bit of the mode held in memory).
int LogMode(int book);

// The log of one book, opened for one write of a call line.
class CallLogFile {
 public:
  explicit CallLogFile(int book);
  const std::string& FileName() const { return name_; }
  bool IsNew() const { return !existed_; }
  // Appends the line and CR LF, after the header block when the log did
  // not exist, in one write. Throws platform::FileError.
  void Append(const std::string& line);

 private:
  int book_;
  std::string name_;
  bool existed_ = false;
};
CallLogFile OpenCallLog(int book);

// Builds the call's line (asking the job code, then the purpose, as the
// entry and the log mode want) and appends it. When the log cannot be
// written the user is told and may try again; giving up shows the line so
// that it can be noted by hand. Returns true when the line was written.
bool WriteCallLogLine(const CallInfo& call);

// The line of a call as Stop writes it, without asking anything (the job
// code and the purpose left blank) and without a message when the log
// cannot be written: a signal is ending the program. Does nothing when
// logging is off; false when the line could not be written.
bool WriteCallLogLineUnasked(const CallInfo& call);

}  // namespace calllog
