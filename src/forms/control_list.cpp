// List boxes and combo boxes: the items, the selection, moving by keys and
// mouse, letters typed to find an item, and the combo box's drop-down list.
#include <algorithm>
#include <numeric>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "forms/painter.h"
#include "platform/clock.h"

namespace forms {

// ---- the items ----

int Control::AddItem(const std::string& item, int index) {
  // Returns where the item went. In a sorted list the index asked for is ignored; otherwise a
  // negative index or one past the end appends.
  int pos;
  if (sorted_) {
    // A binary search, which relies on the items already being in LessNoCase order. upper_bound
    // puts the new item behind those equal to it, so equals stay in the order they were added.
    auto it = std::upper_bound(items_.begin(), items_.end(), item, LessNoCase);
    pos = static_cast<int>(it - items_.begin());
  } else if (index < 0 || index > ListCount()) {
    pos = ListCount();
  } else {
    pos = index;
  }
  items_.insert(items_.begin() + pos, item);
  // item_data_ runs parallel to items_, one number for each item; whatever inserts or erases in
  // one must do so in the other.
  item_data_.insert(item_data_.begin() + pos, 0);
  // The selection stays on the same item: with item 2 chosen, an insertion at 1 moves that item to
  // 3. No event is fired, since the choice has not changed.
  if (list_index_ >= pos) ++list_index_;
  new_index_ = pos;
  Invalidate();
  return pos;
}

// Replaces the whole list, sorting it once instead of searching a place for each item. The
// selection is dropped without an event.
void Control::SetItems(std::vector<std::string> items, std::vector<long> item_data) {
  // Missing numbers become 0 and surplus ones are cut, so both lists have the same length before
  // they are reordered together.
  item_data.resize(items.size(), 0);
  if (sorted_) {
    // order[k] is the present place of the item that belongs at k. Sorting these numbers leaves
    // the strings alone until the final order is known.
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return LessNoCase(items[a], items[b]); });
    // The items put in that order where they are, cycle by cycle, so that
    // a long list is never held twice.
    for (std::size_t start = 0; start < order.size(); ++start) {
      if (order[start] == start) continue;
      std::size_t at = start;
      // Lifting out one item leaves a gap; each step fills the gap with the item that belongs
      // there, which opens the next. For c, a, b the order is 1, 2, 0: c is lifted out, a moves to
      // 0, b to 1, and c goes into 2.
      std::string item = std::move(items[start]);
      const long data = item_data[start];
      for (;;) {
        const std::size_t from = order[at];
        // A place that is filled points to itself, so the outer loop passes over it and no cycle
        // is walked twice.
        order[at] = at;
        if (from == start) {
          items[at] = std::move(item);
          item_data[at] = data;
          break;
        }
        items[at] = std::move(items[from]);
        item_data[at] = item_data[from];
        at = from;
      }
    }
  }
  // The list's room goes with the old items.
  std::vector<std::string>().swap(items_);
  std::vector<long>().swap(item_data_);
  items_ = std::move(items);
  item_data_ = std::move(item_data);
  list_index_ = -1;
  top_index_ = 0;
  new_index_ = -1;
  Invalidate();
}

// The choice follows its item when an earlier one goes, and becomes -1 when the chosen item itself
// is removed. Neither case fires an event.
void Control::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) throw FormsError("Invalid list index.");
  items_.erase(items_.begin() + index);
  item_data_.erase(item_data_.begin() + index);
  if (list_index_ == index)
    list_index_ = -1;
  else if (list_index_ > index)
    --list_index_;
  // The first item shown must exist: removing the last item while it is on top moves the top up by
  // one, and an emptied list gets 0.
  if (top_index_ >= ListCount()) top_index_ = std::max(0, ListCount() - 1);
  Invalidate();
}

// Reading outside the list gives an empty text, while SetList throws. The result is a reference
// into the list, so a caller that goes on to change the items must copy it first.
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

// ---- the selection ----

int Control::VisibleItems() const { return std::max(1, height_); }

// Scrolls by the least needed. With 5 rows and the top at 0, choosing item 7 sets the top to 3, so
// items 3 to 7 show. With nothing chosen the view stays.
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

