// The menu commands and hooks of the password, the screen saver, the
// system time and the command shell.
#include "system/commands.h"

#include "common/commands.h"
#include "common/session.h"
#include "system/blnkscr.h"
#include "system/newtime.h"
#include "system/password.h"
#include "system/shell.h"

namespace sys {

void RegisterCommands(common::Session& session) {
  using common::Command;
  common::Session* s = &session;
  common::CommandTable& commands = session.commands;
  commands.Register(Command::SetPassword, [s] { SetPassword(*s); });
  commands.Register(Command::ClearPassword, [s] { ClearPassword(*s); });
  commands.Register(Command::ScreenSaver, [s] { ScreenSaver(*s, 0); });
  commands.Register(Command::SystemTime, [s] { ShowNewTime(*s); });
  commands.Register(Command::DosShell, [s] { DosShell(*s); });
  session.main_hooks.password_check = [s] { PasswordCheck(*s); };
  // Start-up prepares the screen saver while book 1 is open: the stored
  // password is taken from settings record 1 at the same time.
  session.lifecycle.start_up.screen_saver = [s](bool active) {
    LoadStoredPassword(*s, s->book.ReadSettingsRecord(1));
    StartUpScreenSaver(*s, active);
  };
}

}  // namespace sys
