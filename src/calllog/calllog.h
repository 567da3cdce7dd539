#pragma once
// Writing a finished call into its book's call log: the job code and the
// purpose asked as the entry and the log mode want, and a failure told.
#include <string>

#include "bookdata/bookfile.h"
#include "logdata/logfile.h"

namespace common {
class Session;
}

namespace calllog {

using logdata::CallInfo;

// Called when a call ends (Stop): asks the job code and the purpose as the
// entry and the log mode want, then appends the line (writing the header
// block first when the log is new). Does nothing when logging is off.
void EndCall(common::Session& session, const CallInfo& call);

// Log mode of a book as the writer and the options form use it: 1
// Extended, 0 Normal (the lowest bit of the mode held in memory).
int LogMode(const bookdata::Settings& settings, int book);

// The log of a book, to be created with the title and layout of the
// settings in memory.
logdata::CallLogFile OpenCallLog(const bookdata::Settings& settings, int book);

// Builds the call's line (asking the job code, then the purpose, as the
// entry and the log mode want) and appends it. When the log cannot be
// written the user is told and may try again; giving up shows the line so
// that it can be noted by hand. Returns true when the line was written.
bool WriteCallLogLine(common::Session& session, const CallInfo& call);

// The line of a call as Stop writes it, without asking anything (the job
// code and the purpose left blank) and without a message when the log
// cannot be written: a signal is ending the program. Does nothing when
// logging is off. Empty when the line was written (or none was to be),
// else what went wrong and the call to note by hand, lines apart by CR.
std::string WriteCallLogLineUnasked(const bookdata::Settings& settings, const CallInfo& call);

}  // namespace calllog
