#pragma once
// The spell checker the editor hands its file to.
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace editor {

// The spell checker for a file, as the argument vector it is started
// with (never through a shell): an executable "SS.EXE" or "SS" (any case)
// in the current directory with the file as its one argument; else
// "aspell check FILE" when aspell is on the PATH; else "hunspell FILE";
// nothing when there is none. A relative file name is given with "./" in
// front, so that no name is taken for an option. A UTF-8 file is named as
// one to aspell ("--encoding=utf-8") and hunspell ("-i UTF-8").
std::vector<std::string> SpellCheckerCommand(
    const std::string& file, platform::TextEncoding encoding = platform::TextEncoding::CodePage);

}  // namespace editor