// -1 takes the choice away. An index of 0 is accepted for an empty list and means -1 there, so a
// caller may choose the first item without looking at the count.
void Control::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) {
    if (index >= ListCount() && ListCount() == 0 && index == 0)
      index = -1;
    else
      throw FormsError("Invalid list index.");
  }
  MoveListSelection(index, true);
}

// The common way for keys, mouse and program to move the choice. The index is not checked here:
// callers pass -1 or a valid item. All fields are set before an event fires, so a handler sees the
// new state.
void Control::MoveListSelection(int index, bool fire_click) {
  bool changed = index != list_index_;
  list_index_ = index;
  EnsureListVisible();
  Invalidate();
  if (kind_ == Kind::ComboBox && index >= 0) {
    // The item's text goes into the edit field, wholly selected, so the next letter typed can
    // replace it. This happens even when the index is unchanged, which brings back the item's text
    // after the user has edited it.
    if (combo_style_ != 2) {
      text_ = items_[index];
      sel_start_ = 0;
      sel_length_ = static_cast<int>(text_.size());
      caret_ = sel_length_;
    }
  }
  // Choosing the same item again fires nothing.
  if (!changed) return;
  if (kind_ == Kind::ComboBox && combo_style_ != 2 && OnChange) OnChange();
  if (fire_click && OnClick) OnClick();
}

// Looks for the next item with this letter, beginning behind the chosen one and going round. With
// 5 items and 3 chosen it tries 4, 0, 1, 2, 3, so a sole match finds itself again and fires no
// event. With none chosen it begins at 0.
void Control::FirstLetterJump(std::uint8_t ch) {
  int n = ListCount();
  if (n == 0) return;
  unsigned char want = UpperAscii(ch);
  for (int step = 1; step <= n; ++step) {
    int i = (std::max(list_index_, -1) + step) % n;
    if (i < 0) i += n;
    const std::string& item = items_[i];
    // The kind says where the name begins: a directory list skips the '[' of "[name]", or the
    // letters would never match.
    const std::size_t first = behaviour_->NameStart(item);
    if (item.size() > first && UpperAscii(static_cast<unsigned char>(item[first])) == want) {
      MoveListSelection(i, true);
      return;
    }
  }
}

// ---- the list box ----

void Control::ListBoxKind::Init(Control& c) {
  c.width_ = 20;
  c.height_ = 5;
}

std::string Control::ListBoxKind::Text(const Control& c) const {
  return c.list_index_ >= 0 && c.list_index_ < c.ListCount() ? c.items_[c.list_index_] : std::string();
}

// The first item equal to the text, case included, is chosen. When there is none the selection
// stays as it was.
void Control::ListBoxKind::SetText(Control& c, const std::string& text) {
  for (int i = 0; i < c.ListCount(); ++i)
    if (c.items_[i] == text) {
      c.SetListIndex(i);
      return;
    }
}

void Control::ListBoxKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  Runtime& rt = Runtime::Get();
  const int x = look.x, y = look.y, fg = look.fore, back = c.back_;
  const int rows = std::max(1, c.height_);
  const int n = c.ListCount();
  // A scroll bar takes the last column when the items do not fit.
  const bool bar = n > rows && c.width_ > 2;
  const int w = bar ? c.width_ - 1 : c.width_;
  p.Fill(x, y, c.width_, rows, ' ', fg, back);
  for (int r = 0; r < rows; ++r) {
    int i = c.top_index_ + r;
    if (i >= n) break;
    bool sel = i == c.list_index_;
    // The chosen row swaps the two colours, and its whole width is filled first so that the bar
    // reaches past a short text.
    int ifg = sel ? back : fg, ibg = sel ? fg : back;
    if (sel) p.Fill(x, y + r, w, 1, ' ', ifg, ibg);
    p.Text(x, y + r, c.items_[i], ifg, ibg, w);
  }
  if (!bar) return;
  const int sb = rt.Setting(kScrollBarBack), sf = rt.Setting(kScrollBarFore);
  const int right = x + c.width_ - 1;
  p.Put(right, y, 24, sf, sb);
  p.Put(right, y + rows - 1, 25, sf, sb);
  for (int r = 1; r < rows - 1; ++r) p.Put(right, y + r, 176, sf, sb);
  // With two rows or fewer the arrows take all the room and no track is left for a thumb.
  if (rows > 2) {
    // The thumb stands for the chosen item (or the first one shown).
    int track = rows - 2;
    int at = std::max(0, c.list_index_ < 0 ? c.top_index_ : c.list_index_);
    // Maps the first item to the top of the track and the last to its bottom. With 101 items and
    // 12 rows the track has 10 cells, and item 50 gives 50 * 9 / 100 = 4. The product is taken in
    // long long so that a long list cannot overflow it.
    int pos = n > 1 ? static_cast<int>(static_cast<long long>(at) * (track - 1) / (n - 1)) : 0;
    p.Put(right, y + 1 + pos, 219, sf, sb);
  }
}

