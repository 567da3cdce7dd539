#pragma once
// Password protection: the password form `PasswordForm`, setting and
// clearing the password, and the locks of the main window and of the end
// of the screen saver.
#include <string>

#include "bookdata/bookfile.h"

namespace common {
class Session;
}

namespace sys {

// Start-up: the stored password of settings record 1.
void LoadStoredPassword(common::Session& session, const bookdata::Record& settings1);
// "Password active" or "No Password Protection", as the main window's
// `PasswordStatus` shows it; ShowPasswordStatus puts it there.
std::string PasswordStatusText(common::Session& session);
void ShowPasswordStatus(common::Session& session);

// The menu items `SetPwMenu` and `ClrPwMenu`.
void SetPassword(common::Session& session);
void ClearPassword(common::Session& session);
// Asks for the present password before it is set or cleared; true when
// no password is set or the right one was typed.
bool AskPresentPassword(common::Session& session);

// The main window's Resize: asks for the password whenever the window
// comes back into use (shown at start-up, restored to its normal size,
// or brought back from minimized). At start-up the user may leave.
void PasswordCheck(common::Session& session);
// The end of the screen saver: true when the windows may come back (no
// password set, the main window minimized, or the right password typed).
bool PasswordAtSaverEnd(common::Session& session);

}  // namespace sys
