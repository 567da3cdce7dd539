#pragma once
// Menu commands of the main window by the name of their menu item. Each
// subsystem registers the commands it performs; an item whose command is
// not registered tells the user that the function is not available yet.
#include <functional>
#include <string>

namespace app {

void RegisterCommand(const std::string& menu_item_name, std::function<void()> command);
bool HasCommand(const std::string& menu_item_name);
void RunCommand(const std::string& menu_item_name);
// Calls every subsystem's RegisterCommands once at start-up.
void RegisterAllCommands();

}  // namespace app

namespace books { void RegisterCommands(); }
namespace dialer { void RegisterCommands(); }
namespace calllog { void RegisterCommands(); }
namespace help { void RegisterCommands(); }
