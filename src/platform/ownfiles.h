#pragma once
// The files of the program's own: what nothing may print, save or export
// over, wherever the program really uses them.
#include <string>
#include <vector>

namespace platform {

// The files of the program's own that nothing may print or save over: the
// books with their identity and sync state files, the job codes, the scratch file, the notes, both call logs, the
// help files and the accessories' settings files.
const std::vector<std::string>& ProgramDataFiles();

// Whether a file is one of the program's own files: ProgramDataFiles in
// the data directory, the help files also in the directories the program
// finds its installed help in; matched by name in those directories
// (whatever its case or the path that leads there) and, for a file that
// exists, by identity (a link to a book is a book).
bool IsProgramFile(const std::string& file, const std::string& data_dir = ".");

}  // namespace platform
