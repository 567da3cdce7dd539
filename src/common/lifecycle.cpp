#include "common/lifecycle.h"

#include <algorithm>
#include <exception>

#include "forms/forms.h"

namespace common {

void Lifecycle::CloseAtExit(forms::Form& form) {
  if (std::find(close_at_exit_.begin(), close_at_exit_.end(), &form) != close_at_exit_.end()) return;
  close_at_exit_.push_back(&form);
}

bool Lifecycle::CloseWindowsAtExit() {
  for (forms::Form* form : close_at_exit_) {
    if (form->Loaded() && !form->Unload()) return false;
  }
  return true;
}

void Lifecycle::NoteLost(std::string what) { lost_.push_back(std::move(what)); }

void Lifecycle::OnSignalEnd(std::function<void()> rescue) { rescues_.push_back(std::move(rescue)); }

void Lifecycle::RunSignalRescues() {
  // A copy: a rescue may not add rescues to the list being walked.
  const std::vector<std::function<void()>> rescues = rescues_;
  for (const auto& rescue : rescues) {
    try {
      rescue();
    } catch (const forms::ProgramEnd&) {
      throw;
    } catch (const std::exception& e) {
      // The others still run: each keeps its own part.
      NoteLost(e.what());
    }
  }
}

}  // namespace common
