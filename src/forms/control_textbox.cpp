// Text boxes, one-line and multi-line: the text, the caret and the
// selection, the editing keys (shared with the edit field of combo boxes)
// and the clipboard. Offsets inside are bytes of the text; in a UTF-8 box
// they always stand at the start of a character (textlayout.h), and the
// positions the program sees count characters.
#include <algorithm>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "forms/painter.h"
#include "forms/textlayout.h"
#include "platform/utf8.h"

namespace forms {

namespace {

// The text cut to at most `limit` bytes, in UTF-8 never inside a character.
std::string CutToLimit(const std::string& text, std::size_t limit, bool utf8) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  if (utf8)
    while (end > 0 && !IsStop(text, static_cast<int>(end), true)) --end;
  return text.substr(0, end);
}

}  // namespace

// ---- text and selection ----

void Control::ClampSelection() {
  int n = static_cast<int>(text_.size());
  if (sel_start_ < 0) sel_start_ = 0;
  if (sel_start_ > n) sel_start_ = n;
  if (sel_length_ < 0) sel_length_ = 0;
  if (sel_start_ + sel_length_ > n) sel_length_ = n - sel_start_;
  if (Utf8Box()) {
    // Whole characters: the start back to its character's, the end on to
    // its character's end.
    int end = sel_start_ + sel_length_;
    if (!IsStop(text_, sel_start_, true)) sel_start_ = PrevStop(text_, sel_start_, true);
    if (!IsStop(text_, end, true)) end = NextStop(text_, PrevStop(text_, end, true), true);
    sel_length_ = end - sel_start_;
  }
}

int Control::PositionOfByte(int offset) const {
  if (!Utf8Box()) return offset;
  int position = 0;
  const std::size_t end = static_cast<std::size_t>(std::clamp(offset, 0, static_cast<int>(text_.size())));
  for (std::size_t i = 0; i < end; i += platform::Utf8Step(text_, i)) ++position;
  return position;
}

int Control::ByteOfPosition(int position) const {
  if (!Utf8Box()) return position;
  if (position <= 0) return 0;
  std::size_t i = 0;
  for (int k = 0; k < position && i < text_.size(); ++k) i += platform::Utf8Step(text_, i);
  return static_cast<int>(i);
}

int Control::SelStart() const { return PositionOfByte(sel_start_); }

int Control::SelLength() const {
  if (!Utf8Box()) return sel_length_;
  return PositionOfByte(sel_start_ + sel_length_) - PositionOfByte(sel_start_);
}

void Control::SetSelStart(int v) { SelectBytes(ByteOfPosition(v), 0); }

void Control::SetSelLength(int v) {
  goal_column_ = -1;
  sel_length_ = Utf8Box() ? ByteOfPosition(SelStart() + std::max(0, v)) - sel_start_ : v;
  ClampSelection();
  caret_ = sel_start_ + sel_length_;
  ScrollToCaret();
  Invalidate();
}

void Control::SelectBytes(int start, int length) {
  goal_column_ = -1;
  sel_start_ = start;
  sel_length_ = length;
  ClampSelection();
  caret_ = sel_start_ + sel_length_;
  ScrollToCaret();
  Invalidate();
}

void Control::SetEncoding(platform::TextEncoding encoding) {
  if (encoding == encoding_) return;
  std::string text = encoding == platform::TextEncoding::Utf8
                         ? platform::CodePageToUtf8(text_)
                         : platform::Utf8ToCodePage(text_, platform::ControlCharacters::Keep);
  encoding_ = encoding;
  text_ = CutToLimit(text, kTextLimit, Utf8Box());
  TextReplaced();
  goal_column_ = -1;
  sel_start_ = sel_length_ = caret_ = 0;
  scroll_x_ = scroll_y_ = 0;
  Invalidate();
}

std::string Control::SelText() const {
  if (sel_start_ >= static_cast<int>(text_.size())) return "";
  return text_.substr(sel_start_, sel_length_);
}

