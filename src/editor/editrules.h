#pragma once
// Rules of the editor that need no window: names of files and backups,
// the time and date stamp, and searching without regard to case.
#include <cstddef>
#include <string>

#include "platform/clock.h"

namespace editor {

// Most characters a text of the editor holds.
inline constexpr std::size_t kTextLimit = 32767;

// The directory, a "/" unless it ends in one, and the name.
std::string JoinPath(const std::string& directory, const std::string& name);
// The backup name of a file name: what follows its last "." replaced by
// "bak", ".bak" added when it has none ("LETTER.TXT" gives "LETTER.bak",
// "README" gives "README.bak"). A leading dot starts no extension
// (".profile" gives ".profile.bak").
std::string BackupName(const std::string& name);

// The stamp of Time/Date: "H:MMAM  M/D/YY " ("3:05PM  7/4/24 ").
std::string TimeDateStamp(const platform::DateTime& t);

// Where what stands in text, compared in capitals (letters a to z), at or
// after from; npos when it does not.
std::size_t FindNoCase(const std::string& text, const std::string& what, std::size_t from);

}  // namespace editor
