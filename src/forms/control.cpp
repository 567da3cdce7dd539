// Controls: properties, drawing, and their own keyboard and mouse handling.
#include <algorithm>
#include <cctype>
#include <numeric>

#include "forms/forms.h"
#include "forms/painter.h"
#include "platform/files.h"

namespace forms {

namespace {

constexpr int kTextLimit = 32767;

bool TakesFocus(Kind k) {
  switch (k) {
    case Kind::CommandButton:
    case Kind::TextBox:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::ListBox:
    case Kind::ComboBox:
    case Kind::PictureBox:
    case Kind::FileListBox:
    case Kind::DirListBox:
    case Kind::DriveListBox:
      return true;
    default:
      return false;
  }
}

// Upper case of the ASCII letters; other bytes stay as they are.
struct UpperTable {
  unsigned char map[256];
  UpperTable() {
    for (int i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
  }
};
const UpperTable kUpper;

unsigned char Upper(unsigned char c) { return kUpper.map[c]; }

bool LessNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ua = kUpper.map[static_cast<unsigned char>(a[i])];
    unsigned char ub = kUpper.map[static_cast<unsigned char>(b[i])];
    if (ua != ub) return ua < ub;
  }
  return a.size() < b.size();
}

// Lines of a caption: broken at CR (CR LF and LF count once), wrapped at
// blanks within the width when wrap is on.
std::vector<std::string> CaptionLines(const std::string& text, int width, bool wrap) {
  std::vector<std::string> raw;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      raw.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  raw.push_back(cur);
  if (!wrap || width <= 0) return raw;
  std::vector<std::string> out;
  for (const std::string& line : raw) {
    std::string rest = line;
    while (static_cast<int>(rest.size()) > width) {
      int cut = -1;
      for (int i = width; i > 0; --i) {
        if (rest[i] == ' ') {
          cut = i;
          break;
        }
      }
      if (cut <= 0) {
        out.push_back(rest.substr(0, width));
        rest = rest.substr(width);
      } else {
        out.push_back(rest.substr(0, cut));
        rest = rest.substr(cut + 1);
      }
    }
    out.push_back(rest);
  }
  return out;
}

}  // namespace

std::string StripAccess(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

char AccessKey(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (caption[i + 1] == '&') {
        ++i;
        continue;
      }
      return static_cast<char>(Upper(static_cast<unsigned char>(caption[i + 1])));
    }
  }
  return 0;
}

void Painter::Caption(int x, int y, const std::string& caption, int fg, int bg, int access_fg,
                      int max_width) {
  int col = 0;
  bool next_is_access = false;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (max_width >= 0 && col >= max_width) break;
    char c = caption[i];
    if (c == '&' && !next_is_access) {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        Put(x + col++, y, '&', fg, bg);
        ++i;
        continue;
      }
      next_is_access = true;
      continue;
    }
    Put(x + col++, y, static_cast<unsigned char>(c), next_is_access ? access_fg : fg, bg);
    next_is_access = false;
  }
}

Control::Control(Form* form, Kind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {
  switch (kind_) {
    case Kind::CommandButton:
      width_ = 10;
      break;
    case Kind::TextBox:
      width_ = 20;
      break;
    case Kind::ListBox:
    case Kind::FileListBox:
    case Kind::DirListBox:
      width_ = 20;
      height_ = 5;
      break;
    case Kind::Frame:
      width_ = 20;
      height_ = 5;
      break;
    case Kind::Timer:
      visible_ = false;
      enabled_ = true;
      break;
    default:
      break;
  }
  if (kind_ == Kind::FileListBox || kind_ == Kind::DirListBox) {
    path_ = platform::CurrentDirectory();
    ReloadDirectoryItems();
  }
  if (kind_ == Kind::DriveListBox) {
    drive_ = "/";
    items_ = {"/"};
    item_data_ = {0};
    list_index_ = 0;
  }
}

void Control::Invalidate() { Runtime::Get().Invalidate(); }

void Control::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  if (width >= 0) width_ = width;
  if (height >= 0) height_ = height;
  Invalidate();
}

int Control::ScreenLeft() const {
  if (container_) return container_->ScreenLeft() + 1 + left_;
  return form_->ClientLeft() + left_;
}

int Control::ScreenTop() const {
  if (container_) return container_->ScreenTop() + 1 + top_;
  return form_->ClientTop() + top_;
}

void Control::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate();
}

std::string Control::Text() const {
  switch (kind_) {
    case Kind::TextBox:
      return text_;
    case Kind::ComboBox:
      if (combo_style_ == 2) return list_index_ >= 0 ? items_[list_index_] : std::string();
      return text_;
    case Kind::ListBox:
    case Kind::FileListBox:
    case Kind::DirListBox:
    case Kind::DriveListBox:
      return list_index_ >= 0 && list_index_ < ListCount() ? items_[list_index_] : std::string();
    default:
      return caption_;
  }
}

