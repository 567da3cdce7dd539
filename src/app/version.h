#pragma once
// The program's name and version as it shows them.
#include <string>

namespace app {

inline const std::string kProgramName = "Telvox";
inline const std::string kVersion = "Version 2.12";

}  // namespace app
