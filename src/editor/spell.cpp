// The editor's Spell menu: the text saved, its file handed to the spell
// checker on the terminal, and read back afterwards.
#include "editor/spell.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/lifecycle.h"
#include "common/msgbox.h"
#include "common/outside.h"
#include "common/routines.h"
#include "common/session.h"
#include "editor/notepad.h"
#include "help/help.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"

namespace editor {

namespace {

const std::string kTitle = "Editor";

// An executable regular file of the current directory with this name in
// any case: its path, else empty.
std::string ProgramHere(const std::string& name) {
  for (const std::string& entry : platform::ListDirectory(".", name, false, true)) {
    const std::string path = platform::CurrentDirectory() + "/" + entry;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// The screen the checker starts on: bright white on blue, cleared.
const char* const kCheckerScreen = "\x1b[0;1;37;44m\x1b[2J\x1b[H";

}  // namespace

std::vector<std::string> SpellCheckerCommand(const std::string& file, platform::TextEncoding encoding) {
  const std::string argument = !file.empty() && file[0] != '/' ? "./" + file : file;
  for (const char* name : {"SS.EXE", "SS"}) {
    const std::string here = ProgramHere(name);
    if (!here.empty()) return {here, argument};
  }
  platform::ProcessService& processes = platform::GetProcesses();
  // A UTF-8 file is said to be one, whatever the locale the checker
  // would otherwise go by.
  const bool utf8 = encoding == platform::TextEncoding::Utf8;
  const std::string aspell = processes.FindOnPath("aspell");
  if (!aspell.empty()) {
    if (utf8) return {aspell, "--encoding=utf-8", "check", argument};
    return {aspell, "check", argument};
  }
  const std::string hunspell = processes.FindOnPath("hunspell");
  if (!hunspell.empty()) {
    if (utf8) return {hunspell, "-i", "UTF-8", argument};
    return {hunspell, argument};
  }
  return {};
}

void NotePadForm::Spell() {
  if (Busy()) return;
  if (active_file_.empty()) {
    common::ShowMessage("No active file in Editor", common::kMsgOk, kTitle);
    FocusText();
    return;
  }
  if (SpellCheckerCommand(active_file_).empty()) {
    help::ShowHelp(session_, "Spell Checker", 3);
    FocusText();
    return;
  }
  if (!AskSaveChanges() || changed_ || !Loaded()) {
    FocusText();
    return;
  }
  // The question may have saved the text under a new name. The checker
  // gets the file as it was saved, in its encoding.
  const std::vector<std::string> argv = SpellCheckerCommand(active_file_, encoding_);
  if (argv.empty()) return;
  common::ResetIdle();
  // A checker that failed may have said why on its screen: it stays until
  // a key is pressed.
  const common::OutsideRun run = common::RunOnTerminal(argv, kCheckerScreen, true);
  common::ResetIdle();
  // The stored colours again, as the control panel applies them.
  if (session_.lifecycle.start_up.control_panel) session_.lifecycle.start_up.control_panel();
  if (!Loaded()) return;
  Show();
  FocusText();
  if (!run.started)
    common::ShowMessage("The spell checker could not be started." + platform::CR + platform::CR + run.error,
                        common::kMsgOk, kTitle);
  // The checker may have changed the file: it is read again. A file that
  // cannot be read leaves the editor empty and untitled, so that no later
  // Save writes an empty text over it.
  if (!LoadFile(active_file_)) Clear();
  changed_ = false;
  FocusText();
}

}  // namespace editor
