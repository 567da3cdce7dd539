// Text boxes, one-line and multi-line: the text, the caret and the
// selection, the editing keys (shared with the edit field of combo boxes)
// and the clipboard.
#include <algorithm>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "forms/painter.h"

namespace forms {

// ---- text and selection ----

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

void Control::Paste() {
  // A one-line box takes the text without its line breaks.
  std::string clip = Runtime::Get().ClipboardText();
  if (!multiline_)
    clip.erase(std::remove_if(clip.begin(), clip.end(), [](char b) { return b == '\r' || b == '\n'; }),
               clip.end());
  InsertText(clip);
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
  // The edit field of a combo box leaves its last cell to the arrow.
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

// ---- the text box ----

void Control::TextBoxKind::Init(Control& c) { c.width_ = 20; }

void Control::TextBoxKind::SetText(Control& c, const std::string& text) {
  std::string t = text.size() > kTextLimit ? text.substr(0, kTextLimit) : text;
  bool changed = t != c.text_;
  c.text_ = t;
  c.sel_start_ = 0;
  c.sel_length_ = 0;
  c.caret_ = 0;
  c.scroll_x_ = c.scroll_y_ = 0;
  c.Invalidate();
  if (changed) c.FireChange();
}

void Control::TextBoxKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  const int x = look.x, y = look.y, fg = look.fore, back = c.back_;
  const int h = c.multiline_ ? std::max(1, c.height_) : 1;
  const int ss = c.sel_start_, se = c.sel_start_ + c.sel_length_;
  p.Fill(x, y, c.width_, h, ' ', fg, back);
  if (!c.multiline_) {
    // The field's free cells show as faint dots, so that an empty box
    // can be seen on a window of its own colour.
    int dots = back == 8 ? 7 : 8;
    if (!c.locked_) p.Fill(x, y, c.width_, 1, 250, dots, back);
    for (int col = 0; col < c.width_; ++col) {
      int i = c.scroll_x_ + col;
      if (i >= static_cast<int>(c.text_.size())) break;
      unsigned char ch = c.password_char_ ? static_cast<unsigned char>(c.password_char_)
                                          : static_cast<unsigned char>(c.text_[i]);
      bool sel = look.focus && i >= ss && i < se;
      p.Put(x + col, y, ch, sel ? back : fg, sel ? fg : back);
    }
    return;
  }
  auto lines = c.TextLines();
  // Offsets of each line start, for selection.
  int offset = 0;
  std::vector<int> starts;
  for (std::size_t i = 0, li = 0; li < lines.size(); ++li) {
    starts.push_back(offset);
    offset += static_cast<int>(lines[li].size());
    i = offset;
    if (i < c.text_.size()) {
      if (c.text_[i] == '\r' && i + 1 < c.text_.size() && c.text_[i + 1] == '\n')
        offset += 2;
      else
        offset += 1;
    }
  }
  for (int r = 0; r < h; ++r) {
    int li = c.scroll_y_ + r;
    if (li >= static_cast<int>(lines.size())) break;
    const std::string& line = lines[li];
    for (int col = 0; col < c.width_; ++col) {
      int ci = c.scroll_x_ + col;
      if (ci >= static_cast<int>(line.size())) break;
      int abs = starts[li] + ci;
      bool sel = look.focus && abs >= ss && abs < se;
      p.Put(x + col, y + r, static_cast<unsigned char>(line[ci]), sel ? back : fg, sel ? fg : back);
    }
  }
}

bool Control::TextBoxKind::EditKey(Control& c, int key, int shift, int ch) {
  Runtime& rt = Runtime::Get();
  const bool shifted = (shift & kShift) != 0;
  const int n = static_cast<int>(c.text_.size());
  // Moves the caret; with Shift the selection stretches from the end that
  // stays where it was.
  auto move_caret = [&](int pos) {
    pos = std::clamp(pos, 0, n);
    if (shifted) {
      int anchor = c.CaretOffset() == c.sel_start_ ? c.sel_start_ + c.sel_length_ : c.sel_start_;
      c.sel_start_ = std::min(anchor, pos);
      c.sel_length_ = std::abs(pos - anchor);
      c.caret_ = pos;
    } else {
      c.sel_start_ = pos;
      c.sel_length_ = 0;
      c.caret_ = pos;
    }
    c.ScrollToCaret();
    c.Invalidate();
  };
  const int caret = c.CaretOffset();
  if (ch == 0) {
    switch (key) {
      case kKeyLeft:
        move_caret(caret - 1);
        return true;
      case kKeyRight:
        move_caret(caret + 1);
        return true;
      case kKeyHome:
        if (c.multiline_) {
          int line, col;
          c.CaretLineColAt(caret, line, col);
          move_caret(c.OffsetOfLineCol(line, 0));
        } else {
          move_caret(0);
        }
        return true;
      case kKeyEnd:
        if (c.multiline_) {
          int line, col;
          c.CaretLineColAt(caret, line, col);
          move_caret(c.OffsetOfLineCol(line, 1 << 30));
        } else {
          move_caret(n);
        }
        return true;
      case kKeyUp:
      case kKeyDown:
      case kKeyPageUp:
      case kKeyPageDown: {
        if (!c.multiline_) return false;
        int line, col;
        c.CaretLineColAt(caret, line, col);
        // A page is the box's height less one line, which stays in view.
        int step = (key == kKeyUp || key == kKeyDown) ? 1 : std::max(1, c.height_ - 1);
        int target = (key == kKeyUp || key == kKeyPageUp) ? line - step : line + step;
        int lines = static_cast<int>(c.TextLines().size());
        target = std::clamp(target, 0, lines - 1);
        move_caret(c.OffsetOfLineCol(target, col));
        return true;
      }
      case kKeyDelete:
        if (c.locked_) return true;
        if (shifted) {  // Shift+Del cuts
          rt.SetClipboardText(c.SelText());
          if (c.sel_length_ > 0) c.SetSelText("");
          return true;
        }
        if (c.sel_length_ == 0) {
          if (c.sel_start_ >= n) return true;
          // A line break of CR LF goes as one.
          c.sel_length_ =
              (c.text_[c.sel_start_] == '\r' && c.sel_start_ + 1 < n && c.text_[c.sel_start_ + 1] == '\n')
                  ? 2
                  : 1;
        }
        c.SetSelText("");
        return true;
      case kKeyInsert:
        if (shift & kCtrl) {  // Ctrl+Ins copies
          rt.SetClipboardText(c.SelText());
          return true;
        }
        if (shifted) {  // Shift+Ins pastes
          c.Paste();
          return true;
        }
        return false;
      default:
        return false;
    }
  }
  if (ch == 8) {
    if (c.locked_) return true;
    if (c.sel_length_ == 0) {
      if (c.sel_start_ == 0) return true;
      int len = (c.sel_start_ >= 2 && c.text_[c.sel_start_ - 1] == '\n' && c.text_[c.sel_start_ - 2] == '\r')
                    ? 2
                    : 1;
      c.sel_start_ -= len;
      c.sel_length_ = len;
    }
    c.SetSelText("");
    return true;
  }
  if (ch == 3) {  // Ctrl+C
    rt.SetClipboardText(c.SelText());
    return true;
  }
  if (ch == 24) {  // Ctrl+X
    if (c.locked_) return true;
    rt.SetClipboardText(c.SelText());
    if (c.sel_length_ > 0) c.SetSelText("");
    return true;
  }
  if (ch == 22) {  // Ctrl+V
    c.Paste();
    return true;
  }
  if (ch == 13 && c.multiline_) {
    c.InsertText("\r\n");
    return true;
  }
  if (ch == 9 && c.multiline_) return false;
  if (ch >= 32 && ch != 127) {
    c.InsertText(std::string(1, static_cast<char>(ch)));
    return true;
  }
  return false;
}

void Control::TextBoxKind::MouseDown(Control& c, int x, int y, bool double_click) {
  int line = c.multiline_ ? c.scroll_y_ + y : 0;
  int col = c.scroll_x_ + x;
  int pos =
      c.multiline_ ? c.OffsetOfLineCol(line, col) : std::clamp(col, 0, static_cast<int>(c.text_.size()));
  c.sel_start_ = pos;
  c.sel_length_ = 0;
  c.caret_ = pos;
  c.Invalidate();
}

bool Control::TextBoxKind::Caret(const Control& c, int& x, int& y) const {
  int line, col;
  c.CaretLineCol(line, col);
  x = c.ScreenLeft() + col - c.scroll_x_;
  y = c.ScreenTop() + (c.multiline_ ? line - c.scroll_y_ : 0);
  return true;
}

}  // namespace forms
