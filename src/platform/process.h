#pragma once
// The command interpreter and outside programs. Programs are always
// started with an argument vector, never through a shell string.
#include <string>
#include <vector>

namespace platform {

class ProcessService {
 public:
  virtual ~ProcessService() = default;
  // Runs the user's command interpreter ($SHELL, else /bin/sh)
  // interactively and waits for it. Returns its exit status, or -1 with
  // *error set when it could not be started.
  virtual int RunShell(std::string* error) = 0;
  // Runs a program with its arguments on the terminal and waits for it.
  virtual int Run(const std::vector<std::string>& argv, std::string* error) = 0;
  // Finds an executable on PATH; empty when there is none.
  virtual std::string FindOnPath(const std::string& name) = 0;
};

ProcessService& GetProcesses();
void SetProcesses(ProcessService* processes);  // nullptr restores the real one

}  // namespace platform
