/*
 * Run and RunShell both go through Record, which logs the call first and then either fails with
 * start_error or runs the hook and returns the set status.
 */
#include "support/fake_processes.h"

namespace testsupport {

int FakeProcesses::RunShell(std::string* error) { return Record({true, {}}, error); }

int FakeProcesses::Run(const std::vector<std::string>& argv, std::string* error) {
  return Record({false, argv}, error);
}

std::string FakeProcesses::FindOnPath(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = on_path.find(name);
  return it == on_path.end() ? std::string() : it->second;
}

std::vector<FakeProcesses::Call> FakeProcesses::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls;
}

int FakeProcesses::Record(Call call, std::string* error) {
  // Copied because the move below gives call's contents away.
  const std::vector<std::string> argv = call.argv;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back(std::move(call));
    if (!start_error.empty()) {
      if (error) *error = start_error;
      return -1;
    }
  }
  // Called after the lock is released, so the hook may itself use Calls() or FindOnPath().
  if (on_run) on_run(argv);
  return status;
}

}  // namespace testsupport
