#pragma once
// The command interpreter and outside programs for tests: records every
// call instead of running anything.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process.h"

namespace testsupport {

class FakeProcesses : public platform::ProcessService {
 public:
  struct Call {
    bool shell = false;             // RunShell
    std::vector<std::string> argv;  // Run; empty for RunShell
  };

  int RunShell(std::string* error) override;
  int Run(const std::vector<std::string>& argv, std::string* error) override;
  std::string FindOnPath(const std::string& name) override;

  std::vector<Call> Calls() const;

  // Set these before the program runs.
  int status = 0;           // what RunShell and Run return
  std::string start_error;  // not empty: they fail with -1 and this text
  // Runs during each call (with the call's argv; empty for the shell), for
  // example to change a file as the spell checker would.
  std::function<void(const std::vector<std::string>&)> on_run;
  // FindOnPath answers from this map (name to path); empty when missing.
  std::map<std::string, std::string> on_path;

  // Every call, in order; read it while the program is idle (or use Calls()).
  std::vector<Call> calls;

 private:
  int Record(Call call, std::string* error);
  mutable std::mutex mutex_;
};

}  // namespace testsupport
