// Start-up, the event loop, the ways of leaving the program and the
// fatal-error handler.
#include "app/telvox.h"

#include <cstdio>
#include <exception>

#include "app/aboutbox.h"
#include "app/modules.h"
#include "app/phone.h"
#include "app/version.h"
#include "books/bookfile.h"
#include "books/namelist.h"
#include "common/callstate.h"
#include "common/commands.h"
#include "common/lifecycle.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "dialer/dialer.h"
#include "forms/forms.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/text.h"
#include "system/password.h"

namespace app {

namespace {

bool& InFatalError() {
  static bool inside = false;
  return inside;
}

[[noreturn]] void FatalError(const std::string& what) {
  forms::Runtime& rt = forms::Runtime::Get();
  // An error while the error is being reported ends the program at once.
  if (InFatalError()) rt.End(1);
  InFatalError() = true;
  const std::string message = FatalErrorMessage(what);
  rt.Beep();
  common::ShowMessage(message, 0, kProgramName);
  rt.End(1);
}

// SIGTERM, SIGHUP: nobody may be there to answer a question, so nothing
// is asked. The modules' rescues keep what would be lost (the call being
// timed, unsaved text); the shutdown routine runs as Exit would run it,
// except during a call, which Exit refuses.
void Interrupted(int signal) {
  forms::Runtime& rt = forms::Runtime::Get();
  const bool call_running = common::CallRunning();
  try {
    common::RunSignalRescues();
    if (!call_running) ShutdownRoutine();
  } catch (const forms::ProgramEnd&) {
    throw;
  } catch (const std::exception&) {
    // Nobody may be there to answer a message: end all the same.
  }
  rt.End(128 + signal);
}

// Program-wide state starts afresh with every run.
void ResetProgramState() {
  ClosingFlag() = false;
  common::FillingFlag() = false;
  InFatalError() = false;
  common::ResetIdle();
  common::ResetLifecycle();
  common::ApplySample1();
  common::Call() = common::CallState{};
  books::CurrentBook() = 0;
  books::SetCurrentEntry(books::Record());
  books::ResetBrowsing();
  ResetPhone();
  ResetAboutBox();
}

void StartUpSequence() {
  forms::Runtime& rt = forms::Runtime::Get();
  // Temporary files of rewrites that a crash cut short go first.
  platform::RemoveStaleTemporaryFiles("");
  // Book 1, the settings in memory and the format upgrade.
  books::StartUpBooks();
  // The stored colours (the control panel's load).
  if (common::StartUp().control_panel) {
    common::StartUp().control_panel();
  } else {
    common::ApplySample1();
    ColourMainWindow();
  }
  // The editor's recent files and page format.
  if (common::StartUp().editor) common::StartUp().editor();
  // The screen saver: switched on by a negative setting.
  const bool saver_on = platform::Val(books::GetSettings().screen_saver) < 0;
  if (common::StartUp().screen_saver) common::StartUp().screen_saver(saver_on);
  books::CloseBook();

  ShowSplash();
  Phone().Show(false);
  rt.SetMousePointer(forms::MousePointer::Default);
  if (ClosingFlag()) rt.End(0);
  sys::ShowPasswordStatus();
  common::FocusNumberDisplay();
}

}  // namespace

bool& ClosingFlag() {
  static bool closing = false;
  return closing;
}

std::string FatalErrorMessage(const std::string& what) {
  return what + platform::CR + platform::CR + "An unrecoverable error has occured." + platform::CR +
         "Please report the details to the author.  Thank you.";
}

void ShutdownRoutine() {
  forms::Runtime& rt = forms::Runtime::Get();
  rt.HideAll();
  rt.SetSetting(forms::kDesktopBack, 1);
  rt.SetSetting(forms::kDesktopFore, 15);
  rt.SetSetting(forms::kDesktopPattern, 32);
  rt.TextLocate(1, 1);
  rt.ShowAll();

  books::OpenBook(1);
  books::ReadRecord(1);
  books::RecordBuffer().Set(books::kScreenSaverSetting, books::GetSettings().screen_saver);
  books::WriteRecord(1);
  books::CloseBook();
}

void LeaveByExit() {
  if (common::CallRunning()) {
    common::TimerRunningMessage();
    return;
  }
  if (!common::CloseWindowsAtExit()) return;
  ShutdownRoutine();
  forms::Runtime::Get().End(0);
}

int RunTelvoxOn(forms::Terminal& terminal) {
  forms::Runtime& rt = forms::Runtime::Get();
  rt.Attach(&terminal);
  rt.fatal_error_handler = [](const std::string& what) { FatalError(what); };
  rt.interrupt_handler = [](int signal) { Interrupted(signal); };
  rt.activity_hook = [] { common::ResetIdle(); };

  int status = 0;
  try {
    try {
      ResetProgramState();
      RegisterAllCommands();
      StartUpSequence();
      status = rt.Run();
    } catch (const forms::ProgramEnd&) {
      throw;
    } catch (const std::exception& e) {
      // An error of the start-up itself, before the event loop guards.
      FatalError(e.what());
    } catch (...) {
      FatalError("An unknown error occurred.");
    }
  } catch (const forms::ProgramEnd& end) {
    status = end.status;
  } catch (...) {
    status = 1;
  }
  try {
    books::CloseBook();
  } catch (const std::exception&) {
    // Leaving: the system closes what is left.
  }
  terminal.Shutdown();
  return status;
}

int RunTelvox() {
  // One Telvox per data directory: two would rewrite the same books.
  // Where no lock can be had at all, nothing would keep a second one
  // away: Telvox does not start rather than share the books unguarded.
  std::string why;
  platform::LockProblem problem = platform::LockProblem::kNone;
  const std::unique_ptr<platform::DirectoryLock> lock =
      platform::LockDirectory(".", kProgramName, &why, &problem);
  if (!lock) {
    std::fprintf(stderr, "Telvox cannot start: %s\n", why.c_str());
    if (problem == platform::LockProblem::kImpossible)
      std::fprintf(stderr,
                   "Without that lock a second Telvox could change the same books at the same time, and one "
                   "would overwrite what the other wrote. Start Telvox in a directory you may write, or have "
                   "the directory's owner create %s there, readable for you.\n",
                   platform::kDirectoryLockName.c_str());
    return 1;
  }
  std::unique_ptr<forms::Terminal> terminal;
  try {
    terminal = forms::MakeCursesTerminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Telvox cannot start: %s\n", e.what());
    return 1;
  }
  const int status = RunTelvoxOn(*terminal);
  terminal->Shutdown();
  return status;
}

}  // namespace app
