// The editor's Spell menu: the text saved, its file handed to the spell
// checker on the terminal, and read back afterwards.
#include "editor/spell.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "common/lifecycle.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "editor/notepad.h"
#include "forms/headless_terminal.h"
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

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The screen the checker starts on: bright white on blue, cleared.
const char* const kCheckerScreen = "\x1b[0;1;37;44m\x1b[2J\x1b[H";

// The terminal handed over whole to the checker and taken back afterwards.
// The terminal of the tests has no screen of its own: nothing is written
// to the program's output then, and nothing is read.
class HandOver {
 public:
  HandOver() {
    forms::Runtime& rt = forms::Runtime::Get();
    rt.CloseMenus();
    terminal_ = rt.GetTerminal();
    real_ = terminal_ != nullptr && dynamic_cast<forms::HeadlessTerminal*>(terminal_) == nullptr &&
            isatty(STDOUT_FILENO) && isatty(STDIN_FILENO);
    if (terminal_) terminal_->Suspend();
    if (real_) WriteAll(STDOUT_FILENO, kCheckerScreen);
  }
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;
  ~HandOver() {
    if (real_) WriteAll(STDOUT_FILENO, "\x1b[0m");
    if (terminal_) terminal_->Resume();
    forms::Runtime& rt = forms::Runtime::Get();
    rt.Invalidate();
    rt.Redraw();
  }

  // A checker that failed may have said why on the screen: the screen
  // stays until a key is pressed, so that it can be read.
  void WaitForAKey() const {
    if (!real_) return;
    WriteAll(STDOUT_FILENO, "\r\n\r\nPress any key to continue");
    termios saved{};
    const bool have = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (have) {
      termios raw = saved;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    // One key (or the end of the terminal); what follows an escape
    // sequence's first byte is taken with it.
    char buffer[64];
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, -1) > 0 && read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
      while (poll(&in, 1, 50) > 0 && read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
      }
    }
    if (have) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }

 private:
  forms::Terminal* terminal_ = nullptr;
  bool real_ = false;
};

}  // namespace

std::vector<std::string> SpellCheckerCommand(const std::string& file) {
  const std::string argument = !file.empty() && file[0] != '/' ? "./" + file : file;
  for (const char* name : {"SS.EXE", "SS"}) {
    const std::string here = ProgramHere(name);
    if (!here.empty()) return {here, argument};
  }
  platform::ProcessService& processes = platform::GetProcesses();
  const std::string aspell = processes.FindOnPath("aspell");
  if (!aspell.empty()) return {aspell, "check", argument};
  const std::string hunspell = processes.FindOnPath("hunspell");
  if (!hunspell.empty()) return {hunspell, argument};
  return {};
}

void NotePadForm::Spell() {
  if (Busy()) return;
  if (active_file_.empty()) {
    common::ShowMessage("No active file in Editor", 0, kTitle);
    FocusText();
    return;
  }
  if (SpellCheckerCommand(active_file_).empty()) {
    help::ShowHelp("Spell Checker", 3);
    FocusText();
    return;
  }
  if (!AskSaveChanges() || changed_ || !Loaded()) {
    FocusText();
    return;
  }
  // The question may have saved the text under a new name.
  const std::vector<std::string> argv = SpellCheckerCommand(active_file_);
  if (argv.empty()) return;
  common::ResetIdle();
  int status = 0;
  std::string error;
  {
    HandOver hand_over;
    status = platform::GetProcesses().Run(argv, &error);
    if (status != 0 && error.empty()) hand_over.WaitForAKey();
  }
  common::ResetIdle();
  // The stored colours again, as the control panel applies them.
  if (common::StartUp().control_panel) common::StartUp().control_panel();
  if (!Loaded()) return;
  Show();
  FocusText();
  if (status == -1 && !error.empty())
    common::ShowMessage("The spell checker could not be started." + platform::CR + platform::CR + error, 0,
                        kTitle);
  // The checker may have changed the file: it is read again. A file that
  // cannot be read leaves the editor empty and untitled, so that no later
  // Save writes an empty text over it.
  if (!LoadFile(active_file_)) Clear();
  changed_ = false;
  FocusText();
}

}  // namespace editor
