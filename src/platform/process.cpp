/*
 * Runs outside programs in the foreground and waits for them, through a service that can be
 * swapped at run time. A shell run is a plain run with a one-word argument vector, so both treat
 * signals and status alike.
 */
#include "platform/process.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>

#include "platform/spawn.h"

namespace platform {

namespace {

class RealProcesses : public ProcessService {
 public:
  int RunShell(std::string* error) override {
    const char* shell = std::getenv("SHELL");
    // A SHELL that is set but empty counts as unset.
    const std::string program = (shell && *shell) ? shell : "/bin/sh";
    return Run({program}, error);
  }

  int Run(const std::vector<std::string>& argv, std::string* error) override {
    // While the program runs on the terminal, Ctrl+C and Ctrl+\ are its
    // business, not ours.
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Ignored before the start, so that no early Ctrl+C can end this program.
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    // Stays -1 when the start fails; the signal actions are still put back below.
    int status = -1;
    const pid_t pid = SpawnProgram(argv, -1, -1, -1, error);
    if (pid > 0) status = WaitForChild(pid);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return status;
  }

  std::string FindOnPath(const std::string& name) override { return FindExecutable(name); }
};

// Not owned: an installed service must outlive its use here.
std::atomic<ProcessService*> installed{nullptr};

}  // namespace

ProcessService& GetProcesses() {
  static RealProcesses real;
  ProcessService* p = installed.load();
  return p ? *p : real;
}

void SetProcesses(ProcessService* processes) { installed.store(processes); }

}  // namespace platform
