// Menu commands of the main window, registered by the modules that
// perform them.
#include "common/commands.h"

#include <map>

#include "common/msgbox.h"

namespace common {

namespace {
std::map<std::string, std::function<void()>>& Commands() {
  static std::map<std::string, std::function<void()>> commands;
  return commands;
}
}  // namespace

void RegisterCommand(const std::string& menu_item_name, std::function<void()> command) {
  Commands()[menu_item_name] = std::move(command);
}

bool HasCommand(const std::string& menu_item_name) {
  auto it = Commands().find(menu_item_name);
  return it != Commands().end() && it->second;
}

void RunCommand(const std::string& menu_item_name) {
  auto it = Commands().find(menu_item_name);
  if (it == Commands().end() || !it->second) {
    ShowMessage("This function is not available yet.", 0, "");
    return;
  }
  // A copy: the command may register commands itself.
  const std::function<void()> command = it->second;
  command();
}

void ClearCommands() { Commands().clear(); }

}  // namespace common
