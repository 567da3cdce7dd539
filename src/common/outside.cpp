#include "common/outside.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <functional>

#include "forms/forms.h"
#include "forms/headless_terminal.h"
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
    if (terminal_) terminal_->Suspend();
    // The banner goes where the outside program writes; the headless
    // terminal of the tests has no screen of its own for it.
    if (!banner.empty() && terminal_ && !dynamic_cast<forms::HeadlessTerminal*>(terminal_) &&
        isatty(STDOUT_FILENO)) {
      WriteAll(STDOUT_FILENO, banner);
    }
  }

  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

  ~HandOver() {
    TakeForegroundBack();
    if (directory_ >= 0) {
      // The program's files are found where they were, whatever the
      // outside program did to the directory's name.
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
  static void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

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
    if (tcsetpgrp(STDIN_FILENO, foreground_) != 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  forms::Terminal* terminal_ = nullptr;
  int directory_ = -1;
  pid_t foreground_ = -1;
};

OutsideRun Run(const std::string& banner, const std::function<int(std::string*)>& start) {
  OutsideRun run;
  {
    HandOver hand_over(banner);
    run.status = start(&run.error);
  }
  run.started = !(run.status == -1 && !run.error.empty());
  return run;
}

}  // namespace

OutsideRun RunOnTerminal(const std::vector<std::string>& argv, const std::string& banner) {
  return Run(banner, [&argv](std::string* error) { return platform::GetProcesses().Run(argv, error); });
}

OutsideRun RunShellOnTerminal(const std::string& banner) {
  return Run(banner, [](std::string* error) { return platform::GetProcesses().RunShell(error); });
}

}  // namespace common
