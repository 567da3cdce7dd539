#include "help/helpfile.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/install.h"

namespace help {

std::string HelpFileName(int help_file) {
  switch (help_file) {
    case 1:
      return "FoneHelp.hlp";
    case 2:
      return "FoneRead.hlp";
    case 3:
      return "FoneHlp1.hlp";
    default:
      return "";
  }
}

std::string HelpWindowTitle(int help_file) {
  switch (help_file) {
    case 1:
      return "Telvox Help";
    case 2:
      return "ReadMe File";
    case 3:
      return "Special Features Help";
    default:
      return "";
  }
}

std::vector<std::string> HelpDataDirectories() { return platform::DataDirectories(); }

namespace {

bool IsFile(const std::string& path) {
  return !platform::IsDirectory(path) && platform::FileLength(path).has_value();
}

}  // namespace

std::string LocateHelpFile(const std::string& name) {
  std::string here = platform::ResolveName(name);
  if (IsFile(here)) return here;
  for (const std::string& dir : HelpDataDirectories()) {
    if (dir.empty()) continue;
    std::string there = platform::ResolveName(dir + (dir.back() == '/' ? "" : "/") + name);
    if (IsFile(there)) return there;
  }
  return name;
}

HelpFileContent ReadHelpFile(const std::string& path) {
  HelpFileContent result;
  if (path.empty()) return result;
  try {
    // Read with a cap: a FIFO, a device or a huge file cannot hold the viewer.
    result.text = platform::ReadFileCapped(path, static_cast<std::size_t>(kHelpFileLimit));
  } catch (const platform::FileError&) {
    return result;
  }
  if (static_cast<std::int64_t>(result.text.size()) > kHelpFileLimit) {
    result.text.clear();
    result.status = HelpReadStatus::kTooLong;
    return result;
  }
  result.status = HelpReadStatus::kOk;
  return result;
}

std::string CantFindMessage(const std::string& file_name) {
  std::string upper = file_name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return "Can't find help file <" + upper + ">";
}

std::string TrimLeft(const std::string& s) {
  std::size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

std::string Trim(const std::string& s) { return platform::RTrim(TrimLeft(s)); }

TopicList BuildTopicList(const std::string& text, bool subtopics, const std::string& remembered) {
  TopicList list;
  const std::size_t size = text.size();
  std::size_t pos = 0;
  for (;;) {
    std::size_t marker = text.find(kTopicMarker, pos);
    if (marker == std::string::npos) break;
    // The title starts on the line after the marker. The marker line ends in
    // CR LF; a file written with bare LF line ends is read the same way.
    std::size_t start = marker + kTopicMarker.size();
    if (start < size && text[start] == '\n') {
      start += 1;
    } else {
      start += 2;
    }
    // A title that would start at the last character (or past the end) is
    // not taken.
    if (start + 1 >= size) break;
    std::size_t colon = text.find(':', start);
    std::size_t line_end = text.find_first_of("\r\n", start);
    std::string title;
    if (colon != std::string::npos && (line_end == std::string::npos || colon < line_end)) {
      title = text.substr(start, colon - start);
      pos = colon + 2;
    } else {
      // No ":" on the title line: the title is the whole line.
      std::size_t end = line_end == std::string::npos ? size : line_end;
      title = text.substr(start, end - start);
      pos = end + 1;
    }
    if (subtopics) {
      list.titles.push_back(title);
      if (title == remembered) list.remembered_index = static_cast<int>(list.titles.size()) - 1;
    } else if (title.empty() || title[0] != ' ') {
      list.titles.push_back(title);
    }
  }
  return list;
}

std::vector<int> InitialSelections(const TopicList& list, bool subtopics) {
  if (list.titles.empty()) return {};
  const int last = static_cast<int>(list.titles.size()) - 1;
  if (!subtopics) return {0};
  int remembered = list.remembered_index < 0 ? 0 : list.remembered_index;
  return {std::min(remembered + 18, last), remembered};
}

int FindRequestedTopic(const std::vector<std::string>& titles, const std::string& topic) {
  const std::string wanted = TrimLeft(topic);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (wanted.empty() ? !titles[i].empty() : titles[i].find(wanted) != std::string::npos)
      return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Where the topic of a title line without ":" starts: the line after a
// marker that holds just the title, as listed (its blanks kept).
std::size_t TitleLineWithoutColon(const std::string& text, const std::string& entry) {
  if (Trim(entry).empty()) return std::string::npos;
  for (std::size_t marker = text.find(kTopicMarker); marker != std::string::npos;
       marker = text.find(kTopicMarker, marker + 1)) {
    std::size_t start = marker + kTopicMarker.size();
    if (text.compare(start, 2, "\r\n") == 0)
      start += 2;
    else if (text.compare(start, 1, "\n") == 0)
      start += 1;
    else
      continue;
    if (text.compare(start, entry.size(), entry) != 0) continue;
    const std::size_t after = start + entry.size();
    if (after == text.size() || text[after] == '\r' || text[after] == '\n') return start;
  }
  return std::string::npos;
}

}  // namespace

std::optional<std::string> TopicText(const std::string& text, const std::string& entry, bool subtopics) {
  const std::string key = Trim(entry) + ":";
  std::size_t start = text.find(key);
  if (start == std::string::npos) start = TitleLineWithoutColon(text, entry);
  if (start == std::string::npos) return std::nullopt;
  std::size_t end = text.find(kTopicMarker, start);
  if (!subtopics) {
    // Take the subtopics along: skip every marker whose title line starts
    // with a blank.
    while (end != std::string::npos) {
      std::size_t lf = text.find('\n', end);
      if (lf == std::string::npos || lf + 1 >= text.size() || text[lf + 1] != ' ') break;
      end = text.find(kTopicMarker, lf);
    }
  }
  std::string shown = end == std::string::npos ? text.substr(start) : text.substr(start, end - start);
  return shown + std::string(15, ' ') + kEndOfTopic;
}

}  // namespace help
