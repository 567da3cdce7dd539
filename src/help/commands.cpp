// The Help menu of the main window and its Notes command.
#include "help/commands.h"

#include "common/commands.h"
#include "common/lifecycle.h"
#include "help/ezhelp.h"
#include "help/help.h"
#include "help/notes.h"

namespace help {

void RegisterCommands() {
  // Start-up: the windows of this module start afresh.
  ResetHelpState();
  ResetNotes();
  struct Item {
    const char* menu_item;
    const char* topic;
    int help_file;
  };
  static const Item kItems[] = {
      {"HlpSpeedKeys", "Speed Keys", 1},
      {"HlpNavigate", "Navigate Windows", 1},
      {"HlpOverviewMenu", "Overview", 1},
      {"HlpGetStarted", "Getting Started", 1},
      {"HlpDisclaimer", "Disclaimer", 2},
      {"HlpAlarm", "Alarm Clock", 3},
      {"HlpCalculator", "Calculator", 3},
      {"HlpControlp", "Control Panel", 3},
      {"HlpEditor", "Editor", 3},
      {"HelpSpeller", "Spell Checker", 3},
      {"HlpDosShell", "MS-DOS Shell", 3},
      {"HelpScrSaver", "Screen Saver", 3},
      {"HlpReadMe", "***** Note! *****", 2},
      {"HlpMyHelp", "", 4},
  };
  for (const Item& item : kItems) {
    const std::string topic = item.topic;
    const int file = item.help_file;
    common::RegisterCommand(item.menu_item, [topic, file] { ShowHelp(topic, file); });
  }
  common::RegisterCommand("NotesMenu", [] { ShowNotes(); });
  common::CloseAtExit("Notes");
  common::OnSignalEnd([] { Notes().KeepUnsavedText(); });
}

}  // namespace help
