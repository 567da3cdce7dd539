#pragma once
// The `Options` form of the call logs and the call-active beep.
#include <optional>
#include <string>

namespace common {
class Session;
}

namespace calllog {

// Shows the `Options` form modally (the OptionsMenu command).
void ShowOptions(common::Session& session);

// A beep interval typed in the form: whole seconds from 1 to 32767
// (blanks around it allowed); nothing for any other text.
std::optional<int> ParseBeepInterval(const std::string& text);

// Writes the log titles, log modes and beep settings held in memory into
// settings record 2 of book 1; no book is open afterwards. Throws
// platform::FileError.
void StoreOptions(common::Session& session);

}  // namespace calllog
