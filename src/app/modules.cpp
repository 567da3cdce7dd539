#include "app/modules.h"

#include "accessories/commands.h"
#include "books/commands.h"
#include "calllog/commands.h"
#include "common/commands.h"
#include "dialer/commands.h"
#include "editor/commands.h"
#include "help/commands.h"
#include "print/commands.h"
#include "system/commands.h"

namespace app {

void RegisterAllCommands() {
  common::ClearCommands();
  books::RegisterCommands();
  dialer::RegisterCommands();
  calllog::RegisterCommands();
  // Before the notes pad: at Exit the editor is asked first.
  editor::RegisterCommands();
  help::RegisterCommands();
  print::RegisterCommands();
  accessories::RegisterCommands();
  sys::RegisterCommands();
}

}  // namespace app
