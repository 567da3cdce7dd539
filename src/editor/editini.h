#pragma once
// The editor's settings file "FonEdit.ini" (the recent files and the
// program's page format) and the recent-file list with its menu captions.
#include <string>
#include <vector>

#include "print/printtext.h"

namespace editor {

inline const std::string kSettingsFile = "FonEdit.ini";
inline constexpr std::size_t kRecentFiles = 4;

struct RecentFile {
  std::string name;       // without a directory
  std::string directory;  // without a trailing "/" unless it is "/"
  bool operator==(const RecentFile&) const = default;
};

struct EditorSettings {
  std::vector<RecentFile> recent;  // newest first, at most four
  print::PageFormat format;        // 72, 60, 5 unless read whole and sound
  bool format_read = false;        // the file held a sound page format
};

// The settings in the bytes of "FonEdit.ini": the count of entries (1 to
// 4); name and directory of each, oldest first, each in double quotes on
// a line of its own; then characters per line, lines per page and margin
// on one line, separated by commas. Lines end in CR LF, LF or CR. Entries
// read before the file goes wrong stay; the page format counts only when
// it is there, whole and within the ranges PrintText accepts.
EditorSettings ParseEditorSettings(const std::string& bytes);
// The bytes of "FonEdit.ini" for a list (newest first) and a page format.
// Names and directories are written whole; an entry whose name or
// directory holds a line break cannot be written and is left out.
std::string EditorSettingsText(const std::vector<RecentFile>& recent, const print::PageFormat& format);

// Reads "FonEdit.ini" in the current directory; a missing or unreadable
// file gives no entries and 72, 60, 5.
EditorSettings ReadEditorSettings();
// Writes it; false (nothing written) when none of the recent files can be
// kept. Throws platform::FileError when the file cannot be written.
bool WriteEditorSettings(const std::vector<RecentFile>& recent, const print::PageFormat& format);

// A file used: first in the list, the others one place down, the fifth
// dropped. A file already in the list is added again all the same.
void AddRecentFile(std::vector<RecentFile>& list, const RecentFile& file);

// A menu caption that shows the text as it is ("&" doubled).
std::string LiteralCaption(const std::string& text);
// The caption of recent file number (1 to 4): "&1 " + directory + "/" +
// name, the path shortened at its start with "..." when the whole caption
// would be wider than room (the name is cut only when it alone is wider).
std::string RecentCaption(int number, const RecentFile& file, std::size_t room);

}  // namespace editor
