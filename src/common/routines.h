#pragma once
// The small routines every window of the program shares: the length
// warning of typed texts, pauses, counting files and the idle count.
#include <string>

namespace common {

class Session;

// Warns (beep and message) when a typed text is longer than its field;
// nothing but resetting the idle count while the session's filling flag
// is set.
void CheckLength(Session& session, const std::string& text, int max);
// The warning CheckLength shows: " 30 characters entered." CR "max =  25".
std::string LengthMessage(int length, int max);

// Sleeps the given seconds on the monotonic clock; no event is handled.
void Pause(double seconds);

// Number of entries of the current directory matching a wildcard pattern.
int FileExists(const std::string& pattern);

// Shows the busy mouse pointer for its lifetime, error paths included
// (while a file is read or a list is built).
class BusyPointer {
 public:
  BusyPointer();
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The running session's idle count to 0 (every handler that reacts to the
// user calls it; nothing while no run is in progress).
void ResetIdle();

}  // namespace common
