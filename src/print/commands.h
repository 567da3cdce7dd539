#pragma once
// The printing module's hooks.

namespace print {

// Sets the module's state up for a new run of the program (the printer
// destination "LPT1:", the page format 72, 60, 5, the common window not
// loaded) and lets the help window print its topics.
void RegisterCommands();

}  // namespace print
