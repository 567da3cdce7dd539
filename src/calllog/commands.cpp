// The menu commands of the call log.
#include "calllog/commands.h"

#include "calllog/jobpicker.h"
#include "calllog/logutils.h"
#include "calllog/options.h"
#include "common/commands.h"
#include "common/session.h"

namespace calllog {

void RegisterCommands(common::Session& session) {
  using common::Command;
  // The handlers run after this function has returned, so they copy this pointer, and the session
  // must stay in place while its command table is in use. The save and delete handlers capture
  // nothing, since they need only the book's number.
  common::Session* s = &session;
  common::CommandTable& commands = session.commands;
  commands.Register(Command::JobCodeAdd, [s] { AddJobCodes(*s); });
  commands.Register(Command::JobCodeDelete, [s] { DeleteJobCodes(*s); });
  commands.Register(Command::Options, [s] { ShowOptions(*s); });
  commands.Register(Command::ViewLog1, [s] { ViewLog(*s, 1); });
  commands.Register(Command::ViewLog2, [s] { ViewLog(*s, 2); });
  commands.Register(Command::PrintLog1, [s] { PrintLog(*s, 1); });
  commands.Register(Command::PrintLog2, [s] { PrintLog(*s, 2); });
  commands.Register(Command::SaveLog1, [] { SaveLogCopy(1); });
  commands.Register(Command::SaveLog2, [] { SaveLogCopy(2); });
  commands.Register(Command::DeleteLog1, [] { DeleteLog(1); });
  commands.Register(Command::DeleteLog2, [] { DeleteLog(2); });
  session.lifecycle.CloseAtExit(LogViewer(session));
  // A signal end does not put the viewer's save question: unsaved edits go to a recovery file, and
  // an unloaded or unchanged viewer writes none.
  session.lifecycle.OnSignalEnd([s] { KeepUnsavedLogText(*s); });
}

}  // namespace calllog
