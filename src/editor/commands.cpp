// The editor's part of a new run.
#include "editor/commands.h"

#include "common/commands.h"
#include "common/lifecycle.h"
#include "editor/notepad.h"

namespace editor {

void RegisterCommands() {
  ResetNotePad();
  common::RegisterCommand("EditorMenu", [] { ShowEditor(); });
  common::StartUp().editor = [] { ReadSettingsAtStartUp(); };
  common::CloseAtExit("frmSDINotePad");
  common::OnSignalEnd([] { NotePad().KeepUnsavedText(); });
}

}  // namespace editor
