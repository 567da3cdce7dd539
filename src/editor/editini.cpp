/*
 * Turns the bytes of the settings file into a recent-file list and a page format and back, and
 * builds the menu captions for that list. Reading passes the file to the parser, which stops at
 * the first line that does not fit and returns what it has gathered. Entries stand oldest first in
 * the file but newest first in memory: the writer walks the list backwards and the parser puts
 * each entry at the front, so the order survives a round trip.
 */
#include "editor/editini.h"

#include <algorithm>
#include <exception>

#include "platform/files.h"
#include "platform/text.h"

namespace editor {

namespace {

// A settings file is a few hundred bytes; more than this is not one.
constexpr std::size_t kSettingsLimit = 65536;

std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// A whole number of at most five digits with an optional sign, and
// nothing else; false for anything else.
bool Number(const std::string& field, int& value) {
  const std::string text = Trim(field);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // An empty field or a lone sign ends here. Five digits give at most 99999, so the sum below
  // cannot overflow an int.
  if (i == text.size() || text.size() - i > 5) return false;
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

// The text between the double quotes of a line that is one quoted string.
bool Quoted(const std::string& line, std::string& value) {
  const std::string text = Trim(line);
  // A lone quote would be both front and back, and size() - 2 would wrap around; hence the length
  // test first.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  // Quotes inside stay as they are, which matches the writer: it escapes nothing.
  value = text.substr(1, text.size() - 2);
  return true;
}

// A line break inside a name would spread the entry over more lines than the parser takes for it.
bool Writable(const RecentFile& file) {
  return file.name.find_first_of("\r\n") == std::string::npos &&
         file.directory.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

EditorSettings ParseEditorSettings(const std::string& bytes) {
  EditorSettings settings;
  const std::vector<std::string> lines = platform::SplitLines(bytes);
  std::size_t next = 0;
  int count = 0;
  // A count of 0 is accepted; the page format is then expected on the second line.
  if (next >= lines.size() || !Number(lines[next++], count) || count < 0 ||
      count > static_cast<int>(kRecentFiles)) {
    return settings;
  }
  for (int i = 0; i < count; ++i) {
    RecentFile file;
    // Both lines must be there and quoted before anything is added, so half an entry never reaches
    // the list.
    if (next + 1 >= lines.size() || !Quoted(lines[next], file.name) ||
        !Quoted(lines[next + 1], file.directory))
      return settings;
    next += 2;
    // An entry with an empty name uses up its two lines but is not listed.
    if (!file.name.empty()) AddRecentFile(settings.recent, file);
  }
  if (next >= lines.size()) return settings;
  const std::string& line = lines[next];
  std::vector<std::string> fields;
  std::size_t start = 0;
  // "72,60,5" gives "72" and "60" in the loop; the "5" after the last comma is added below it.
  for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(line.substr(start, comma - start));
  fields.push_back(line.substr(start));
  print::PageFormat format;
  // The numbers go into a local format, so a line that fails halfway leaves the defaults in
  // settings untouched.
  if (fields.size() != 3 || !Number(fields[0], format.chars_per_line) ||
      !Number(fields[1], format.lines_per_page) || !Number(fields[2], format.margin) ||
      !print::PageFormatProblem(format, false).empty()) {
    return settings;
  }
  settings.format = format;
  settings.format_read = true;
  return settings;
}

std::string EditorSettingsText(const std::vector<RecentFile>& recent, const print::PageFormat& format) {
  std::vector<const RecentFile*> kept;
  for (auto it = recent.rbegin(); it != recent.rend(); ++it)
    if (Writable(*it) && kept.size() < kRecentFiles) kept.push_back(&*it);
  std::string text = std::to_string(kept.size()) + "\r\n";
  for (const RecentFile* file : kept) text += "\"" + file->name + "\"\r\n\"" + file->directory + "\"\r\n";
  text += std::to_string(format.chars_per_line) + "," + std::to_string(format.lines_per_page) + "," +
          std::to_string(format.margin) + "\r\n";
  return text;
}

EditorSettings ReadEditorSettings() {
  try {
    if (platform::FileExists(kSettingsFile) == 0) return EditorSettings{};
    return ParseEditorSettings(platform::ReadFileCapped(kSettingsFile, kSettingsLimit));
  } catch (const std::exception&) {
    return EditorSettings{};
  }
}

bool WriteEditorSettings(const std::vector<RecentFile>& recent, const print::PageFormat& format) {
  bool any = false;
  // Without a writable entry nothing is written, not even the page format, and an existing file
  // stays as it is.
  for (const RecentFile& file : recent) any = any || Writable(file);
  if (!any) return false;
  platform::ReplaceFile(kSettingsFile, EditorSettingsText(recent, format));
  return true;
}

void AddRecentFile(std::vector<RecentFile>& list, const RecentFile& file) {
  list.insert(list.begin(), file);
  if (list.size() > kRecentFiles) list.resize(kRecentFiles);
}

std::string LiteralCaption(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') out += '&';
    // A tab would start the shortcut part of a menu caption.
    out += c == '\t' ? ' ' : c;
  }
  return out;
}

std::string RecentCaption(int number, const RecentFile& file, std::size_t room) {
  const std::string head = "&" + std::to_string(number) + " ";
  std::string path = file.directory.empty()         ? file.name
                     : file.directory.back() == '/' ? file.directory + file.name
                                                    : file.directory + "/" + file.name;
  // The caption shows "1 " before the path, and "..." where its start is
  // left out: the end of the path, with the name, stays. Only a name too
  // long for the room loses its start too.
  const std::size_t width = room > 2 ? room - 2 : 0;
  // With room 20 the width is 18: a path of 30 characters keeps its last 15 behind the "...". A
  // room of 0 means no limit.
  if (room > 0 && path.size() > width) {
    const std::size_t keep = width > 3 ? width - 3 : 0;
    path = "..." + path.substr(path.size() - keep);
  }
  // The "&" signs are doubled after the cut, because a doubled one shows as a single character and
  // must not count twice.
  return head + LiteralCaption(path);
}

}  // namespace editor
