#pragma once
// The program's entry: start-up, the event loop and shutdown.
#include <memory>

#include "forms/terminal.h"

namespace app {

// Runs Telvox on the real terminal; returns the process exit status.
int RunTelvox();

// Runs Telvox on the given terminal (tests pass the headless one).
int RunTelvoxOn(forms::Terminal& terminal);

}  // namespace app