void Control::SetText(const std::string& text) {
  switch (kind_) {
    case Kind::TextBox: {
      std::string t = text.size() > kTextLimit ? text.substr(0, kTextLimit) : text;
      bool changed = t != text_;
      text_ = t;
      sel_start_ = 0;
      sel_length_ = 0;
      caret_ = 0;
      scroll_x_ = scroll_y_ = 0;
      Invalidate();
      if (changed) FireChange();
      return;
    }
    case Kind::ComboBox:
      if (combo_style_ == 2) {
        for (int i = 0; i < ListCount(); ++i)
          if (items_[i] == text) {
            SetListIndex(i);
            return;
          }
        return;
      } else {
        bool changed = text != text_;
        text_ = text;
        sel_start_ = static_cast<int>(text_.size());
        sel_length_ = 0;
        caret_ = sel_start_;
        Invalidate();
        if (changed) FireChange();
        return;
      }
    case Kind::ListBox:
    case Kind::FileListBox:
    case Kind::DirListBox:
    case Kind::DriveListBox:
      for (int i = 0; i < ListCount(); ++i)
        if (items_[i] == text) {
          SetListIndex(i);
          return;
        }
      return;
    default:
      SetCaption(text);
  }
}

void Control::FireChange() {
  if (OnChange) OnChange();
}

void Control::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  // The focus moves on, quietly when the window is not the active one, so
  // that the window has a focused control again when it comes back.
  if (!v && form_->ActiveControl() == this) form_->FocusNext(false, HasFocus());
  if (!v && form_->ActiveControl() == this) form_->SetActiveControl(nullptr, false);
  if (kind_ == Kind::Timer) Runtime::Get().TimerChanged(this);
  Invalidate();
}

void Control::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  if (kind_ == Kind::Timer) {
    Runtime::Get().TimerChanged(this);
    return;
  }
  if (!v && form_->ActiveControl() == this) form_->FocusNext(false);
  if (!v && form_->ActiveControl() == this) form_->SetActiveControl(nullptr, false);
  Invalidate();
}

void Control::SetTabIndex(int index) {
  std::vector<Control*> order;
  for (const auto& c : form_->Controls())
    if (c.get() != this) order.push_back(c.get());
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->tab_index_ < b->tab_index_; });
  if (index < 0) index = 0;
  if (index > static_cast<int>(order.size())) index = static_cast<int>(order.size());
  order.insert(order.begin() + index, this);
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->tab_index_ = static_cast<int>(i);
}

bool Control::HasFocus() const { return form_->ActiveControl() == this && form_->IsActive(); }

void Control::SetFocus() {
  if (!CanFocus()) return;
  form_->SetActiveControl(this);
}

void Control::Refresh() {
  Invalidate();
  Runtime::Get().Redraw();
}

bool Control::EffectivelyVisible() const {
  if (!visible_) return false;
  return container_ ? container_->EffectivelyVisible() : true;
}

bool Control::EffectivelyEnabled() const {
  if (!enabled_) return false;
  return container_ ? container_->EffectivelyEnabled() : true;
}

bool Control::CanFocus() const { return TakesFocus(kind_) && EffectivelyVisible() && EffectivelyEnabled(); }

bool Control::IsTimerActive() const {
  return kind_ == Kind::Timer && enabled_ && interval_ > 0 && form_->Loaded();
}

void Control::SetValue(int v) {
  if (kind_ == Kind::OptionButton) v = v ? 1 : 0;
  if (kind_ == Kind::CheckBox && (v < 0 || v > 2)) v = 0;
  if (value_ == v) return;
  value_ = v;
  if (kind_ == Kind::OptionButton && v == 1) {
    for (const auto& c : form_->Controls()) {
      if (c.get() != this && c->kind_ == Kind::OptionButton && c->container_ == container_ &&
          c->value_ != 0) {
        c->value_ = 0;
      }
    }
  }
  Invalidate();
  if (kind_ == Kind::CheckBox || (kind_ == Kind::OptionButton && v == 1)) {
    if (OnClick) OnClick();
  }
}

void Control::SetDefault(bool v) {
  if (v)
    for (const auto& c : form_->Controls()) c->default_ = false;
  default_ = v;
}

void Control::SetCancel(bool v) {
  if (v)
    for (const auto& c : form_->Controls()) c->cancel_ = false;
  cancel_ = v;
}

// ---- text box ----

void Control::ClampSelection() {
  int n = static_cast<int>(text_.size());
  if (sel_start_ < 0) sel_start_ = 0;
  if (sel_start_ > n) sel_start_ = n;
  if (sel_length_ < 0) sel_length_ = 0;
  if (sel_start_ + sel_length_ > n) sel_length_ = n - sel_start_;
}

void Control::SetSelStart(int v) {
  sel_start_ = v;
  sel_length_ = 0;
  ClampSelection();
  caret_ = sel_start_;
  ScrollToCaret();
  Invalidate();
}

void Control::SetSelLength(int v) {
  sel_length_ = v;
  ClampSelection();
  caret_ = sel_start_ + sel_length_;
  ScrollToCaret();
  Invalidate();
}

std::string Control::SelText() const {
  if (sel_start_ >= static_cast<int>(text_.size())) return "";
  return text_.substr(sel_start_, sel_length_);
}

void Control::SetSelText(const std::string& text) {
  ClampSelection();
  std::string t = text;
  int room = kTextLimit - (static_cast<int>(text_.size()) - sel_length_);
  if (room < 0) room = 0;
  if (static_cast<int>(t.size()) > room) t = t.substr(0, room);
  text_.replace(sel_start_, sel_length_, t);
  sel_start_ += static_cast<int>(t.size());
  sel_length_ = 0;
  caret_ = sel_start_;
  ScrollToCaret();
  Invalidate();
  FireChange();
}

