#pragma once
// Password protection: the password form `PasswordForm`, setting and
// clearing the password, and the locks of the main window and of the end
// of the screen saver.
#include <string>

#include "books/bookfile.h"

namespace sys {

// Start-up: the stored password of settings record 1.
void LoadStoredPassword(const books::Record& settings1);
// "Password active" or "No Password Protection", as the main window's
// `PasswordStatus` shows it; ShowPasswordStatus puts it there.
std::string PasswordStatusText();
void ShowPasswordStatus();

// The menu items `SetPwMenu` and `ClrPwMenu`.
void SetPassword();
void ClearPassword();
// Asks for the present password before it is set or cleared; true when
// no password is set or the right one was typed.
bool AskPresentPassword();

// The main window's Resize: asks for the password whenever the window
// comes back into use (shown at start-up, restored to its normal size,
// or brought back from minimized). At start-up the user may leave.
void PasswordCheck();
// The end of the screen saver: true when the windows may come back (no
// password set, the main window minimized, or the right password typed).
bool PasswordAtSaverEnd();

// A new run of the program.
void ResetPassword();

}  // namespace sys
