#pragma once
// The program's name and version as it shows them. The release is the
// build's (the project's version), which telvox-books names too.
#include <string>

namespace app {

inline const std::string kProgramName = "Telvox";
inline const std::string kRelease = TELVOX_VERSION;
inline const std::string kVersion = "Version " + kRelease;

}  // namespace app
