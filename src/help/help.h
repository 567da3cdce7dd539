#pragma once
// The help viewer.
#include <string>

namespace common {
class Session;
}

namespace help {

// Shows the help window on a topic of a help file: 1 "FoneHelp.hlp",
// 2 "FoneRead.hlp", 3 "FoneHlp1.hlp", 4 a help file of the user's own
// (picked in the help-file picker). Modal; returns when it is closed.
void ShowHelp(common::Session& session, const std::string& topic, int help_file);

}  // namespace help
