#pragma once
// Saving a file over its old version while keeping that version under a
// backup name ("LETTER.TXT" kept as "LETTER.bak").
#include <string>

namespace platform {

// Rewrites a file and keeps its old content under the backup name. The
// new content is written to a temporary file beside the file and flushed
// to disk first; only then is an older file of the backup name removed,
// the old file given the backup name (as a second name of the same file
// where the file system allows, so that the file keeps its name until the
// new one takes its place) and the new file renamed into place. A failure
// before that leaves the file and an older backup as they were; no step
// ever leaves neither the old nor the new content.
//
// The mode (and, for root, the owner) of the old file is kept; a file the
// user may not write is refused. A symbolic link is followed: the file it
// points to is rewritten and the link stays. Names are resolved without
// regard to case, as everywhere in the program.
//
// A file that does not exist yet is written without touching the backup
// name. An empty backup name, or one that names the file itself (in any
// case), rewrites the file without a backup, as ReplaceFile does. Throws
// FileError with a sentence naming the file and the system's reason.
void ReplaceFileKeepingBackup(const std::string& name, const std::string& content, const std::string& backup);

}  // namespace platform