void Control::SetSelText(const std::string& text) {
  ClampSelection();
  int room = kTextLimit - (static_cast<int>(text_.size()) - sel_length_);
  if (room < 0) room = 0;
  const std::string t = CutToLimit(text, static_cast<std::size_t>(room), Utf8Box());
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

bool Control::InsertText(const std::string& text) {
  if (locked_) return false;
  int limit = max_length_ > 0 ? std::min(max_length_, kTextLimit) : kTextLimit;
  int room = limit - (static_cast<int>(text_.size()) - sel_length_);
  const std::string t = CutToLimit(text, static_cast<std::size_t>(std::max(0, room)), Utf8Box());
  if (t.empty() && !text.empty()) {
    Runtime::Get().Beep();
    return false;
  }
  SetSelText(t);
  return true;
}

void Control::InsertTyped(char32_t ch) {
  if (Utf8Box()) {
    InsertText(platform::Utf8Of(ch));
    return;
  }
  if (const std::uint8_t byte = CodePageChar(static_cast<int>(ch))) {
    InsertText(std::string(1, static_cast<char>(byte)));
    return;
  }
  std::vector<platform::Substitution> substitutions;
  const std::string stand_in =
      platform::Utf8ToCodePage(platform::Utf8Of(ch), platform::ControlCharacters::Keep, &substitutions);
  if (!stand_in.empty() && InsertText(stand_in)) Substituted(substitutions);
}

void Control::Substituted(const std::vector<platform::Substitution>& substitutions) {
  if (!substitutions.empty() && form_->OnSubstitute) form_->OnSubstitute(*this, substitutions);
}

void Control::CopySelection() const {
  // Copying nothing leaves the clipboard, which every window shares, as
  // it was.
  if (sel_length_ > 0) Runtime::Get().SetClipboardText(SelText(), encoding_);
}

void Control::Paste() {
  // A one-line box takes the text without its line breaks.
  std::vector<platform::Substitution> substitutions;
  std::string clip = Runtime::Get().ClipboardText(encoding_, &substitutions);
  if (!multiline_)
    clip.erase(std::remove_if(clip.begin(), clip.end(), [](char b) { return b == '\r' || b == '\n'; }),
               clip.end());
  if (clip.empty()) return;
  if (InsertText(clip)) Substituted(substitutions);
}

// ---- lines and rows ----

int Control::WrapWidth() const {
  if (kind_ != Kind::TextBox || !multiline_ || !word_wrap_) return 0;
  return std::max(1, width_);
}

const TextLayout& Control::Layout() const {
  if (!layout_) layout_ = std::make_unique<TextLayout>();
  if (!layout_->BuiltFor(text_.size(), WrapWidth(), Utf8Box())) layout_->Build(text_, WrapWidth(), Utf8Box());
  return *layout_;
}

void Control::TextEdited(int pos, int removed, int inserted, std::size_t old_length) {
  // A layout that was up to date follows the edit; another is made anew
  // when it is next needed.
  if (!layout_) return;
  if (layout_->BuiltFor(old_length, WrapWidth(), Utf8Box()))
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
    col = Columns(text_, 0, caret, Utf8Box());
    return;
  }
  const TextLayout& layout = Layout();
  row = layout.RowOf(caret);
  col = Columns(text_, layout.RowStart(row), caret, Utf8Box());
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
  } else if (multiline_) {
    // The text moves sideways by pages, as nano's does: the first page
    // while the caret is in the box, and then pages of the box's width
    // less 8 columns, each showing 6 columns before its own as context.
    // Typing on at the edge draws the box again once every page, not at
    // every key, and the page follows from the caret's column alone.
    if (col < w) {
      scroll_x_ = 0;
    } else if (w > 8) {
      scroll_x_ = col - 6 - (col - 6) % (w - 8);
    } else {
      scroll_x_ = col - w + 1;
    }
  } else {
    if (col < scroll_x_) scroll_x_ = col;
    if (col >= scroll_x_ + w) scroll_x_ = col - w + 1;
  }
  // A one-line text that fits again (with the cell after it) hides nothing
  // on the left.
  if (!multiline_) {
    const int length = Columns(text_, 0, static_cast<int>(text_.size()), Utf8Box());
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
  std::string t = CutToLimit(text, kTextLimit, c.Utf8Box());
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

namespace {

// One character of a UTF-8 text at offset i (up to `next`, its marks
// included) in the cell at x, y: a control character as the picture of
// its byte, one that cannot be shown as U+FFFD, a wide one over two
// cells when both are the box's, else as a blank.
void DrawCharacter(Painter& p, const std::string& text, int i, int next, int x, int y, bool room_for_two,
                   int fg, int bg) {
  char32_t cp = 0;
  int at = i + static_cast<int>(platform::Utf8Step(text, static_cast<std::size_t>(i), &cp));
  if (cp < 0x20 || cp == 0x7F) {
    p.Put(x, y, static_cast<unsigned char>(cp), fg, bg);
    return;
  }
  const int width = platform::CharWidth(cp);
  if (width < 0) {
    p.PutChar(x, y, 0xFFFD, 1, fg, bg);
    return;
  }
  if (width == 0) {
    // A mark with nothing to sit on: on a blank.
    p.PutChar(x, y, ' ', 1, fg, bg);
    if (platform::IsCombiningMark(cp)) p.PutMark(x, y, cp);
  } else {
    p.PutChar(x, y, width == 2 && !room_for_two ? ' ' : cp, width == 2 && room_for_two ? 2 : 1, fg, bg);
  }
  while (at < next) {
    at += static_cast<int>(platform::Utf8Step(text, static_cast<std::size_t>(at), &cp));
    if (platform::IsCombiningMark(cp)) p.PutMark(x, y, cp);
  }
}

// The part of a UTF-8 text from `from` to `to` that shows from column
// `scroll` of it on, in `width` cells from x; the selection [ss, se) in
// reversed colours, the password character in place of each character.
void DrawUtf8Run(Painter& p, const std::string& text, int from, int to, int scroll, int x, int y, int width,
                 int fg, int back, int ss, int se, bool focus, char password) {
  int col = -scroll;
  for (int i = from; i < to && col < width;) {
    const int next = NextStop(text, i, true);
    const int w = password ? 1 : StopWidth(text, i, true);
    const bool sel = focus && i >= ss && i < se;
    const int f = sel ? back : fg, b = sel ? fg : back;
    if (col >= 0) {
      if (password)
        p.Put(x + col, y, static_cast<unsigned char>(password), f, b);
      else
        DrawCharacter(p, text, i, next, x + col, y, col + 2 <= width, f, b);
    } else if (col + w > 0) {
      p.Put(x, y, ' ', f, b);  // the right half of a wide character cut off on the left
    }
    col += w;
    i = next;
  }
}

}  // namespace

void Control::TextBoxKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  const int x = look.x, y = look.y, fg = look.fore, back = c.back_;
  const int h = c.multiline_ ? std::max(1, c.height_) : 1;
  const int ss = c.sel_start_, se = c.sel_start_ + c.sel_length_;
  const bool utf8 = c.Utf8Box();
  p.Fill(x, y, c.width_, h, ' ', fg, back);
  if (!c.multiline_) {
    // The field's free cells show as faint dots, so that an empty box
    // can be seen on a window of its own colour.
    int dots = back == 8 ? 7 : 8;
    if (!c.locked_) p.Fill(x, y, c.width_, 1, 250, dots, back);
    if (utf8) {
      DrawUtf8Run(p, c.text_, 0, static_cast<int>(c.text_.size()), c.scroll_x_, x, y, c.width_, fg, back, ss,
                  se, look.focus, c.password_char_);
      return;
    }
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
    if (utf8) {
      DrawUtf8Run(p, c.text_, start, end, scroll_x, x, y + r, c.width_, fg, back, ss, se, look.focus, 0);
      continue;
    }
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
  const bool utf8 = c.Utf8Box();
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
        move_caret(c.multiline_ && CrLfBefore(c.text_, caret) ? caret - 2 : PrevStop(c.text_, caret, utf8));
        return true;
      case kKeyRight:
        move_caret(c.multiline_ && CrLfAfter(c.text_, caret) ? caret + 2 : NextStop(c.text_, caret, utf8));
        return true;
      case kKeyHome:
      case kKeyEnd:
        if (c.multiline_ && !(shift & kCtrl)) {
          // The start or the end of the row shown.
          const TextLayout& layout = c.Layout();
          const int row = layout.RowOf(caret);
          move_caret(key == kKeyEnd ? layout.RowLastOffset(c.text_, row) : layout.RowStart(row));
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
        move_caret(OffsetAtColumn(c.text_, layout.RowStart(target), layout.RowLastOffset(c.text_, target),
                                  goal, utf8));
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
          c.sel_length_ =
              CrLfAfter(c.text_, c.sel_start_) ? 2 : NextStop(c.text_, c.sel_start_, utf8) - c.sel_start_;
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
      int len = CrLfBefore(c.text_, c.sel_start_) ? 2 : c.sel_start_ - PrevStop(c.text_, c.sel_start_, utf8);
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
    c.InsertTyped(static_cast<char32_t>(ch));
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
    pos = row >= layout.Rows() ? n
                               : OffsetAtColumn(c.text_, layout.RowStart(row),
                                                layout.RowLastOffset(c.text_, row), col, c.Utf8Box());
  } else {
    pos = OffsetAtColumn(c.text_, 0, n, c.scroll_x_ + x, c.Utf8Box());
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