void Control::InsertText(const std::string& text) {
  if (locked_) return;
  int limit = max_length_ > 0 ? std::min(max_length_, kTextLimit) : kTextLimit;
  int room = limit - (static_cast<int>(text_.size()) - sel_length_);
  if (room <= 0) {
    Runtime::Get().Beep();
    return;
  }
  SetSelText(static_cast<int>(text.size()) > room ? text.substr(0, room) : text);
}

std::vector<std::string> Control::TextLines() const {
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    char c = text_[i];
    if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') {
      lines.push_back(cur);
      cur.clear();
      ++i;
    } else if (c == '\n' || c == '\r') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  lines.push_back(cur);
  return lines;
}

void Control::CaretLineCol(int& line, int& col) const { CaretLineColAt(CaretOffset(), line, col); }

int Control::CaretOffset() const { return std::clamp(caret_, 0, static_cast<int>(text_.size())); }

void Control::CaretLineColAt(int caret, int& line, int& col) const {
  line = 0;
  col = 0;
  int n = static_cast<int>(text_.size());
  for (int i = 0; i < caret && i < n; ++i) {
    char c = text_[i];
    if (c == '\r' && i + 1 < n && text_[i + 1] == '\n') {
      if (i + 1 < caret) {
        ++line;
        col = 0;
        ++i;
      } else {
        ++col;
      }
    } else if (c == '\n' || c == '\r') {
      ++line;
      col = 0;
    } else {
      ++col;
    }
  }
}

int Control::OffsetOfLineCol(int line, int col) const {
  int l = 0, c = 0;
  int n = static_cast<int>(text_.size());
  for (int i = 0; i < n; ++i) {
    if (l == line && c == col) return i;
    char ch = text_[i];
    bool brk = false;
    if (ch == '\r' && i + 1 < n && text_[i + 1] == '\n') {
      brk = true;
    } else if (ch == '\n' || ch == '\r') {
      brk = true;
    }
    if (brk) {
      if (l == line) return i;
      ++l;
      c = 0;
      if (ch == '\r' && i + 1 < n && text_[i + 1] == '\n') ++i;
    } else {
      ++c;
    }
  }
  return n;
}

void Control::ScrollToCaret() {
  if (kind_ != Kind::TextBox && kind_ != Kind::ComboBox) return;
  int w = kind_ == Kind::ComboBox ? width_ - 1 : width_;
  if (w <= 0) return;
  int line, col;
  CaretLineCol(line, col);
  if (col < scroll_x_) scroll_x_ = col;
  if (col >= scroll_x_ + w) scroll_x_ = col - w + 1;
  // A one-line text that fits again (with the cell after it) hides nothing
  // on the left.
  if (!multiline_) {
    const int length = static_cast<int>(text_.size());
    scroll_x_ = std::max(0, std::min(scroll_x_, length - w + 1));
  }
  if (multiline_) {
    int h = std::max(1, height_);
    if (line < scroll_y_) scroll_y_ = line;
    if (line >= scroll_y_ + h) scroll_y_ = line - h + 1;
  }
}

bool Control::CaretPosition(int& x, int& y) const {
  if (kind_ == Kind::ListBox || kind_ == Kind::FileListBox || kind_ == Kind::DirListBox) {
    // The cursor marks the focused list: on the chosen item, or on the
    // first one shown while none is chosen.
    int row =
        list_index_ >= top_index_ && list_index_ < top_index_ + VisibleItems() ? list_index_ - top_index_ : 0;
    x = ScreenLeft();
    y = ScreenTop() + row;
    return true;
  }
  if (kind_ == Kind::TextBox || (kind_ == Kind::ComboBox && combo_style_ != 2)) {
    int line, col;
    CaretLineCol(line, col);
    x = ScreenLeft() + col - scroll_x_;
    y = ScreenTop() + (multiline_ ? line - scroll_y_ : 0);
    return true;
  }
  return false;
}

// ---- lists ----

int Control::AddItem(const std::string& item, int index) {
  int pos;
  if (sorted_) {
    auto it = std::upper_bound(items_.begin(), items_.end(), item, LessNoCase);
    pos = static_cast<int>(it - items_.begin());
  } else if (index < 0 || index > ListCount()) {
    pos = ListCount();
  } else {
    pos = index;
  }
  items_.insert(items_.begin() + pos, item);
  item_data_.insert(item_data_.begin() + pos, 0);
  if (list_index_ >= pos) ++list_index_;
  new_index_ = pos;
  Invalidate();
  return pos;
}

void Control::SetItems(std::vector<std::string> items, std::vector<long> item_data) {
  item_data.resize(items.size(), 0);
  if (sorted_) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return LessNoCase(items[a], items[b]); });
    items_.clear();
    item_data_.clear();
    items_.reserve(items.size());
    item_data_.reserve(items.size());
    for (std::size_t i : order) {
      items_.push_back(std::move(items[i]));
      item_data_.push_back(item_data[i]);
    }
  } else {
    items_ = std::move(items);
    item_data_ = std::move(item_data);
  }
  list_index_ = -1;
  top_index_ = 0;
  new_index_ = -1;
  Invalidate();
}

void Control::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) throw FormsError("Invalid list index.");
  items_.erase(items_.begin() + index);
  item_data_.erase(item_data_.begin() + index);
  if (list_index_ == index)
    list_index_ = -1;
  else if (list_index_ > index)
    --list_index_;
  if (top_index_ >= ListCount()) top_index_ = std::max(0, ListCount() - 1);
  Invalidate();
}

