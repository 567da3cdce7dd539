// The address-book commands of the main window's menus.
#include "books/commands.h"

#include "books/delete.h"
#include "books/envelope.h"
#include "books/namein.h"
#include "books/namelist.h"
#include "books/printbook.h"
#include "books/viewname.h"
#include "common/commands.h"
#include "common/session.h"

namespace books {

// Each menu command exists once per book, and the handler passes the book number on as a literal 1
// or 2.
void RegisterCommands(common::Session& session) {
  using common::Command;
  // The handlers run after this function has returned and hold this pointer, so the session must
  // outlive them.
  common::Session* s = &session;
  common::CommandTable& commands = session.commands;
  commands.Register(Command::Bk1Add, [s] { AddName(*s, 1); });
  commands.Register(Command::Bk2Add, [s] { AddName(*s, 2); });
  commands.Register(Command::Bk1Delete, [s] { DeleteNames(*s, 1); });
  commands.Register(Command::Bk2Delete, [s] { DeleteNames(*s, 2); });
  commands.Register(Command::ViewBook1, [s] { ViewBook(*s, 1); });
  commands.Register(Command::ViewBook2, [s] { ViewBook(*s, 2); });
  commands.Register(Command::Book1, [s] { ChooseEntry(*s, 1); });
  commands.Register(Command::Book2, [s] { ChooseEntry(*s, 2); });
  commands.Register(Command::PrintBook1, [s] { PrintBook(*s, 1); });
  commands.Register(Command::PrintBook2, [s] { PrintBook(*s, 2); });
  // These two are not menu commands: they are assigned to slots of the session, and assigning
  // again replaces the earlier handler. The browse step is passed on unchanged.
  EnvelopePrinter(session) = [s] { PrintEnvelope(*s); };
  session.main_hooks.browse_step = [s](int step) { BrowseStep(*s, step); };
}

}  // namespace books
