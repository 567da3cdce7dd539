// Start-up, the event loop, the ways of leaving the program and the
// fatal-error handler.
#include "app/telvox.h"

#include <cstdio>
#include <exception>

#include "app/aboutbox.h"
#include "app/modules.h"
#include "app/phone.h"
#include "app/version.h"
#include "bookdata/bookfile.h"
#include "common/callstate.h"
#include "common/lifecycle.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "forms/forms.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "system/password.h"

namespace app {

namespace {

// What the application keeps for the run besides its windows.
struct AppState {
  bool closing = false;         // the main window is being unloaded
  bool in_fatal_error = false;  // the fatal error is being reported
};

[[noreturn]] void FatalError(common::Session& session, const std::string& what) {
  forms::Runtime& rt = forms::Runtime::Get();
  bool& inside = session.Get<AppState>().in_fatal_error;
  // An error while the error is being reported ends the program at once.
  if (inside) rt.End(1);
  inside = true;
  const std::string message = FatalErrorMessage(what);
  rt.Beep();
  common::ShowMessage(message, common::kMsgOk, kProgramName);
  rt.End(1);
}

// SIGTERM, SIGHUP: nobody may be there to answer a question, so nothing
// is asked. The modules' rescues keep what would be lost (the call being
// timed, unsaved text); the shutdown routine runs as Exit would run it,
// except during a call, which Exit refuses.
void Interrupted(common::Session& session, int signal) {
  forms::Runtime& rt = forms::Runtime::Get();
  const bool call_running = common::CallRunning(session);
  try {
    session.lifecycle.RunSignalRescues();
    if (!call_running) ShutdownRoutine(session);
  } catch (const forms::ProgramEnd&) {
    throw;
  } catch (const std::exception&) {
    // Nobody may be there to answer a message: end all the same.
  }
  rt.End(128 + signal);
}

void StartUpSequence(common::Session& session) {
  forms::Runtime& rt = forms::Runtime::Get();
  const common::StartUpHooks& start_up = session.lifecycle.start_up;
  // Temporary files of rewrites that a crash cut short go first.
  platform::RemoveStaleTemporaryFiles("");
  // Book 1, the settings in memory and the format upgrade.
  session.book.StartUp(session.settings);
  // The stored colours (the control panel's load).
  if (start_up.control_panel) {
    start_up.control_panel();
  } else {
    common::ApplySample1();
    Phone(session).Colour();
  }
  // The editor's recent files and page format.
  if (start_up.editor) start_up.editor();
  // The screen saver: switched on by a negative setting.
  const bool saver_on = platform::Val(session.settings.screen_saver) < 0;
  if (start_up.screen_saver) start_up.screen_saver(saver_on);
  session.book.Close();

  ShowSplash(session);
  Phone(session).Show(false);
  rt.SetMousePointer(forms::MousePointer::Default);
  if (ClosingFlag(session)) rt.End(0);
  sys::ShowPasswordStatus(session);
  common::FocusNumberDisplay(session);
}

}  // namespace

bool& ClosingFlag(common::Session& session) { return session.Get<AppState>().closing; }

std::string FatalErrorMessage(const std::string& what) {
  return what + platform::CR + platform::CR + "An unrecoverable error has occured." + platform::CR +
         "Please report the details to the author.  Thank you.";
}

void ShutdownRoutine(common::Session& session) {
  forms::Runtime& rt = forms::Runtime::Get();
  rt.HideAll();
  rt.SetSetting(forms::kDesktopBack, 1);
  rt.SetSetting(forms::kDesktopFore, 15);
  rt.SetSetting(forms::kDesktopPattern, 32);
  rt.TextLocate(1, 1);
  rt.ShowAll();

  bookdata::BookFile& file = session.book;
  file.Open(1);
  file.Read(1);
  file.Buffer().Set(bookdata::kScreenSaverSetting, session.settings.screen_saver);
  file.Write(1);
  file.Close();
}

void LeaveByExit(common::Session& session) {
  if (common::CallRunning(session)) {
    common::TimerRunningMessage(session);
    return;
  }
  if (!session.lifecycle.CloseWindowsAtExit()) return;
  ShutdownRoutine(session);
  forms::Runtime::Get().End(0);
}

int RunTelvoxOn(forms::Terminal& terminal) {
  common::Session session;
  return RunTelvoxOn(terminal, session);
}

int RunTelvoxOn(forms::Terminal& terminal, common::Session& session) {
  forms::Runtime& rt = forms::Runtime::Get();
  rt.Attach(&terminal);
  const common::RunningScope running(session);
  common::Session* s = &session;
  rt.fatal_error_handler = [s](const std::string& what) { FatalError(*s, what); };
  rt.interrupt_handler = [s](int signal) { Interrupted(*s, signal); };
  rt.activity_hook = [s] { s->idle_count = 0; };

  int status = 0;
  try {
    try {
      // The main window first: the modules' start-up hooks colour it.
      Phone(session);
      RegisterAllCommands(session);
      StartUpSequence(session);
      status = rt.Run();
    } catch (const forms::ProgramEnd&) {
      throw;
    } catch (const std::exception& e) {
      // An error of the start-up itself, before the event loop guards.
      FatalError(session, e.what());
    } catch (...) {
      FatalError(session, "An unknown error occurred.");
    }
  } catch (const forms::ProgramEnd& end) {
    status = end.status;
  } catch (...) {
    status = 1;
  }
  try {
    session.book.Close();
  } catch (const std::exception&) {
    // Leaving: the system closes what is left.
  }
  // The run's handlers reach its session: none of them outlives it.
  rt.fatal_error_handler = nullptr;
  rt.interrupt_handler = nullptr;
  rt.activity_hook = nullptr;
  terminal.Shutdown();
  // What a signal's rescues could not keep, now that the terminal is the
  // system's again (nobody could answer a message box then).
  for (std::string what : session.lifecycle.Lost()) {
    for (char& c : what)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "Telvox: %s\n", what.c_str());
  }
  return status;
}

int RunTelvox() {
  platform::KeepMemoryGivenBack();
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
