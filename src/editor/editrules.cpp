/*
 * Joins paths, derives backup names, formats the time stamp and searches text without regard to
 * case. The functions depend on their arguments alone, keep no state and touch no file.
 */
#include "editor/editrules.h"

#include <cstdio>

namespace editor {

namespace {
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
}  // namespace

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string BackupName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + ".bak";
  return name.substr(0, dot + 1) + "bak";
}

std::string TimeDateStamp(const platform::DateTime& t) {
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d:%02d%s  %d/%d/%02d ", hour12, t.minute % 60,
                t.hour < 12 ? "AM" : "PM", t.month % 100, t.day % 100, t.year % 100);
  return buffer;
}

std::size_t FindNoCase(const std::string& text, const std::string& what, std::size_t from) {
  // Subtracting from the text's size, not adding to from, avoids overflow. Past this test from is
  // at most last, and text[i + k] stays inside the text.
  if (what.empty() || from > text.size() || what.size() > text.size() - from) return std::string::npos;
  const char first = Upper(what[0]);
  const std::size_t last = text.size() - what.size();
  for (std::size_t i = from; i <= last; ++i) {
    if (Upper(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < what.size() && Upper(text[i + k]) == Upper(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::string::npos;
}

}  // namespace editor
