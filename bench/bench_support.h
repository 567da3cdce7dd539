#pragma once
// What every benchmark does before it times anything: the forms run time's
// deferred frees (the controls of windows an earlier benchmark unloaded)
// are done, and the memory they held goes back to the system, so that no
// benchmark pays for what another left behind.
#include "forms/forms.h"
#include "platform/memory.h"

namespace bench {

inline void StartClean() {
  forms::Runtime::Get().Collect();
  platform::ReleaseFreeMemory();
}

}  // namespace bench
