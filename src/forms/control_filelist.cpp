// File, directory and drive list boxes: list boxes that read their items
// from the disk. A file list shows the files of its Path that match its
// Pattern; a directory list shows "[..]" and the directories of its Path
// as "[name]" and enters one by Enter or a double click; the drive list
// holds the one root of the file system.
#include <algorithm>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "platform/files.h"

namespace forms {

namespace {

// The directory name of a directory list's item "[name]".
std::string DirectoryName(const std::string& item) {
  return item.size() > 2 ? item.substr(1, item.size() - 2) : item;
}

}  // namespace

void Control::FileListKind::Init(Control& c) {
  ListBoxKind::Init(c);
  c.path_ = platform::CurrentDirectory();
  c.ReloadDirectoryItems();
}

std::vector<std::string> Control::FileListKind::DirectoryItems(const Control& c) const {
  // The pattern may name several, as "*.txt;*.doc".
  std::vector<std::string> patterns;
  std::string p;
  for (char ch : c.pattern_ + ";") {
    if (ch == ';') {
      if (!p.empty()) patterns.push_back(p);
      p.clear();
    } else if (ch != ' ') {
      p += ch;
    }
  }
  if (patterns.empty()) patterns.push_back("*.*");
  std::vector<std::string> names;
  for (const auto& pattern : patterns)
    for (auto& n : platform::ListDirectory(c.path_, pattern, false, true)) names.push_back(n);
  std::sort(names.begin(), names.end(), LessNoCase);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void Control::DirListKind::Init(Control& c) {
  ListBoxKind::Init(c);
  c.path_ = platform::CurrentDirectory();
  c.ReloadDirectoryItems();
}

std::vector<std::string> Control::DirListKind::DirectoryItems(const Control& c) const {
  std::vector<std::string> names;
  if (c.path_ != "/") names.push_back("[..]");
  for (auto& n : platform::ListDirectory(c.path_, "*", true, false)) {
    if (n == "." || n == "..") continue;
    names.push_back("[" + n + "]");
  }
  return names;
}

std::size_t Control::DirListKind::NameStart(const std::string& item) const {
  return !item.empty() && item[0] == '[' ? 1 : 0;
}

bool Control::DirListKind::Key(Control& c, int key, int shift, int ch) {
  if (ch == 13 && c.list_index_ >= 0) {
    c.SetPath(DirectoryName(c.items_[c.list_index_]));
    return true;
  }
  return ListBoxKind::Key(c, key, shift, ch);
}

void Control::DirListKind::DoubleClicked(Control& c, int i) { c.SetPath(DirectoryName(c.items_[i])); }

void Control::DriveListKind::Init(Control& c) {
  c.drive_ = "/";
  c.items_ = {"/"};
  c.item_data_ = {0};
  c.list_index_ = 0;
}

// ---- Path, Pattern, Drive ----

void Control::ReloadDirectoryItems() {
  items_ = behaviour_->DirectoryItems(*this);
  item_data_.assign(items_.size(), 0);
  list_index_ = -1;
  top_index_ = 0;
  Invalidate();
}

void Control::RefreshList() { ReloadDirectoryItems(); }

void Control::SetPath(const std::string& path) {
  if (kind_ != Kind::FileListBox && kind_ != Kind::DirListBox) {
    path_ = path;
    return;
  }
  std::string base = path;
  if (!base.empty() && base[0] != '/') {
    std::string cur = path_.empty() ? platform::CurrentDirectory() : path_;
    base = cur + (cur.size() > 1 ? "/" : "") + base;
  }
  // Normalise "." and "..".
  std::vector<std::string> parts;
  std::string part;
  for (char c : base + "/") {
    if (c == '/') {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += c;
    }
  }
  std::string norm;
  for (auto& s : parts) norm += "/" + s;
  if (norm.empty()) norm = "/";
  if (!platform::IsDirectory(norm)) throw FormsError("Path not found: " + path);
  bool changed = norm != path_;
  path_ = norm;
  ReloadDirectoryItems();
  if (!changed) return;
  if (kind_ == Kind::FileListBox && OnPathChange) OnPathChange();
  if (kind_ == Kind::DirListBox && OnChange) OnChange();
}

void Control::SetPattern(const std::string& pattern) {
  bool changed = pattern != pattern_;
  pattern_ = pattern;
  if (kind_ == Kind::FileListBox) ReloadDirectoryItems();
  if (changed && OnPatternChange) OnPatternChange();
}

void Control::SetDrive(const std::string& drive) {
  bool changed = drive != drive_;
  drive_ = drive;
  if (changed && OnChange) OnChange();
}

std::string Control::FileName() const {
  if (kind_ == Kind::FileListBox) return list_index_ >= 0 ? items_[list_index_] : std::string();
  return text_;
}

void Control::SetFileName(const std::string& name) {
  if (kind_ != Kind::FileListBox) {
    text_ = name;
    TextReplaced();
    return;
  }
  // A name with wildcards is a pattern; another chooses the file.
  if (name.find_first_of("*?") != std::string::npos) {
    SetPattern(name);
    return;
  }
  for (int i = 0; i < ListCount(); ++i)
    if (platform::WildcardMatch(name, items_[i])) {
      MoveListSelection(i, true);
      return;
    }
}

}  // namespace forms
