#pragma once
// Help files: reading them, the list of topic titles, finding a requested
// topic and the text shown for a selected one.
//
// A help file is plain text with CR LF line ends. A topic starts with a
// line that holds just ".TOPIC:"; the next line starts with the topic's
// title, which runs to the first ":" (or to the end of that line when the
// line has no ":"). A title that starts with a blank is a subtopic of the
// main topic before it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace help {

// The largest help file the viewer takes, in bytes.
inline constexpr std::int64_t kHelpFileLimit = 32766;

inline const std::string kTopicMarker = ".TOPIC:";
inline const std::string kEndOfTopic = "--- End of Topic ---";

// Name of the program's help file by its number (1 to 3); empty otherwise.
std::string HelpFileName(int help_file);
// Title of the help window by help-file number (1 to 3); empty otherwise.
std::string HelpWindowTitle(int help_file);

// Directories after the current one where the program's own help files
// are looked for: "../share/telvox" beside the running program, then (for
// a program run from its build tree) the source tree's data directory.
std::vector<std::string> HelpDataDirectories();
// The path to open for one of the program's help files: the file in the
// current directory when it is there (name matched without regard to
// case), else the first data directory that has it, else the name itself.
std::string LocateHelpFile(const std::string& name);

enum class HelpReadStatus { kOk, kTooLong, kMissing };
struct HelpFileContent {
  HelpReadStatus status = HelpReadStatus::kMissing;
  std::string text;  // the whole file, byte for byte, when kOk
};
// Reads a whole help file; refuses one longer than kHelpFileLimit.
HelpFileContent ReadHelpFile(const std::string& path);

// The messages of the viewer for a file that cannot be read or is too long.
std::string CantFindMessage(const std::string& file_name);
inline const std::string kTooLongMessage = "Help file > 32767 characters.";

struct TopicList {
  std::vector<std::string> titles;  // in file order, as written (blanks kept)
  int remembered_index = -1;        // last title equal to the remembered topic
};
// The titles of all topics (subtopics only when `subtopics`).
TopicList BuildTopicList(const std::string& text, bool subtopics, const std::string& remembered);

// The list entries to select, in this order, after the list was built:
// with subtopics the entry 18 below the remembered one (or the last), then
// the remembered one (or the first), so that the remembered topic stands at
// the top of the list; without subtopics the first entry. Empty for an
// empty list.
std::vector<int> InitialSelections(const TopicList& list, bool subtopics);

// The first entry that contains the requested topic (its leading blanks
// removed); an empty request matches the first non-empty entry. -1: none.
int FindRequestedTopic(const std::vector<std::string>& titles, const std::string& topic);

// The text shown for a selected entry: from the first place where its
// title (blanks removed) is followed by ":" up to the next marker (without
// subtopics: past the markers of its subtopics), then 15 blanks and
// "--- End of Topic ---". Nothing when the title is not found.
std::optional<std::string> TopicText(const std::string& text, const std::string& entry, bool subtopics);

// Blanks (spaces) removed at the start, or at both ends (the end alone:
// platform::RTrim).
std::string TrimLeft(const std::string& s);
std::string Trim(const std::string& s);

}  // namespace help
