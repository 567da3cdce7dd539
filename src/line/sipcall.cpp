/*
 * Words the message for a failed call and turns a special number into timed tone steps. Both are
 * plain functions of their arguments and keep nothing between calls. The tone steps come from one
 * pass over the text, in which digits gather until a pause character closes the step and its wait
 * is carried to the next one.
 */
#include "line/sipcall.h"

#include "line/dialtarget.h"

namespace line {

namespace {

// What the statuses a caller meets mean, in words.
const char* StatusWords(int status) {
  switch (status) {
    case 403:
      return "the call is not allowed";
    case 404:
    case 604:
      return "the number does not exist";
    case 408:
      return "the far end did not answer in time";
    case 410:
      return "the number is no longer in use";
    case 480:
      return "the far end is not available now";
    case 484:
      return "the number is incomplete";
    case 486:
    case 600:
      return "the line is busy";
    case 488:
    case 606:
      return "the far end cannot take this kind of call";
    case 401:
    case 407:
      return "the account was not accepted";
    case 503:
      return "the service is not available";
    case 603:
      return "the call was declined";
    default:
      // A null result makes CallFailureText show the bare status, so 500 without a reason reads
      // "500", while 486 reads "the line is busy (486 Busy Here)".
      return nullptr;
  }
}

constexpr double kCommaSeconds = 2;
constexpr double kSegmentSeconds = 6;

}  // namespace

std::string CallFailureText(const std::string& target, int sip_status, const std::string& reason) {
  std::string why;
  if (sip_status == 0) {
    why = reason.empty() ? "the engine gave no reason" : reason;
  } else {
    const std::string status = std::to_string(sip_status) + (reason.empty() ? "" : " " + reason);
    const char* words = StatusWords(sip_status);
    why = words ? std::string(words) + " (" + status + ")" : status;
  }
  while (!why.empty() && (why.back() == '.' || why.back() == ' ' || why.back() == '\n')) why.pop_back();
  return "The call to " + target + " failed: " + why + ".";
}

std::vector<ToneStep> SpecialNumberTones(const std::string& special, int tilde_pause) {
  // A pause out of range counts as 0 and is not moved to the nearest limit: 12 gives 0, not 9.
  if (tilde_pause < 0 || tilde_pause > 9) tilde_pause = 0;
  std::vector<ToneStep> steps;
  double delay = 0;
  std::string digits;
  // Closes the step in progress, if it has digits, and adds the wait that follows. With a tilde
  // pause of 3, "12~,34" gives "12" after 0 seconds and "34" after 6 + 3 + 2 = 11.
  const auto step = [&](double wait_after) {
    if (!digits.empty()) {
      steps.push_back({delay, digits});
      digits.clear();
      delay = 0;
    }
    delay += wait_after;
  };
  for (const char c : special) {
    if (c == '~') {
      step(kSegmentSeconds + tilde_pause);
    } else if (c == ',') {
      // KeypadDigit gives 0 for Q and Z, so they are passed over here, whereas SipDialTarget
      // refuses them.
      step(kCommaSeconds);
    } else if (const char d = KeypadDigit(c)) {
      digits += d;
    } else if ((c >= '0' && c <= '9') || c == '*' || c == '#') {
      digits += c;
    }
  }
  // Sends off the last digits; a pause at the very end has no step to belong to and is dropped.
  step(0);
  return steps;
}

}  // namespace line
