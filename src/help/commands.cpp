// The Help menu of the main window and its Notes command.
#include "help/commands.h"

#include "common/commands.h"
#include "common/session.h"
#include "help/help.h"
#include "help/notes.h"

namespace help {

// Binds the help topics through one table and Notes by itself. The handlers keep a pointer to
// session, so it must outlive every call of them.
void RegisterCommands(common::Session& session) {
  using common::Command;
  struct Item {
    Command command;
    const char* topic;
    int help_file;
  };
  static const Item kItems[] = {
      {Command::HelpSpeedKeys, "Speed Keys", 1},
      {Command::HelpNavigate, "Navigate Windows", 1},
      {Command::HelpOverview, "Overview", 1},
      {Command::HelpGetStarted, "Getting Started", 1},
      {Command::HelpDisclaimer, "Disclaimer", 2},
      {Command::HelpAlarm, "Alarm Clock", 3},
      {Command::HelpCalculator, "Calculator", 3},
      {Command::HelpControlPanel, "Control Panel", 3},
      {Command::HelpEditor, "Editor", 3},
      {Command::HelpSpeller, "Spell Checker", 3},
      {Command::HelpDosShell, "MS-DOS Shell", 3},
      {Command::HelpScreenSaver, "Screen Saver", 3},
      {Command::HelpReadMe, "***** Note! *****", 2},
      {Command::HelpMyHelp, "", 4},
  };
  common::Session* s = &session;
  for (const Item& item : kItems) {
    // Each closure holds its own copy of the topic and the file number, so it does not depend on
    // the loop variables when it runs later.
    const std::string topic = item.topic;
    const int file = item.help_file;
    session.commands.Register(item.command, [s, topic, file] { ShowHelp(*s, topic, file); });
  }
  session.commands.Register(Command::Notes, [s] { ShowNotes(*s); });
  // Notes(session) is evaluated now, during registration, while the handlers before and after it
  // do their work only when they are called.
  session.lifecycle.CloseAtExit(Notes(session));
  session.lifecycle.OnSignalEnd([s] { Notes(*s).KeepUnsavedText(); });
}

}  // namespace help
