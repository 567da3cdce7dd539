#pragma once
// Menu commands of the main window by the name of their menu item. Each
// subsystem registers the commands it performs; an item whose command is
// not registered tells the user that the function is not available yet.
#include <functional>
#include <string>

namespace common {

void RegisterCommand(const std::string& menu_item_name, std::function<void()> command);
bool HasCommand(const std::string& menu_item_name);
void RunCommand(const std::string& menu_item_name);
// Forgets every command (a new run of the program registers its own).
void ClearCommands();

}  // namespace common
