#pragma once
// The menu commands of the main window, named by the compiler: each item
// of the menu tree is bound to one of these, each module registers the
// commands it performs on its session, and the menus run them by their
// number, as the numeric command ids of a text-mode application framework.
#include <array>
#include <cstddef>
#include <functional>

namespace common {

enum class Command {
  // File, Other
  SetPassword,    // SetPwMenu
  ClearPassword,  // ClrPwMenu
  Options,        // OptionsMenu
  ControlPanel,   // MenuControlPanel
  DosShell,       // DosShell
  AlarmClock,     // ClockMenu
  Calculator,     // MenuCalc
  ScreenSaver,    // MenuScrSaver
  // File
  Bk1Add,         // Bk1AddMenu
  Bk2Add,         // Bk2AddMenu
  Bk1Delete,      // Bk1DelMenu
  Bk2Delete,      // Bk2DelMenu
  ViewBook1,      // AddrBk1Menu
  ViewBook2,      // AddrBk2Menu
  PrintBook1,     // PrntAddrBk1Menu
  PrintBook2,     // PrntAddrBk2Menu
  ViewLog1,       // LogsBk1Menu
  ViewLog2,       // LogsBk2Menu
  PrintLog1,      // PrntLg1Menu
  PrintLog2,      // PrntLg2Menu
  SaveLog1,       // SvLg1Menu
  SaveLog2,       // SvLg2Menu
  DeleteLog1,     // DelLg1Menu
  DeleteLog2,     // DelLg2Menu
  JobCodeAdd,     // JobCodeAddMenu
  JobCodeDelete,  // JobCodeDelMenu
  ComPortSetup,   // ComPortMenu
  SystemTime,     // SystimeMenu
  Exit,           // ExitMenu
  // The menu bar
  Book1,   // Bk1Menu
  Book2,   // Bk2Menu
  Notes,   // NotesMenu
  Editor,  // EditorMenu
  // Help
  HelpSpeedKeys,     // HlpSpeedKeys
  HelpNavigate,      // HlpNavigate
  HelpOverview,      // HlpOverviewMenu
  HelpGetStarted,    // HlpGetStarted
  HelpDisclaimer,    // HlpDisclaimer
  HelpAlarm,         // HlpAlarm
  HelpCalculator,    // HlpCalculator
  HelpControlPanel,  // HlpControlp
  HelpEditor,        // HlpEditor
  HelpSpeller,       // HelpSpeller
  HelpDosShell,      // HlpDosShell
  HelpScreenSaver,   // HelpScrSaver
  HelpReadMe,        // HlpReadMe
  HelpMyHelp,        // HlpMyHelp
  About,             // HlpAboutMenu
  kCount,            // not a command: how many there are
};
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::kCount);

class CommandTable {
 public:
  // A later registration of the same command takes its place.
  void Register(Command command, std::function<void()> run);
  bool Has(Command command) const;
  // Runs the command. Every item of the menu tree has its command (a test
  // walks the tree); one that had none would tell the user that the
  // function is not available yet.
  void Run(Command command) const;

 private:
  std::array<std::function<void()>, kCommandCount> commands_;
};

}  // namespace common
