/*
 * Fills the session's command table: each module in turn is handed the session to register on, and
 * then Exit and About are bound here. Those two handlers keep a plain pointer to the session, so
 * the session has to outlive any command run from its table.
 */
#include "app/modules.h"

#include "accessories/commands.h"
#include "app/aboutbox.h"
#include "app/telvox.h"
#include "books/commands.h"
#include "calllog/commands.h"
#include "common/commands.h"
#include "common/session.h"
#include "dialer/commands.h"
#include "editor/commands.h"
#include "help/commands.h"
#include "print/commands.h"
#include "system/commands.h"

namespace app {

void RegisterAllCommands(common::Session& session) {
  books::RegisterCommands(session);
  dialer::RegisterCommands(session);
  calllog::RegisterCommands(session);
  // Before the notes pad: at Exit the editor is asked first.
  editor::RegisterCommands(session);
  help::RegisterCommands(session);
  print::RegisterCommands(session);
  accessories::RegisterCommands(session);
  sys::RegisterCommands(session);
  common::Session* s = &session;
  session.commands.Register(common::Command::Exit, [s] { LeaveByExit(*s); });
  session.commands.Register(common::Command::About, [s] { AboutBox(*s).Show(true); });
}

}  // namespace app
