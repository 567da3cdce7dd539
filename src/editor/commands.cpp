// The editor's part of a run.
#include "editor/commands.h"

#include "common/commands.h"
#include "common/session.h"
#include "editor/notepad.h"

namespace editor {

void RegisterCommands(common::Session& session) {
  // The hooks run long after this function returns, so they capture a pointer to the session by
  // value; the session must still exist when they run.
  common::Session* s = &session;
  session.commands.Register(common::Command::Editor, [s] { ShowEditor(*s); });
  session.lifecycle.start_up.editor = [s] { ReadSettingsAtStartUp(*s); };
  session.lifecycle.CloseAtExit(NotePad(session));
  session.lifecycle.OnSignalEnd([s] { NotePad(*s).KeepUnsavedText(); });
}

}  // namespace editor
