// Text boxes, one-line and multi-line: the text, the caret and the
// selection, the editing keys (shared with the edit field of combo boxes)
// and the clipboard.
#include <algorithm>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "forms/painter.h"
#include "forms/textlayout.h"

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
  goal_column_ = -1;
  sel_start_ = v;
  sel_length_ = 0;
  ClampSelection();
  caret_ = sel_start_;
  ScrollToCaret();
  Invalidate();
}

void Control::SetSelLength(int v) {
  goal_column_ = -1;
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
  const std::size_t old_length = text_.size();
  text_.replace(sel_start_, sel_length_, t);
  TextEdited(sel_start_, sel_length_, static_cast<int>(t.size()), old_length);
  goal_column_ = -1;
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

void Control::CopySelection() const {
  // Copying nothing leaves the clipboard, which every window shares, as
  // it was.
  if (sel_length_ > 0) Runtime::Get().SetClipboardText(SelText());
}

void Control::Paste() {
  // A one-line box takes the text without its line breaks.
  std::string clip = Runtime::Get().ClipboardText();
  if (!multiline_)
    clip.erase(std::remove_if(clip.begin(), clip.end(), [](char b) { return b == '\r' || b == '\n'; }),
               clip.end());
  InsertText(clip);
}

// ---- lines and rows ----

int Control::WrapWidth() const {
  if (kind_ != Kind::TextBox || !multiline_ || !word_wrap_) return 0;
  return std::max(1, width_);
}

const TextLayout& Control::Layout() const {
  if (!layout_) layout_ = std::make_unique<TextLayout>();
  if (!layout_->BuiltFor(text_.size(), WrapWidth())) layout_->Build(text_, WrapWidth());
  return *layout_;
}

void Control::TextEdited(int pos, int removed, int inserted, std::size_t old_length) {
  // A layout that was up to date follows the edit; another is made anew
  // when it is next needed.
  if (!layout_) return;
  if (layout_->BuiltFor(old_length, WrapWidth()))
    layout_->Edit(text_, pos, removed, inserted);
  else
    layout_.reset();
}

void Control::TextReplaced() { layout_.reset(); }

void Control::LayoutChanged(bool always) {
  if (kind_ == Kind::TextBox && multiline_ && (always || WrapWidth() > 0)) ScrollToCaret();
  Invalidate();
}

int Control::CaretOffset() const { return std::clamp(caret_, 0, static_cast<int>(text_.size())); }

void Control::CaretRowCol(int& row, int& col) const {
  const int caret = CaretOffset();
  if (!multiline_) {
    row = 0;
    col = caret;
    return;
  }
  const TextLayout& layout = Layout();
  row = layout.RowOf(caret);
  col = caret - layout.RowStart(row);
}

void Control::ScrollToCaret() {
  if (kind_ != Kind::TextBox && kind_ != Kind::ComboBox) return;
  // The edit field of a combo box leaves its last cell to the arrow.
  int w = kind_ == Kind::ComboBox ? width_ - 1 : width_;
  if (w <= 0) return;
  int row, col;
  CaretRowCol(row, col);
  if (WrapWidth() > 0) {
    scroll_x_ = 0;  // wrapped rows fit the width
  } else {
    if (col < scroll_x_) scroll_x_ = col;
    if (col >= scroll_x_ + w) scroll_x_ = col - w + 1;
  }
  // A one-line text that fits again (with the cell after it) hides nothing
  // on the left.
  if (!multiline_) {
    const int length = static_cast<int>(text_.size());
    scroll_x_ = std::max(0, std::min(scroll_x_, length - w + 1));
  }
  if (multiline_) {
    int h = std::max(1, height_);
    if (row < scroll_y_) scroll_y_ = row;
    if (row >= scroll_y_ + h) scroll_y_ = row - h + 1;
  }
}

// ---- the text box ----

void Control::TextBoxKind::Init(Control& c) {
  c.width_ = 20;
  // A multi-line box scrolls sideways unless the program asks for wrapping.
  c.word_wrap_ = false;
}

void Control::TextBoxKind::SetText(Control& c, const std::string& text) {
  std::string t = text.size() > kTextLimit ? text.substr(0, kTextLimit) : text;
  bool changed = t != c.text_;
  c.text_ = t;
  c.TextReplaced();
  c.goal_column_ = -1;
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
  // Only the rows shown are looked at.
  const TextLayout& layout = c.Layout();
  const int scroll_x = layout.WrapWidth() > 0 ? 0 : c.scroll_x_;
  for (int r = 0; r < h; ++r) {
    const int row = c.scroll_y_ + r;
    if (row >= layout.Rows()) break;
    const int start = layout.RowStart(row), end = layout.RowEnd(c.text_, row);
    for (int col = 0; col < c.width_; ++col) {
      const int i = start + scroll_x + col;
      if (i >= end) break;
      const bool sel = look.focus && i >= ss && i < se;
      p.Put(x + col, y + r, static_cast<unsigned char>(c.text_[i]), sel ? back : fg, sel ? fg : back);
    }
  }
}

namespace {

// A line break of CR LF just before or after an offset, which the caret
// crosses in one step.
bool CrLfBefore(const std::string& text, int i) {
  return i >= 2 && text[i - 2] == '\r' && text[i - 1] == '\n';
}
bool CrLfAfter(const std::string& text, int i) {
  return i + 1 < static_cast<int>(text.size()) && text[i] == '\r' && text[i + 1] == '\n';
}

}  // namespace

bool Control::TextBoxKind::EditKey(Control& c, int key, int shift, int ch) {
  const bool shifted = (shift & kShift) != 0;
  const int n = static_cast<int>(c.text_.size());
  // Moves the caret; with Shift the selection stretches from the end that
  // stays where it was.
  auto move_caret = [&](int pos) {
    pos = std::clamp(pos, 0, n);
    c.goal_column_ = -1;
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
        move_caret(c.multiline_ && CrLfBefore(c.text_, caret) ? caret - 2 : caret - 1);
        return true;
      case kKeyRight:
        move_caret(c.multiline_ && CrLfAfter(c.text_, caret) ? caret + 2 : caret + 1);
        return true;
      case kKeyHome:
      case kKeyEnd:
        if (c.multiline_ && !(shift & kCtrl)) {
          // The start or the end of the row shown.
          const TextLayout& layout = c.Layout();
          const int row = layout.RowOf(caret);
          move_caret(layout.RowStart(row) + (key == kKeyEnd ? layout.RowLastColumn(c.text_, row) : 0));
        } else {
          // A one-line box, or Ctrl: the start or the end of the text.
          move_caret(key == kKeyEnd ? n : 0);
        }
        return true;
      case kKeyUp:
      case kKeyDown:
      case kKeyPageUp:
      case kKeyPageDown: {
        if (!c.multiline_) return false;
        const TextLayout& layout = c.Layout();
        int row, col;
        c.CaretRowCol(row, col);
        // The column the caret had before it met shorter rows.
        const int goal = c.goal_column_ >= 0 ? c.goal_column_ : col;
        // A page is the box's height less one row, which stays in view.
        int step = (key == kKeyUp || key == kKeyDown) ? 1 : std::max(1, c.height_ - 1);
        int target = (key == kKeyUp || key == kKeyPageUp) ? row - step : row + step;
        target = std::clamp(target, 0, layout.Rows() - 1);
        move_caret(layout.RowStart(target) + std::min(goal, layout.RowLastColumn(c.text_, target)));
        c.goal_column_ = goal;
        return true;
      }
      case kKeyDelete:
        if (c.locked_) return true;
        if (shifted) {  // Shift+Del cuts
          c.CopySelection();
          if (c.sel_length_ > 0) c.SetSelText("");
          return true;
        }
        if (c.sel_length_ == 0) {
          if (c.sel_start_ >= n) return true;
          // A line break of CR LF goes as one.
          c.sel_length_ = CrLfAfter(c.text_, c.sel_start_) ? 2 : 1;
        }
        c.SetSelText("");
        return true;
      case kKeyInsert:
        if (shift & kCtrl) {  // Ctrl+Ins copies
          c.CopySelection();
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
      int len = CrLfBefore(c.text_, c.sel_start_) ? 2 : 1;
      c.sel_start_ -= len;
      c.sel_length_ = len;
    }
    c.SetSelText("");
    return true;
  }
  if (ch == 3) {  // Ctrl+C
    c.CopySelection();
    return true;
  }
  if (ch == 24) {  // Ctrl+X
    if (c.locked_) return true;
    c.CopySelection();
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

void Control::TextBoxKind::MouseDown(Control& c, int x, int y, bool double_click, int shift) {
  const int n = static_cast<int>(c.text_.size());
  int pos;
  if (c.multiline_) {
    // On the row clicked, at its end when past it; below the last row at
    // the end of the text.
    const TextLayout& layout = c.Layout();
    const int row = c.scroll_y_ + y;
    const int col = (layout.WrapWidth() > 0 ? 0 : c.scroll_x_) + x;
    pos = row >= layout.Rows()
              ? n
              : layout.RowStart(row) + std::clamp(col, 0, layout.RowLastColumn(c.text_, row));
  } else {
    pos = std::clamp(c.scroll_x_ + x, 0, n);
  }
  c.goal_column_ = -1;
  if (shift & kShift) {
    // Shift with a click stretches the selection from its anchor.
    const int anchor = c.CaretOffset() == c.sel_start_ ? c.sel_start_ + c.sel_length_ : c.sel_start_;
    c.sel_start_ = std::min(anchor, pos);
    c.sel_length_ = std::abs(pos - anchor);
  } else {
    c.sel_start_ = pos;
    c.sel_length_ = 0;
  }
  c.caret_ = pos;
  c.ScrollToCaret();
  c.Invalidate();
}

bool Control::TextBoxKind::Caret(const Control& c, int& x, int& y) const {
  int row, col;
  c.CaretRowCol(row, col);
  // A blank hanging past the edge of a wrapped row leaves the caret at
  // the last cell.
  if (c.WrapWidth() > 0) col = std::min(col, c.width_ - 1);
  x = c.ScreenLeft() + col - (c.WrapWidth() > 0 ? 0 : c.scroll_x_);
  y = c.ScreenTop() + (c.multiline_ ? row - c.scroll_y_ : 0);
  return true;
}

}  // namespace forms
