#pragma once
// A book's call log as a file: what a finished call is, and appending its
// line (after the header block when the log is new). No window: the call
// log's windows ask the job code and the purpose and tell the user of a
// failure; this writes.
#include <string>

#include "logdata/logline.h"
#include "platform/clock.h"
#include "platform/utf8.h"

namespace logdata {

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
  bool incoming = false;  // the call came in: its purpose begins with "Incoming"
};

// The purpose written for a call: an incoming call's begins with
// "Incoming" (then ": " and what the user typed, when anything).
std::string PurposeOf(const CallInfo& call, const std::string& typed);

// The line's data of a call, the job code blank, the purpose only what an
// incoming call's begins with.
LineData LineDataOf(const CallInfo& call);

// 1 or 2: a book number other than 2 is book 1's log.
int LogBookOf(int book);

// The encoding a log is kept in: that of its text (platform::
// EncodingOfFile; a log of ASCII alone, or one that is not there, as the
// locale has it); the code page for one that cannot be read.
platform::TextEncoding EncodingOfLog(const std::string& name);

// The log of one book, opened for one write of a call line. The title and
// the layout are those of a log created by this write; the encoding that
// of the log (EncodingOfLog).
class CallLogFile {
 public:
  CallLogFile(int book, std::string title, bool extended);
  const std::string& FileName() const { return name_; }
  bool IsNew() const { return !existed_; }
  platform::TextEncoding Encoding() const { return encoding_; }
  // Appends the line (code-page text, as CallLine makes it) and CR LF,
  // after the header block when the log did not exist, in one write, in
  // the log's encoding. Throws platform::FileError.
  void Append(const std::string& line);

 private:
  int book_;
  std::string title_;
  bool extended_;
  std::string name_;
  bool existed_ = false;
  platform::TextEncoding encoding_;
};

}  // namespace logdata