void Control::Clear() {
  if (kind_ == Kind::TextBox) {
    SetText("");
    return;
  }
  items_.clear();
  item_data_.clear();
  list_index_ = -1;
  top_index_ = 0;
  if (kind_ == Kind::ComboBox) text_.clear();
  Invalidate();
}

const std::string& Control::List(int index) const {
  static const std::string empty;
  if (index < 0 || index >= ListCount()) return empty;
  return items_[index];
}

void Control::SetList(int index, const std::string& item) {
  if (index < 0 || index >= ListCount()) throw FormsError("Invalid list index.");
  items_[index] = item;
  Invalidate();
}

long Control::ItemData(int index) const {
  if (index < 0 || index >= ListCount()) return 0;
  return item_data_[index];
}

void Control::SetItemData(int index, long data) {
  if (index < 0 || index >= ListCount()) throw FormsError("Invalid list index.");
  item_data_[index] = data;
}

int Control::VisibleItems() const { return std::max(1, height_); }

void Control::EnsureListVisible() {
  int rows = VisibleItems();
  if (list_index_ < 0) return;
  if (list_index_ < top_index_) top_index_ = list_index_;
  if (list_index_ >= top_index_ + rows) top_index_ = list_index_ - rows + 1;
  if (top_index_ < 0) top_index_ = 0;
}

void Control::SetTopIndex(int index) {
  top_index_ = std::clamp(index, 0, std::max(0, ListCount() - 1));
  Invalidate();
}

void Control::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) {
    if (index >= ListCount() && ListCount() == 0 && index == 0)
      index = -1;
    else
      throw FormsError("Invalid list index.");
  }
  MoveListSelection(index, true);
}

void Control::MoveListSelection(int index, bool fire_click) {
  bool changed = index != list_index_;
  list_index_ = index;
  EnsureListVisible();
  Invalidate();
  if (kind_ == Kind::ComboBox && index >= 0) {
    if (combo_style_ != 2) {
      text_ = items_[index];
      sel_start_ = 0;
      sel_length_ = static_cast<int>(text_.size());
      caret_ = sel_length_;
    }
  }
  if (!changed) return;
  if (kind_ == Kind::ComboBox && combo_style_ != 2 && OnChange) OnChange();
  if (fire_click && OnClick) OnClick();
}

void Control::FirstLetterJump(std::uint8_t ch) {
  int n = ListCount();
  if (n == 0) return;
  unsigned char want = Upper(ch);
  for (int step = 1; step <= n; ++step) {
    int i = (std::max(list_index_, -1) + step) % n;
    if (i < 0) i += n;
    const std::string& item = items_[i];
    // Directory items show as "[name]": jump by the name.
    std::size_t first = 0;
    if (kind_ == Kind::DirListBox && !item.empty() && item[0] == '[') first = 1;
    if (item.size() > first && Upper(static_cast<unsigned char>(item[first])) == want) {
      MoveListSelection(i, true);
      return;
    }
  }
}

// ---- file, directory and drive lists ----

void Control::ReloadDirectoryItems() {
  std::vector<std::string> names;
  if (kind_ == Kind::FileListBox) {
    std::vector<std::string> patterns;
    std::string p;
    for (char c : pattern_ + ";") {
      if (c == ';') {
        if (!p.empty()) patterns.push_back(p);
        p.clear();
      } else if (c != ' ') {
        p += c;
      }
    }
    if (patterns.empty()) patterns.push_back("*.*");
    for (const auto& pat : patterns)
      for (auto& n : platform::ListDirectory(path_, pat, false, true)) names.push_back(n);
    std::sort(names.begin(), names.end(), LessNoCase);
    names.erase(std::unique(names.begin(), names.end()), names.end());
  } else if (kind_ == Kind::DirListBox) {
    if (path_ != "/") names.push_back("[..]");
    for (auto& n : platform::ListDirectory(path_, "*", true, false)) {
      if (n == "." || n == "..") continue;
      names.push_back("[" + n + "]");
    }
  }
  items_ = std::move(names);
  item_data_.assign(items_.size(), 0);
  list_index_ = -1;
  top_index_ = 0;
  Invalidate();
}

void Control::RefreshList() { ReloadDirectoryItems(); }

void Control::SetPath(const std::string& path) {
  std::string p = path;
  if (kind_ == Kind::FileListBox || kind_ == Kind::DirListBox) {
    std::string err;
    std::string base = p;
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
    if (changed) {
      if (kind_ == Kind::FileListBox && OnPathChange) OnPathChange();
      if (kind_ == Kind::DirListBox && OnChange) OnChange();
    }
  } else {
    path_ = p;
  }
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
    return;
  }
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

// ---- picture box ----

void Control::Cls() {
  picture_.assign(static_cast<std::size_t>(std::max(0, width_ * height_)),
                  Cell{' ', static_cast<std::uint8_t>(fore_), static_cast<std::uint8_t>(back_)});
  Invalidate();
}