bool Control::ListBoxKind::Key(Control& c, int key, int shift, int ch) {
  const int n = c.ListCount();
  // Keys that type nothing move the selection. The switch may leave i outside the list; the clamp
  // behind it brings it back, so Page Down near the end stops at the last item.
  if (ch == 0) {
    const int rows = c.VisibleItems();
    int i = c.list_index_;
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
    // Moving by keys ends the name being typed; the next letter starts a new one.
    typed_.clear();
    if (n == 0) return true;
    c.MoveListSelection(std::clamp(i, 0, n - 1), true);
    return true;
  }
  // Enter, Escape and other control characters are left to the caller, which learns from false
  // that the key was not used.
  if (ch < 32 || ch == 127) return false;
  // Items are code-page text: a character the code page lacks starts none.
  const std::uint8_t byte = CodePageChar(ch);
  if (byte == 0) return true;
  // A growing prefix is used only when the items are in order; otherwise each letter jumps by
  // itself, and a blank is handed back unused.
  if (InOrder(c)) return TypeAhead(c, byte);
  if (ch == ' ') return false;
  c.FirstLetterJump(byte);
  return true;
}

// Treats a letter in one of three ways: start a new name, go on to the next name with the same
// letter, or lengthen the prefix. Typed quickly, "s" then "t" looks for "st"; "s", "s" goes to the
// second name with S, and a "t" after that starts afresh at T.
bool Control::ListBoxKind::TypeAhead(Control& c, std::uint8_t ch) {
  const platform::Nanos now = platform::GetClock().Monotonic();
  const bool quick = !typed_.empty() && now - typed_at_ <= kTypeAheadPause;
  // A blank belongs to a name only within one.
  if (ch == ' ' && !quick) return false;
  typed_at_ = now;
  const unsigned char up = UpperAscii(ch);
  bool one_letter = true;  // what was typed is one letter, maybe repeated
  for (char t : typed_)
    if (UpperAscii(static_cast<unsigned char>(t)) != UpperAscii(static_cast<unsigned char>(typed_[0])))
      one_letter = false;
  const bool repeated = quick && one_letter;
  // The size must be above 1: after a single letter a different one lengthens the prefix, and only
  // after a repeated letter does it begin a new name.
  if (!quick || (repeated && typed_.size() > 1 && UpperAscii(static_cast<unsigned char>(typed_[0])) != up)) {
    // A pause, or a new letter after going round one letter's names:
    // the letter starts afresh.
    if (ch == ' ') {
      // A blank cannot begin a name, so it is handed back as unused and the letters before it are
      // forgotten.
      typed_.clear();
      return false;
    }
    typed_.assign(1, static_cast<char>(ch));
    c.FirstLetterJump(ch);
    return true;
  }
  if (repeated && UpperAscii(static_cast<unsigned char>(typed_[0])) == up) {
    // The same letter again: the next name with it.
    typed_ += static_cast<char>(ch);
    c.FirstLetterJump(ch);
    return true;
  }
  // The prefix grows: the first item it begins, which in an ordered list
  // is where the names with that prefix start. Without one the selection
  // stays.
  typed_ += static_cast<char>(ch);
  for (int i = 0; i < c.ListCount(); ++i) {
    const std::string& item = c.items_[i];
    const std::size_t first = NameStart(item);
    // An item shorter than the prefix cannot match; passing over it also keeps the comparison
    // below inside the string.
    if (item.size() < first + typed_.size()) continue;
    bool match = true;
    for (std::size_t k = 0; k < typed_.size() && match; ++k)
      match = UpperAscii(static_cast<unsigned char>(item[first + k])) ==
              UpperAscii(static_cast<unsigned char>(typed_[k]));
    if (match) {
      c.MoveListSelection(i, true);
      return true;
    }
  }
  // The key counts as used even without a match, and the letter stays in typed_, so the prefix
  // goes on from there until a pause.
  return true;
}

