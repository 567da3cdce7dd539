/*
 * Gives the windows small shared helpers on top of the session, the forms run time and the
 * platform clock. CheckLength is handed its session, while ResetIdle looks up the running one.
 */
#include "common/routines.h"

#include <chrono>

#include "common/msgbox.h"
#include "common/session.h"
#include "forms/forms.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace common {

std::string LengthMessage(int length, int max) {
  return platform::NumberText(length) + " characters entered." + platform::CR +
         "max = " + platform::NumberText(max);
}

void CheckLength(Session& session, const std::string& text, int max) {
  session.idle_count = 0;
  if (session.filling) return;
  // The length counts bytes, and a text of exactly max passes: with max 25, 25 bytes are silent
  // and 26 warn. The text itself is not cut.
  if (static_cast<long>(text.size()) <= max) return;
  forms::Runtime::Get().Beep();
  ShowMessage(LengthMessage(static_cast<int>(text.size()), max), kMsgOk, "");
}

void Pause(double seconds) {
  // The negated test also returns for NaN, which a plain "seconds <= 0" would let through.
  if (!(seconds > 0)) return;
  const auto duration = std::chrono::duration_cast<platform::Nanos>(std::chrono::duration<double>(seconds));
  platform::GetClock().Sleep(duration);
}

int FileExists(const std::string& pattern) { return platform::FileExists(pattern); }

BusyPointer::BusyPointer() { forms::Runtime::Get().SetMousePointer(forms::MousePointer::Busy); }
BusyPointer::~BusyPointer() { forms::Runtime::Get().SetMousePointer(forms::MousePointer::Default); }

void ResetIdle() {
  if (Session* session = RunningSession()) session->idle_count = 0;
}

}  // namespace common