void Control::PrintAt(int x, int y, const std::string& text, int fore, int back) {
  if (picture_.size() != static_cast<std::size_t>(std::max(0, width_ * height_))) Cls();
  for (std::size_t i = 0; i < text.size(); ++i) {
    int cx = x + static_cast<int>(i);
    if (cx < 0 || cx >= width_ || y < 0 || y >= height_) continue;
    Cell& c = picture_[static_cast<std::size_t>(y * width_ + cx)];
    c.ch = static_cast<std::uint8_t>(text[i]);
    c.fg = static_cast<std::uint8_t>((fore < 0 ? fore_ : fore) & 15);
    c.bg = static_cast<std::uint8_t>((back < 0 ? back_ : back) & 15);
  }
  Invalidate();
}

Cell Control::CellAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ ||
      picture_.size() != static_cast<std::size_t>(width_ * height_))
    return Cell{' ', static_cast<std::uint8_t>(fore_), static_cast<std::uint8_t>(back_)};
  return picture_[static_cast<std::size_t>(y * width_ + x)];
}

// ---- timer ----

void Control::SetInterval(int ms) {
  interval_ = ms < 0 ? 0 : ms;
  Runtime::Get().TimerChanged(this);
}

// ---- drawing ----

void Control::Draw(Painter& p) const {
  if (!EffectivelyVisible() || kind_ == Kind::Timer) return;
  Runtime& rt = Runtime::Get();
  int x = ScreenLeft(), y = ScreenTop();
  bool on = EffectivelyEnabled();
  int access = rt.Setting(kAccessKeyColor);
  int disabled = rt.Setting(kDisabledFore);
  int fg = on ? fore_ : disabled;
  bool focus = HasFocus();
  switch (kind_) {
    case Kind::Label: {
      p.Fill(x, y, width_, height_, ' ', fg, back_);
      auto lines = CaptionLines(StripAccess(caption_), width_, word_wrap_ && height_ > 1);
      for (int r = 0; r < height_ && r < static_cast<int>(lines.size()); ++r) {
        const std::string& line = lines[r];
        int len = static_cast<int>(line.size());
        int off = 0;
        if (alignment_ == kAlignCenter)
          off = (width_ - len) / 2;
        else if (alignment_ == kAlignRight)
          off = width_ - len;
        if (off < 0) off = 0;
        p.Text(x + off, y + r, line, fg, back_, width_ - off);
      }
      break;
    }
    case Kind::CommandButton: {
      int bfg = on ? rt.Setting(kButtonFore) : disabled;
      int h = std::max(1, height_);
      p.Fill(x, y, width_, h, ' ', bfg, back_);
      std::string cap = StripAccess(caption_);
      int len = static_cast<int>(cap.size());
      int off = std::max(1, (width_ - len) / 2);
      int row = y + (h - 1) / 2;
      p.Put(x, row, focus ? 16 : '[', focus ? access : bfg, back_);
      p.Put(x + width_ - 1, row, focus ? 17 : ']', focus ? access : bfg, back_);
      p.Caption(x + off, row, caption_, bfg, back_, on ? access : disabled, width_ - off - 1);
      if (rt.Setting(kThreeD) == -1) {
        // A half-block edge on the right gives the button depth.
        for (int r = 0; r < h; ++r) p.Put(x + width_, y + r, 220, 0, form_->BackColor());
      }
      break;
    }
    case Kind::TextBox: {
      int h = multiline_ ? std::max(1, height_) : 1;
      p.Fill(x, y, width_, h, ' ', fg, back_);
      if (!multiline_) {
        // The field's free cells show as faint dots, so that an empty box
        // can be seen on a window of its own colour.
        int dots = back_ == 8 ? 7 : 8;
        if (!locked_) p.Fill(x, y, width_, 1, 250, dots, back_);
        int ss = sel_start_, se = sel_start_ + sel_length_;
        for (int c = 0; c < width_; ++c) {
          int i = scroll_x_ + c;
          if (i >= static_cast<int>(text_.size())) break;
          unsigned char ch = password_char_ ? static_cast<unsigned char>(password_char_)
                                            : static_cast<unsigned char>(text_[i]);
          bool sel = focus && i >= ss && i < se;
          p.Put(x + c, y, ch, sel ? back_ : fg, sel ? fg : back_);
        }
      } else {
        auto lines = TextLines();
        // Offsets of each line start, for selection.
        int offset = 0;
        std::vector<int> starts;
        for (std::size_t i = 0, li = 0; li < lines.size(); ++li) {
          starts.push_back(offset);
          offset += static_cast<int>(lines[li].size());
          i = offset;
          if (i < text_.size()) {
            if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n')
              offset += 2;
            else
              offset += 1;
          }
        }
        int ss = sel_start_, se = sel_start_ + sel_length_;
        for (int r = 0; r < h; ++r) {
          int li = scroll_y_ + r;
          if (li >= static_cast<int>(lines.size())) break;
          const std::string& line = lines[li];
          for (int c = 0; c < width_; ++c) {
            int ci = scroll_x_ + c;
            if (ci >= static_cast<int>(line.size())) break;
            int abs = starts[li] + ci;
            bool sel = focus && abs >= ss && abs < se;
            p.Put(x + c, y + r, static_cast<unsigned char>(line[ci]), sel ? back_ : fg, sel ? fg : back_);
          }
        }
      }
      break;
    }
    case Kind::CheckBox:
    case Kind::OptionButton: {
      p.Fill(x, y, width_, 1, ' ', fg, back_);
      std::string box;
      if (kind_ == Kind::CheckBox)
        box = value_ == 1 ? "[X] " : value_ == 2 ? "[-] " : "[ ] ";
      else
        box = value_ ? std::string("(\x07) ") : std::string("( ) ");
      p.Text(x, y, box, focus ? access : fg, back_);
      p.Caption(x + 4, y, caption_, fg, back_, on ? access : disabled, width_ - 4);
      break;
    }
    case Kind::Frame: {
      p.Box(x, y, width_, height_, fg, back_, true);
      if (!caption_.empty()) {
        std::string cap = " " + caption_ + " ";
        p.Caption(x + 1, y, cap, fg, back_, on ? access : disabled, width_ - 2);
      }
      break;
    }
    case Kind::ListBox:
    case Kind::FileListBox:
    case Kind::DirListBox:
    case Kind::DriveListBox: {
      int rows = std::max(1, height_);
      int n = ListCount();
      bool bar = n > rows && width_ > 2;
      int w = bar ? width_ - 1 : width_;
      p.Fill(x, y, width_, rows, ' ', fg, back_);
      for (int r = 0; r < rows; ++r) {
        int i = top_index_ + r;
        if (i >= n) break;
        bool sel = i == list_index_;
        int ifg = sel ? back_ : fg, ibg = sel ? fg : back_;
        if (sel) p.Fill(x, y + r, w, 1, ' ', ifg, ibg);
        p.Text(x, y + r, items_[i], ifg, ibg, w);
      }
      if (bar) {
        int sb = rt.Setting(kScrollBarBack), sf = rt.Setting(kScrollBarFore);
        p.Put(x + width_ - 1, y, 24, sf, sb);
        p.Put(x + width_ - 1, y + rows - 1, 25, sf, sb);
        for (int r = 1; r < rows - 1; ++r) p.Put(x + width_ - 1, y + r, 176, sf, sb);
        if (rows > 2) {
          int track = rows - 2;
          int pos = n > 1 ? static_cast<int>(static_cast<long long>(
                                                 std::max(0, list_index_ < 0 ? top_index_ : list_index_)) *
                                             (track - 1) / (n - 1))
                          : 0;
          p.Put(x + width_ - 1, y + 1 + pos, 219, sf, sb);
        }
      }
      break;
    }
    case Kind::ComboBox: {
      int w = std::max(1, width_ - 1);
      p.Fill(x, y, w, 1, ' ', fg, back_);
      std::string shown = Text();
      if (combo_style_ == 2) {
        bool hl = focus;
        p.Text(x, y, shown, hl ? back_ : fg, hl ? fg : back_, w);
      } else {
        int ss = sel_start_, se = sel_start_ + sel_length_;
        for (int c = 0; c < w; ++c) {
          int i = scroll_x_ + c;
          if (i >= static_cast<int>(shown.size())) break;
          bool sel = focus && i >= ss && i < se;
          p.Put(x + c, y, static_cast<unsigned char>(shown[i]), sel ? back_ : fg, sel ? fg : back_);
        }
      }
      p.Put(x + width_ - 1, y, 25, rt.Setting(kScrollBarFore), rt.Setting(kScrollBarBack));
      break;
    }
    case Kind::PictureBox: {
      bool have = picture_.size() == static_cast<std::size_t>(std::max(0, width_ * height_));
      for (int r = 0; r < height_; ++r)
        for (int c = 0; c < width_; ++c) {
          if (have) {
            const Cell& cell = picture_[static_cast<std::size_t>(r * width_ + c)];
            p.Put(x + c, y + r, cell.ch, cell.fg, cell.bg);
          } else {
            p.Put(x + c, y + r, ' ', fore_, back_);
          }
        }
      break;
    }
    case Kind::Timer:
      break;
  }
}

