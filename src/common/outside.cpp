#include "common/outside.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <functional>

#include "forms/forms.h"
#include "platform/descriptor.h"
#include "platform/datadir.h"
#include "platform/process.h"

namespace common {

namespace {

// Where the program stands while the outside program runs, and taking it
// all back afterwards.
class HandOver {
 public:
  explicit HandOver(const std::string& banner) {
    forms::Runtime& rt = forms::Runtime::Get();
    terminal_ = rt.GetTerminal();
    rt.CloseMenus();
    // O_PATH: the directory need not be readable to come back to it.
    directory_ = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (isatty(STDIN_FILENO)) foreground_ = tcgetpgrp(STDIN_FILENO);
    // A terminal without a screen of its own (the tests' headless one):
    // nothing is written to the program's output then, and nothing is read.
    real_ = terminal_ && terminal_->SharesStandardStreams() && isatty(STDOUT_FILENO) && isatty(STDIN_FILENO);
    if (terminal_) terminal_->Suspend();
    // The banner goes where the outside program writes.
    if (!banner.empty() && real_) platform::WriteAll(STDOUT_FILENO, banner);
  }

  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

  ~HandOver() {
    if (real_) platform::WriteAll(STDOUT_FILENO, "\x1b[0m");
    TakeForegroundBack();
    if (directory_ >= 0) {
      // The program's files are found where they were, whatever the
      // outside program did to the directory's name. The outside program
      // ran in a process of its own and could not move this one: when the
      // directory cannot be entered again the program simply stays where it
      // was, which is the same directory.
      if (fchdir(directory_) != 0) {
      }
      close(directory_);
    }
    if (terminal_) terminal_->Resume();
    forms::Runtime& rt = forms::Runtime::Get();
    rt.Invalidate();
    rt.Redraw();
  }

 private:
  // A shell with job control gives the terminal's foreground to its own
  // jobs; one that ended without handing it back (killed) would leave
  // Telvox in the background, stopped by its next read.
  void TakeForegroundBack() const {
    if (foreground_ <= 0 || foreground_ != getpgrp() || !isatty(STDIN_FILENO)) return;
    if (tcgetpgrp(STDIN_FILENO) == foreground_) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &old);
    // With SIGTTOU held back this fails only on a terminal that is not the
    // controlling terminal of this process's session, which the checks
    // above rule out: there is nothing else to try, and nobody to tell.
    if (tcsetpgrp(STDIN_FILENO, foreground_) != 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  // One key (or the end of the terminal); what follows an escape
  // sequence's first byte is taken with it.
 public:
  void WaitForAKey() const {
    if (!real_) return;
    platform::WriteAll(STDOUT_FILENO, "\r\n\r\nPress any key to continue");
    termios saved{};
    const bool have = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (have) {
      termios raw = saved;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      // Refused, the terminal stays line by line: the wait then ends with
      // Enter instead of any key, which is all that is lost.
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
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
  int directory_ = -1;
  pid_t foreground_ = -1;
};

OutsideRun Run(const std::string& banner, bool wait_after_failure,
               const std::function<int(std::string*)>& start) {
  OutsideRun run;
  {
    HandOver hand_over(banner);
    run.status = start(&run.error);
    if (wait_after_failure && run.status != 0 && run.error.empty()) hand_over.WaitForAKey();
  }
  run.started = !(run.status == -1 && !run.error.empty());
  return run;
}

}  // namespace

OutsideRun RunOnTerminal(const std::vector<std::string>& argv, const std::string& banner,
                         bool wait_after_failure) {
  return Run(banner, wait_after_failure,
             [&argv](std::string* error) { return platform::GetProcesses().Run(argv, error); });
}

OutsideRun RunShellOnTerminal(const std::string& banner) {
  return Run(banner, false, [](std::string* error) {
    // The shell starts where the user started Telvox, and the program
    // comes back to its data directory; a start directory gone since
    // leaves the shell in the data directory.
    const int back = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool moved = back >= 0 && chdir(platform::StartDirectory().c_str()) == 0;
    const int status = platform::GetProcesses().RunShell(error);
    if (moved && fchdir(back) != 0) {
    }
    if (back >= 0) close(back);
    return status;
  });
}

}  // namespace common
