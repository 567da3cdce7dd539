// Menu commands of the main window, registered by the modules that
// perform them.
#include "common/commands.h"

#include "common/msgbox.h"

namespace common {

namespace {
std::size_t Slot(Command command) { return static_cast<std::size_t>(command); }
}  // namespace

void CommandTable::Register(Command command, std::function<void()> run) {
  if (Slot(command) < kCommandCount) commands_[Slot(command)] = std::move(run);
}

bool CommandTable::Has(Command command) const {
  return Slot(command) < kCommandCount && static_cast<bool>(commands_[Slot(command)]);
}

void CommandTable::Run(Command command) const {
  if (!Has(command)) {
    ShowMessage("This function is not available yet.", kMsgOk, "");
    return;
  }
  // A copy: the command may register commands itself.
  const std::function<void()> run = commands_[Slot(command)];
  run();
}

}  // namespace common