void Control::ListBoxKind::MouseDown(Control& c, int x, int y, bool double_click, int shift) {
  typed_.clear();
  const int rows = c.VisibleItems();
  const int n = c.ListCount();
  // The scroll bar moves only the view, not the choice. Scrolling down stops at n - rows, which
  // keeps the last page full: 12 items in 5 rows stop at top 7.
  if (n > rows && x == c.width_ - 1) {
    // The scroll bar: the arrows move a line, the track a page.
    if (y == 0)
      c.top_index_ = std::max(0, c.top_index_ - 1);
    else if (y == rows - 1)
      c.top_index_ = std::min(n - rows, c.top_index_ + 1);
    else
      c.top_index_ =
          (y < rows / 2) ? std::max(0, c.top_index_ - rows) : std::min(n - rows, c.top_index_ + rows);
    c.Invalidate();
    return;
  }
  const int i = c.top_index_ + y;
  // A click on the empty rows below the last item does nothing.
  if (i < 0 || i >= n) return;
  c.MoveListSelection(i, true);
  if (!double_click) return;
  // The kind acts before the program's event: a directory list has by then entered the directory
  // and reread its items, so i may no longer name the same item when OnDblClick runs.
  DoubleClicked(c, i);
  if (c.OnDblClick) c.OnDblClick();
}

bool Control::ListBoxKind::Caret(const Control& c, int& x, int& y) const {
  // The cursor marks the focused list: on the chosen item, or on the
  // first one shown while none is chosen.
  const bool shown = c.list_index_ >= c.top_index_ && c.list_index_ < c.top_index_ + c.VisibleItems();
  x = c.ScreenLeft();
  y = c.ScreenTop() + (shown ? c.list_index_ - c.top_index_ : 0);
  return true;
}

// ---- the combo box ----

std::string Control::ComboBoxKind::Text(const Control& c) const {
  // Style 2 has no edit field, so its text is that of the chosen item; the other styles return
  // what stands in the field, whether or not an item matches.
  if (c.combo_style_ != 2) return c.text_;
  return c.list_index_ >= 0 && c.list_index_ < c.ListCount() ? c.items_[c.list_index_] : std::string();
}

void Control::ComboBoxKind::SetText(Control& c, const std::string& text) {
  if (c.combo_style_ == 2) {
    // A drop-down list shows only its items.
    for (int i = 0; i < c.ListCount(); ++i)
      if (c.items_[i] == text) {
        c.SetListIndex(i);
        return;
      }
    return;
  }
  // The caret goes to the end with nothing selected, also when the text is the same; only a real
  // change is reported. The chosen index is not touched.
  bool changed = text != c.text_;
  c.text_ = text;
  c.sel_start_ = static_cast<int>(c.text_.size());
  c.sel_length_ = 0;
  c.caret_ = c.sel_start_;
  c.Invalidate();
  if (changed) c.FireChange();
}

// The base empties the list; the edit field's text lies outside it and goes here. OnChange is not
// fired.
void Control::ComboBoxKind::Clear(Control& c) {
  Behaviour::Clear(c);
  c.text_.clear();
}