bool Control::DropDownRect(int& x, int& y, int& w, int& h) const {
  if (kind_ != Kind::ComboBox || !dropped_) return false;
  x = ScreenLeft();
  y = ScreenTop() + 1;
  w = width_;
  h = std::min(8, std::max(1, ListCount()));
  return true;
}

void Control::DrawDropDown(Painter& p) const {
  int x, y, w, h;
  if (!DropDownRect(x, y, w, h)) return;
  Runtime& rt = Runtime::Get();
  int mf = rt.Setting(kMenuFore), mb = rt.Setting(kMenuBack);
  int top = std::clamp(list_index_ - h + 1, 0, std::max(0, ListCount() - h));
  if (list_index_ >= 0 && list_index_ < top_index_) top = list_index_;
  p.Fill(x, y, w, h, ' ', mf, mb);
  for (int r = 0; r < h && top + r < ListCount(); ++r) {
    bool sel = top + r == list_index_;
    int f = sel ? rt.Setting(kMenuSelectedFore) : mf, b = sel ? rt.Setting(kMenuSelectedBack) : mb;
    p.Fill(x, y + r, w, 1, ' ', f, b);
    p.Text(x, y + r, items_[top + r], f, b, w);
  }
}

void Control::DropDownClick(int row) {
  int x, y, w, h;
  if (!DropDownRect(x, y, w, h)) return;
  int top = std::clamp(list_index_ - h + 1, 0, std::max(0, ListCount() - h));
  int i = top + row;
  dropped_ = false;
  Invalidate();
  if (i >= 0 && i < ListCount()) MoveListSelection(i, true);
}

