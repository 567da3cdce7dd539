#pragma once
// What the dialing module tells the rest of the program about the call:
// the modem's status text, the beep count and the elapsed time.
#include <string>

#include "bookdata/bookfile.h"

namespace common {
class Session;
}

namespace dialer {

// "No Modem", or "Modem Off Line (COM1:)".
std::string ModemStatusText(const bookdata::Settings& settings);

// Seconds counted towards the next call-active beep (0 when a call is
// connected; it stops growing at a large bound, so no call is too long).
long long& BeepTickCount(common::Session& session);
// Seconds of the call being timed, or of the call last timed, taken from
// the monotonic clock.
double ElapsedSeconds(common::Session& session);

// A descriptor that becomes readable when the line of the chosen port has
// something to report (a SIP line's connection to baresip), for a loop
// that waits on it; -1 when there is none. The main window's Timer2 reads
// the line whatever this says.
int LinePollDescriptor(common::Session& session);

}  // namespace dialer
