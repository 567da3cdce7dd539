// The menu commands and hooks of the password, the screen saver, the
// system time and the command shell.
#include "system/commands.h"

#include "books/bookfile.h"
#include "common/commands.h"
#include "common/lifecycle.h"
#include "common/mainwindow.h"
#include "system/blnkscr.h"
#include "system/newtime.h"
#include "system/password.h"
#include "system/shell.h"

namespace sys {

void RegisterCommands() {
  ResetPassword();
  ResetScreenSaver();
  ResetNewTime();
  common::RegisterCommand("SetPwMenu", [] { SetPassword(); });
  common::RegisterCommand("ClrPwMenu", [] { ClearPassword(); });
  common::RegisterCommand("MenuScrSaver", [] { ScreenSaver(0); });
  common::RegisterCommand("SystimeMenu", [] { ShowNewTime(); });
  common::RegisterCommand("DosShell", [] { DosShell(); });
  common::MainHooks().password_check = [] { PasswordCheck(); };
  // Start-up prepares the screen saver while book 1 is open: the stored
  // password is taken from settings record 1 at the same time.
  common::StartUp().screen_saver = [](bool active) {
    LoadStoredPassword(books::ReadSettingsRecord(1));
    StartUpScreenSaver(active);
  };
}

}  // namespace sys
