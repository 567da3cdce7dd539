#pragma once
// Rules of a call on a SIP line that need no window: why a call failed, in
// words, and the tones a special number becomes.
#include <string>
#include <vector>

namespace line {

// The message of a call that failed: "The call to 5559999 failed: the
// number does not exist (404 Not Found)." A status the engine did not
// give (0) leaves its reason alone ("Connection refused").
std::string CallFailureText(const std::string& target, int sip_status, const std::string& reason);

// One step of a special number sent as tones: after `delay_seconds` (from
// the step before; the first from the answer) the digits are sent.
struct ToneStep {
  double delay_seconds = 0;
  std::string digits;

  bool operator==(const ToneStep&) const = default;
};

// The special number as a modem dials it after the answer, as tones:
// segments apart by "~" follow each other after the pause of a segment
// (6 seconds and the tilde pause, 0 to 9), a "," inside a segment waits 2
// seconds as a modem's comma does; letters become key-pad digits, as in
// the number itself; what a tone cannot carry (blanks, "-", ...) is
// passed over, so the tones are 0-9, "*" and "#". Steps without a tone
// are left out, their delays added to the next step.
std::vector<ToneStep> SpecialNumberTones(const std::string& special, int tilde_pause);

}  // namespace line
