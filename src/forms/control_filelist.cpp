// File, directory and drive list boxes: list boxes that read their items
// from the disk. A file list shows the files of its Path that match its
// Pattern; a directory list shows "[..]" and the directories of its Path
// as "[name]" and enters one by Enter or a double click; the drive list
// holds the one root of the file system.
#include <unistd.h>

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

// A path made whole: relative to `from`, without "." and "..".
std::string WholePath(const std::string& from, const std::string& path) {
  std::string base = path;
  if (!base.empty() && base[0] != '/') {
    std::string cur = from.empty() ? platform::CurrentDirectory() : from;
    base = cur + (cur.size() > 1 ? "/" : "") + base;
  }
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
  std::string whole;
  for (auto& p : parts) whole += "/" + p;
  return whole.empty() ? "/" : whole;
}

// The directory itself, or the nearest one above it that still exists.
std::string NearestDirectory(std::string path) {
  while (path != "/" && !platform::IsDirectory(path)) {
    const std::size_t slash = path.rfind('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
  return path;
}

// Whether the names in a directory can be read.
bool Listable(const std::string& path) { return access(path.c_str(), R_OK | X_OK) == 0; }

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
    Enter(c, c.list_index_);
    return true;
  }
  return ListBoxKind::Key(c, key, shift, ch);
}

void Control::DirListKind::DoubleClicked(Control& c, int i) { Enter(c, i); }

void Control::DirListKind::Enter(Control& c, int i) {
  // A directory listed that has gone since: the nearest one above it that
  // is left (the list's own, reread, when only the one entered is gone).
  // One whose names cannot be read is not entered. Either way the bell
  // rings and nothing stops the program.
  const std::string wanted = WholePath(c.path_, DirectoryName(c.items_[i]));
  std::string target = NearestDirectory(wanted);
  if (target == wanted && !Listable(wanted)) target = NearestDirectory(c.path_);
  if (target != wanted) Runtime::Get().Beep();
  c.GoToPath(target);
}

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

void Control::RefreshList() {
  // A directory list whose directory has gone moves up to the nearest one
  // left.
  if (kind_ == Kind::DirListBox && !platform::IsDirectory(path_)) {
    GoToPath(NearestDirectory(path_));
    return;
  }
  ReloadDirectoryItems();
}

void Control::SetPath(const std::string& path) {
  if (kind_ != Kind::FileListBox && kind_ != Kind::DirListBox) {
    path_ = path;
    return;
  }
  const std::string whole = WholePath(path_, path);
  if (!platform::IsDirectory(whole)) throw FormsError("Path not found: " + path);
  GoToPath(whole);
}

void Control::GoToPath(const std::string& whole) {
  bool changed = whole != path_;
  path_ = whole;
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