void Control::ComboBoxKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  Runtime& rt = Runtime::Get();
  const int x = look.x, y = look.y, fg = look.fore, back = c.back_;
  // The last column belongs to the arrow, so the text has one cell less than the control.
  const int w = std::max(1, c.width_ - 1);
  p.Fill(x, y, w, 1, ' ', fg, back);
  const std::string shown = Text(c);
  if (c.combo_style_ == 2) {
    p.Text(x, y, shown, look.focus ? back : fg, look.focus ? fg : back, w);
  } else {
    const int ss = c.sel_start_, se = c.sel_start_ + c.sel_length_;
    for (int col = 0; col < w; ++col) {
      // The field scrolls sideways: cell 0 shows character scroll_x_. The selection's bounds count
      // in characters of the whole text, so they are compared with i, not with col.
      int i = c.scroll_x_ + col;
      if (i >= static_cast<int>(shown.size())) break;
      bool sel = look.focus && i >= ss && i < se;
      p.Put(x + col, y, static_cast<unsigned char>(shown[i]), sel ? back : fg, sel ? fg : back);
    }
  }
  p.Put(x + c.width_ - 1, y, 25, rt.Setting(kScrollBarFore), rt.Setting(kScrollBarBack));
}

bool Control::ComboBoxKind::Key(Control& c, int key, int shift, int ch) {
  // Alt+Down and F4 open and close the list.
  if ((key == kKeyDown && (shift & kAlt)) || key == kKeyF4) {
    // Opening fires OnDropDown before the redraw is asked for, so a handler can still fill the
    // list.
    c.dropped_ = !c.dropped_;
    if (c.dropped_ && c.OnDropDown) c.OnDropDown();
    c.Invalidate();
    return true;
  }
  if (ch == 0 && (key == kKeyDown || key == kKeyUp)) {
    const int n = c.ListCount();
    if (n == 0) return true;
    // With nothing chosen both arrows pick the first item. They move the choice at once, open or
    // closed.
    int i = c.list_index_ < 0 ? 0 : c.list_index_ + (key == kKeyDown ? 1 : -1);
    c.MoveListSelection(std::clamp(i, 0, n - 1), true);
    return true;
  }
  // While the list is open Enter and Escape just close it. The arrows have already moved the
  // choice, so Enter has nothing to accept and Escape does not bring the old one back.
  if ((ch == 13 || ch == 27) && c.dropped_) {
    c.CloseDropDown();
    return true;
  }
  if (c.combo_style_ == 2) {
    if (ch > 32 && CodePageChar(ch) != 0) c.FirstLetterJump(CodePageChar(ch));
    // Without an edit field typed characters have no other use here, so they are taken even when
    // no item matches; keys without a character are passed back.
    return ch != 0;
  }
  return EditKey(c, key, shift, ch);
}

void Control::ComboBoxKind::MouseDown(Control& c, int x, int y, bool double_click, int shift) {
  // The arrow opens and closes the list; a drop-down list opens anywhere.
  if (x < c.width_ - 1 && c.combo_style_ != 2) return;
  c.dropped_ = !c.dropped_;
  if (c.dropped_ && c.OnDropDown) c.OnDropDown();
  c.Invalidate();
}

bool Control::ComboBoxKind::Caret(const Control& c, int& x, int& y) const {
  return c.combo_style_ != 2 && TextBoxKind::Caret(c, x, y);
}

// The list hangs directly below the field and shows 1 to 8 rows, one even when it is empty. On
// false the four results are left unset, so they must not be read.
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
  // Puts the chosen item on the last row once it lies beyond the first page: with 20 items, 8 rows
  // and item 10 chosen the top is 3. The clamp gives 0 for an early choice or none.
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
  // Closed before the choice moves, so a click handler already finds the list shut. DropDownRect
  // has to be asked earlier, as it fails once dropped_ is false.
  dropped_ = false;
  Invalidate();
  // A click on the blank row of an empty list closes it and chooses nothing.
  if (i >= 0 && i < ListCount()) MoveListSelection(i, true);
}

void Control::CloseDropDown() {
  // Calling this for a list that is already closed costs no redraw.
  if (!dropped_) return;
  dropped_ = false;
  Invalidate();
}

}  // namespace forms
