#include "common/lifecycle.h"

namespace common {

StartUpHooks& StartUp() {
  static StartUpHooks hooks;
  return hooks;
}

}  // namespace common
