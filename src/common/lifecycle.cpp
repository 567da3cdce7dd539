#include "common/lifecycle.h"

#include <exception>
#include <vector>

#include "forms/forms.h"

namespace common {

namespace {
struct Lifecycle {
  StartUpHooks start_up;
  std::vector<std::string> close_at_exit;
  std::vector<std::function<void()>> rescues;
};
Lifecycle& State() {
  static Lifecycle lifecycle;
  return lifecycle;
}
}  // namespace

StartUpHooks& StartUp() { return State().start_up; }

void CloseAtExit(const std::string& form_name) {
  for (const std::string& name : State().close_at_exit)
    if (name == form_name) return;
  State().close_at_exit.push_back(form_name);
}

bool CloseWindowsAtExit() {
  forms::Runtime& rt = forms::Runtime::Get();
  for (const std::string& name : State().close_at_exit) {
    forms::Form* form = rt.FindForm(name);
    if (form && form->Loaded() && !form->Unload()) return false;
  }
  return true;
}

void OnSignalEnd(std::function<void()> rescue) { State().rescues.push_back(std::move(rescue)); }

void RunSignalRescues() {
  // A copy: a rescue may not add rescues to the list being walked.
  const std::vector<std::function<void()>> rescues = State().rescues;
  for (const auto& rescue : rescues) {
    try {
      rescue();
    } catch (const forms::ProgramEnd&) {
      throw;
    } catch (const std::exception&) {
      // The others still run: each keeps its own part.
    }
  }
}

void ResetLifecycle() { State() = Lifecycle{}; }

}  // namespace common