void Control::CloseDropDown() {
  if (!dropped_) return;
  dropped_ = false;
  Invalidate();
}

// ---- keys ----

bool Control::HandleKey(int key, int shift, int ch) {
  struct Editing {
    bool& flag;
    bool old;
    explicit Editing(bool& f) : flag(f), old(f) { flag = true; }
    ~Editing() { flag = old; }
  } editing(user_editing_);
  Runtime& rt = Runtime::Get();
  bool shifted = (shift & kShift) != 0;
  switch (kind_) {
    case Kind::CommandButton:
      if (ch == ' ') {
        if (OnClick) OnClick();
        return true;
      }
      if (ch == 0 && (key == kKeyDown || key == kKeyRight)) {
        form_->FocusNext(false);
        return true;
      }
      if (ch == 0 && (key == kKeyUp || key == kKeyLeft)) {
        form_->FocusNext(true);
        return true;
      }
      return false;
    case Kind::CheckBox:
      if (ch == ' ') {
        SetValue(value_ == 1 ? 0 : 1);
        return true;
      }
      return false;
    case Kind::OptionButton: {
      if (ch == ' ') {
        SetValue(1);
        return true;
      }
      if (ch == 0 && (key == kKeyDown || key == kKeyRight || key == kKeyUp || key == kKeyLeft)) {
        std::vector<Control*> group;
        for (Control* c : form_->TabOrder())
          if (c->kind_ == Kind::OptionButton && c->container_ == container_ && c->CanFocus())
            group.push_back(c);
        auto it = std::find(group.begin(), group.end(), this);
        if (it == group.end() || group.empty()) return false;
        int i = static_cast<int>(it - group.begin());
        int n = static_cast<int>(group.size());
        i = (key == kKeyDown || key == kKeyRight) ? (i + 1) % n : (i + n - 1) % n;
        group[i]->SetFocus();
        group[i]->SetValue(1);
        return true;
      }
      return false;
    }
    case Kind::TextBox:
    case Kind::ComboBox: {
      if (kind_ == Kind::ComboBox) {
        bool drop_key = (key == kKeyDown && (shift & kAlt)) || key == kKeyF4;
        if (drop_key) {
          dropped_ = !dropped_;
          if (dropped_ && OnDropDown) OnDropDown();
          Invalidate();
          return true;
        }
        if (ch == 0 && (key == kKeyDown || key == kKeyUp)) {
          int n = ListCount();
          if (n == 0) return true;
          int i = list_index_ < 0 ? 0 : list_index_ + (key == kKeyDown ? 1 : -1);
          i = std::clamp(i, 0, n - 1);
          MoveListSelection(i, true);
          return true;
        }
        if (ch == 13 && dropped_) {
          dropped_ = false;
          Invalidate();
          return true;
        }
        if (combo_style_ == 2) {
          if (ch > 32) FirstLetterJump(static_cast<std::uint8_t>(ch));
          return ch != 0;
        }
      }
      int n = static_cast<int>(text_.size());
      auto move_caret = [&](int pos) {
        pos = std::clamp(pos, 0, n);
        if (shifted) {
          int anchor = CaretOffset() == sel_start_ ? sel_start_ + sel_length_ : sel_start_;
          sel_start_ = std::min(anchor, pos);
          sel_length_ = std::abs(pos - anchor);
          caret_ = pos;
        } else {
          sel_start_ = pos;
          sel_length_ = 0;
          caret_ = pos;
        }
        ScrollToCaret();
        Invalidate();
      };
      int caret = CaretOffset();
      if (ch == 0) {
        switch (key) {
          case kKeyLeft:
            move_caret(caret - 1);
            return true;
          case kKeyRight:
            move_caret(caret + 1);
            return true;
          case kKeyHome:
            if (multiline_) {
              int line, col;
              CaretLineColAt(caret, line, col);
              move_caret(OffsetOfLineCol(line, 0));
            } else {
              move_caret(0);
            }
            return true;
          case kKeyEnd:
            if (multiline_) {
              int line, col;
              CaretLineColAt(caret, line, col);
              move_caret(OffsetOfLineCol(line, 1 << 30));
            } else {
              move_caret(n);
            }
            return true;
          case kKeyUp:
          case kKeyDown:
          case kKeyPageUp:
          case kKeyPageDown: {
            if (!multiline_) return false;
            int line, col;
            CaretLineColAt(caret, line, col);
            int step = (key == kKeyUp || key == kKeyDown) ? 1 : std::max(1, height_ - 1);
            int target = (key == kKeyUp || key == kKeyPageUp) ? line - step : line + step;
            int lines = static_cast<int>(TextLines().size());
            target = std::clamp(target, 0, lines - 1);
            move_caret(OffsetOfLineCol(target, col));
            return true;
          }
          case kKeyDelete:
            if (locked_) return true;
            if (shifted) {  // Shift+Del cuts
              rt.SetClipboardText(SelText());
              if (sel_length_ > 0) SetSelText("");
              return true;
            }
            if (sel_length_ == 0) {
              if (sel_start_ >= n) return true;
              int len =
                  (text_[sel_start_] == '\r' && sel_start_ + 1 < n && text_[sel_start_ + 1] == '\n') ? 2 : 1;
              sel_length_ = len;
            }
            SetSelText("");
            return true;
          case kKeyInsert:
            if (shift & kCtrl) {
              rt.SetClipboardText(SelText());
              return true;
            }
            if (shifted) {
              InsertText(rt.ClipboardText());
              return true;
            }
            return false;
          default:
            return false;
        }
      }
      if (ch == 8) {
        if (locked_) return true;
        if (sel_length_ == 0) {
          if (sel_start_ == 0) return true;
          int len =
              (sel_start_ >= 2 && text_[sel_start_ - 1] == '\n' && text_[sel_start_ - 2] == '\r') ? 2 : 1;
          sel_start_ -= len;
          sel_length_ = len;
        }
        SetSelText("");
        return true;
      }
      if (ch == 3) {  // Ctrl+C
        rt.SetClipboardText(SelText());
        return true;
      }
      if (ch == 24) {  // Ctrl+X
        if (locked_) return true;
        rt.SetClipboardText(SelText());
        if (sel_length_ > 0) SetSelText("");
        return true;
      }
      if (ch == 22) {  // Ctrl+V
        std::string clip = rt.ClipboardText();
        if (!multiline_) {
          std::string one;
          for (char c : clip)
            if (c != '\r' && c != '\n') one += c;
          clip = one;
        }
        InsertText(clip);
        return true;
      }
      if (ch == 13 && multiline_) {
        InsertText("\r\n");
        return true;
      }
      if (ch == 9 && multiline_) return false;
      if (ch >= 32 && ch != 127) {
        InsertText(std::string(1, static_cast<char>(ch)));
        return true;
      }
      return false;
    }
    case Kind::ListBox:
    case Kind::FileListBox:
    case Kind::DirListBox:
    case Kind::DriveListBox: {
      int n = ListCount();
      if (ch == 0) {
        int rows = VisibleItems();
        int i = list_index_;
        switch (key) {
          case kKeyUp:
            i = i < 0 ? 0 : i - 1;
            break;
          case kKeyDown:
            i = i + 1;
            break;
          case kKeyPageUp:
            i = i < 0 ? 0 : i - rows;
            break;
          case kKeyPageDown:
            i = i < 0 ? rows - 1 : i + rows;
            break;
          case kKeyHome:
            i = 0;
            break;
          case kKeyEnd:
            i = n - 1;
            break;
          default:
            return false;
        }
        if (n == 0) return true;
        i = std::clamp(i, 0, n - 1);
        MoveListSelection(i, true);
        return true;
      }
      if (ch == 13 && kind_ == Kind::DirListBox && list_index_ >= 0) {
        std::string item = items_[list_index_];
        std::string name = item.size() > 2 ? item.substr(1, item.size() - 2) : item;
        SetPath(name);
        return true;
      }
      if (ch > 32 && ch != 127) {
        FirstLetterJump(static_cast<std::uint8_t>(ch));
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// ---- mouse ----

void Control::HandleMouseDown(int x, int y, bool double_click) {
  switch (kind_) {
    case Kind::CommandButton:
      pressed_ = true;
      break;
    case Kind::TextBox: {
      int line = multiline_ ? scroll_y_ + y : 0;
      int col = scroll_x_ + x;
      int pos = multiline_ ? OffsetOfLineCol(line, col) : std::clamp(col, 0, static_cast<int>(text_.size()));
      sel_start_ = pos;
      sel_length_ = 0;
      caret_ = pos;
      Invalidate();
      break;
    }
    case Kind::ComboBox:
      if (x >= width_ - 1 || combo_style_ == 2) {
        dropped_ = !dropped_;
        if (dropped_ && OnDropDown) OnDropDown();
        Invalidate();
      }
      break;
    case Kind::ListBox:
    case Kind::FileListBox:
    case Kind::DirListBox:
    case Kind::DriveListBox: {
      int rows = VisibleItems();
      int n = ListCount();
      if (n > rows && x == width_ - 1) {
        if (y == 0)
          top_index_ = std::max(0, top_index_ - 1);
        else if (y == rows - 1)
          top_index_ = std::min(n - rows, top_index_ + 1);
        else
          top_index_ =
              (y < rows / 2) ? std::max(0, top_index_ - rows) : std::min(n - rows, top_index_ + rows);
        Invalidate();
        return;
      }
      int i = top_index_ + y;
      if (i >= 0 && i < n) {
        MoveListSelection(i, true);
        if (double_click) {
          if (kind_ == Kind::DirListBox) {
            std::string item = items_[i];
            SetPath(item.size() > 2 ? item.substr(1, item.size() - 2) : item);
          }
          if (OnDblClick) OnDblClick();
        }
      }
      break;
    }
    default:
      if (double_click && OnDblClick) OnDblClick();
      break;
  }
}

void Control::HandleMouseUp(int x, int y, bool inside) {
  switch (kind_) {
    case Kind::CommandButton:
      if (pressed_ && inside) {
        pressed_ = false;
        if (OnClick) OnClick();
      }
      pressed_ = false;
      break;
    case Kind::CheckBox:
      if (inside) SetValue(value_ == 1 ? 0 : 1);
      break;
    case Kind::OptionButton:
      if (inside) {
        if (value_ == 1) {
          if (OnClick) OnClick();
        } else {
          SetValue(1);
        }
      }
      break;
    case Kind::Label:
    case Kind::Frame:
    case Kind::PictureBox:
      if (inside && OnClick) OnClick();
      break;
    default:
      break;
  }
}

}  // namespace forms
