// Menus: the menu bar of a window, its drop-down menus and submenus, by
// keys and by mouse, and their drawing over the windows.
#include <algorithm>
#include <cctype>

#include "forms/forms.h"
#include "forms/painter.h"

namespace forms {

namespace {

// Runs a window's menus from two pieces of state: menu_form_, the window whose menus are open, and
// menu_path_, the highlighted index at each level from the bar downwards. LayoutMenus rebuilds the
// boxes from that path for each key, click and drawing, so no positions are kept between them. The
// path grows through DropSubMenu, which lets a title's Click handler run first and reads the items
// afterwards. Choosing a command closes the menus before its handler runs. The indexes count
// visible items only, so a path must be checked again after a handler may have shown or hidden
// some.
bool Selectable(const MenuItem* m) { return m->Visible() && !m->IsSeparator(); }

// One level as laid out: entry k of a layout shows the items that entry k of the path picks from.
// The item pointers are borrowed from the form's menus.
struct MenuLevel {
  MenuItem* parent = nullptr;
  std::vector<MenuItem*> items;
  int x = 0, y = 0, w = 0, h = 0;  // box (levels >= 1); bar row for level 0
  int label_room = 0;              // cells for a caption (levels >= 1)
  std::vector<int> bar_x;          // level 0: column of each bar item
  std::vector<int> bar_w;
};

int FirstSelectable(const std::vector<MenuItem*>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (Selectable(items[i])) return static_cast<int>(i);
  // An empty list or one of separators only gives -1, which callers must test before using it as
  // an index.
  return -1;
}

// Moves to the next selectable item in the direction of step, wrapping at both ends. Disabled
// items count as selectable, so the highlight can rest on them.
int StepSelectable(const std::vector<MenuItem*>& items, int from, int step) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    // Adding n before the second remainder keeps the index from going negative: with 5 items, from
    // 0 by -1 gives (-1 + 5) % 5 = 4. Starting at 0 with step -1 therefore finds the last
    // selectable item.
    i = ((i + step) % n + n) % n;
    if (Selectable(items[i])) return i;
  }
  return from;
}

// The cells a drop-down menu takes besides its captions: the frame and a
// blank on either side, and the column of shortcuts with two blanks
// before it when an item has a shortcut.
int MenuChrome(const std::vector<MenuItem*>& items) {
  int short_w = 0;
  for (MenuItem* m : items) short_w = std::max(short_w, static_cast<int>(m->ShortcutText().size()));
  // With a longest shortcut of 6 cells this is 6 + 2 + 4 = 12; without shortcuts it is 4.
  return (short_w ? short_w + 2 : 0) + 4;
}

// Level k exists only when path entry k - 1 names an item with visible items below it. The result
// can thus be shorter than the path, but it holds at least the bar unless the form is null.
std::vector<MenuLevel> LayoutMenus(Form* form, const std::vector<int>& path, int screen_w) {
  std::vector<MenuLevel> levels;
  if (!form) return levels;
  int l, t, w, h;
  form->ScreenRect(l, t, w, h);
  MenuLevel bar;
  bar.parent = &form->Menu();
  bar.items = form->Menu().VisibleItems();
  bar.y = form->GetBorderStyle() == kBorderNone ? t : t + 1;
  // The bar starts one blank in from the window's inside, and each item is its caption with a
  // blank on either side. In a bordered window at column 0, captions of 4 cells start their items
  // at columns 2 and 8.
  int x = (form->GetBorderStyle() == kBorderNone ? l : l + 1) + 1;
  for (MenuItem* m : bar.items) {
    int len = static_cast<int>(StripAccess(m->Label()).size());
    bar.bar_x.push_back(x);
    bar.bar_w.push_back(len + 2);
    x += len + 2;
  }
  levels.push_back(bar);
  for (std::size_t k = 1; k < path.size(); ++k) {
    // This refers into the list itself, so it must not be used after the push_back that ends the
    // pass.
    const MenuLevel& prev = levels.back();
    int sel = path[k - 1];
    if (sel < 0 || sel >= static_cast<int>(prev.items.size())) break;
    MenuItem* parent = prev.items[sel];
    MenuLevel lv;
    lv.parent = parent;
    lv.items = parent->VisibleItems();
    if (lv.items.empty()) break;
    int label_w = 0;
    for (MenuItem* m : lv.items)
      label_w = std::max(label_w, static_cast<int>(StripAccess(m->Label()).size()));
    // Never wider than the screen: captions too long for it are cut.
    const int chrome = MenuChrome(lv.items);
    // On a screen of 80 with a chrome of 12, a caption of 70 gets 68 cells and the box is 80 wide.
    lv.label_room = std::max(0, std::min(label_w, screen_w - chrome));
    lv.w = lv.label_room + chrome;
    lv.h = static_cast<int>(lv.items.size()) + 2;
    if (k == 1) {
      lv.x = prev.bar_x[sel];
      lv.y = prev.y + 1;
    } else {
      // A submenu covers its parent's right frame by one column. Item sel stands on row prev.y + 1
      // + sel, so with this top row the submenu's first item is level with it.
      lv.x = prev.x + prev.w - 1;
      lv.y = prev.y + sel;
    }
    // A box that would pass the right edge slides left: at column 70 and 22 wide on a screen of 80
    // it moves to 58.
    if (lv.x + lv.w > screen_w) lv.x = std::max(0, screen_w - lv.w);
    levels.push_back(lv);
  }
  return levels;
}

}  // namespace

int Runtime::MenuLabelRoom(const MenuItem& menu) const {
  return std::max(0, ScreenWidth() - MenuChrome(menu.VisibleItems()));
}

// The form and path are set before anything drops, because MenuOpening saves and restores them
// around the title's handler.
void Runtime::OpenMenu(Form* form, int top_index, bool dropped) {
  menu_form_ = form;
  menu_path_.assign(1, top_index);
  Invalidate();
  if (!dropped) return;
  auto items = form->Menu().VisibleItems();
  if (top_index >= 0 && top_index < static_cast<int>(items.size())) DropSubMenu(items[top_index]);
}

// Returns true when the menus stand open at the title, so that the caller may add a level. After
// false the caller must leave the path alone: the menus are closed or belong to the handler.
bool Runtime::MenuOpening(MenuItem* title) {
  if (!title->OnClick) return true;
  // The handler runs with the menus closed, so that a box it shows takes
  // the keys; then the menus are as they were, unless the handler put its
  // window away or opened menus of its own.
  Form* form = menu_form_;
  const std::vector<int> path = menu_path_;
  menu_form_ = nullptr;
  menu_path_.clear();
  // The copy keeps the running handler alive even if it replaces the title's OnClick.
  Handler h = title->OnClick;
  h();
  if (menu_form_ || !form || !form->Loaded() || !form->Visible()) return false;
  // The path must still lead to the title.
  MenuItem* at = &form->Menu();
  // The items are read afresh at each step. If the handler hid the first bar item, index 0 now
  // names its neighbour, and the comparison with the title fails.
  for (int index : path) {
    auto items = at->VisibleItems();
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    at = items[static_cast<std::size_t>(index)];
  }
  if (at != title) return false;
  menu_form_ = form;
  menu_path_ = path;
  Invalidate();
  return true;
}

// With last set the highlight starts at the bottom, as for Up on the bar. False means only that
// MenuOpening did not leave the menus open at the title.
bool Runtime::DropSubMenu(MenuItem* title, bool last) {
  // An item without a menu of its own is a command: it is chosen, never
  // dropped.
  if (title->VisibleItems().empty()) return true;
  if (!MenuOpening(title)) return false;
  // Read after the handler, which may have changed what the menu shows.
  auto sub = title->VisibleItems();
  int i = last ? StepSelectable(sub, 0, -1) : FirstSelectable(sub);
  // The box is laid out only once the path has an entry for it, so a menu with nothing selectable
  // does not open.
  if (i >= 0) menu_path_.push_back(i);
  return true;
}

int Runtime::BarItemFor(Form* form, char letter) const {
  auto items = form->Menu().VisibleItems();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (AccessKey(items[i]->Label()) == letter && items[i]->Enabled()) return static_cast<int>(i);
  return -1;
}

// Returns whether the key was used; on false DispatchKey goes on to the window's controls or to
// another window's bar.
bool Runtime::OpenMenuBar(Form* form, char letter) {
  auto items = form->Menu().VisibleItems();
  if (letter == 0) {
    // F10: the bar, its first item marked, nothing dropped yet.
    int first = FirstSelectable(items);
    if (first >= 0) OpenMenu(form, first, false);
    return !items.empty();
  }
  const int i = BarItemFor(form, letter);
  if (i < 0) return false;
  // A bar item without a menu of its own is chosen at once.
  if (items[i]->VisibleItems().empty())
    ChooseMenuItem(items[i]);
  else
    OpenMenu(form, i, true);
  return true;
}

void Runtime::CloseMenus() {
  if (!menu_form_) return;
  menu_form_ = nullptr;
  menu_path_.clear();
  Invalidate();
}

void Runtime::ChooseMenuItem(MenuItem* item) {
  if (!item) return;
  // Dropping a menu does not test Enabled, so the whole chain of parents is checked here. A
  // refusal leaves open menus as they are.
  for (MenuItem* m = item; m; m = m->ParentItem())
    if (!m->Enabled()) {
      return;
    }
  // While menu_form_ is set, DispatchKey sends keys to the menus, so a window shown by the handler
  // would get none.
  CloseMenus();
  if (item->OnClick) {
    Handler h = item->OnClick;
    h();
  }
}

// Takes all keys while the menus are open, including those that match nothing.
bool Runtime::MenuKey(const InputEvent& ev) {
  auto levels = LayoutMenus(menu_form_, menu_path_, ScreenWidth());
  if (levels.empty()) {
    CloseMenus();
    return true;
  }
  // Drop levels that the layout could not open.
  if (menu_path_.size() > levels.size()) menu_path_.resize(levels.size());
  std::size_t k = menu_path_.size() - 1;
  // This list and k describe the menus before the key; the actions below change menu_path_ but not
  // this layout.
  const std::vector<MenuItem*>& items = levels[k].items;
  auto current = [&]() -> MenuItem* {
    int i = menu_path_[k];
    return i >= 0 && i < static_cast<int>(items.size()) ? items[i] : nullptr;
  };
  auto open_sub = [&](MenuItem* m) { DropSubMenu(m); };
  // Moves along the bar with the path cut back to one entry, and drops the neighbour's menu if one
  // was dropped before.
  auto bar_move = [&](int step) {
    const auto& bar = levels[0].items;
    bool dropped = menu_path_.size() >= 2;
    int i = StepSelectable(bar, menu_path_[0], step);
    menu_path_.assign(1, i);
    if (dropped && i >= 0) open_sub(bar[i]);
  };
  Invalidate();
  int key = ev.key_code;
  if (key == kKeyF10 || (key == kKeyEscape && menu_path_.size() == 1)) {
    CloseMenus();
    return true;
  }
  if (key == kKeyEscape) {
    menu_path_.pop_back();
    return true;
  }
  // Keys that carry a character go on to the access letters, except Enter, which has one but acts
  // as a command here.
  if (ev.ch == 0 || key == kKeyReturn) {
    switch (key) {
      case kKeyLeft:
        // Only a submenu (three entries or more) closes on Left; from a first drop-down it moves
        // along the bar.
        if (menu_path_.size() > 2)
          menu_path_.pop_back();
        else
          bar_move(-1);
        return true;
      case kKeyRight: {
        MenuItem* m = current();
        if (menu_path_.size() >= 2 && m && !m->VisibleItems().empty())
          open_sub(m);
        else
          bar_move(+1);
        return true;
      }
      case kKeyDown:
        if (menu_path_.size() == 1) {
          if (MenuItem* m = current()) open_sub(m);
        } else {
          menu_path_[k] = StepSelectable(items, menu_path_[k], +1);
        }
        return true;
      case kKeyUp:
        if (menu_path_.size() == 1) {
          if (MenuItem* m = current()) DropSubMenu(m, true);
        } else {
          menu_path_[k] = StepSelectable(items, menu_path_[k], -1);
        }
        return true;
      case kKeyHome:
        if (menu_path_.size() > 1) menu_path_[k] = FirstSelectable(items);
        return true;
      case kKeyEnd:
        if (menu_path_.size() > 1) menu_path_[k] = StepSelectable(items, 0, -1);
        return true;
      case kKeyReturn: {
        MenuItem* m = current();
        if (!m) return true;
        if (!m->VisibleItems().empty())
          open_sub(m);
        else if (m->Enabled())
          ChooseMenuItem(m);
        else
          Beep();
        return true;
      }
      default:
        break;
    }
  }
  // Access letters, typed plain or with Alt.
  int letter = ev.ch ? ev.ch : ((ev.shift & kAlt) ? AccessKeyOf(ev.key_code) : 0);
  // The range leaves out blanks, control codes and bytes beyond ASCII.
  if (letter > 32 && letter < 128) {
    char up = static_cast<char>(std::toupper(letter));
    std::vector<int> matches;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (Selectable(items[i]) && AccessKey(items[i]->Label()) == up) matches.push_back(static_cast<int>(i));
    if (matches.size() > 1) {
      // Several items share the letter: each press highlights the next of
      // them, and Enter chooses.
      int next = matches.front();
      // With matches at 1 and 4, a highlight on 1 moves to 4; on 4 nothing lies beyond, so it
      // returns to 1.
      for (int i : matches)
        if (i > menu_path_[k]) {
          next = i;
          break;
        }
      menu_path_[k] = next;
      return true;
    }
    if (matches.size() == 1) {
      menu_path_[k] = matches.front();
      MenuItem* m = items[matches.front()];
      if (!m->VisibleItems().empty())
        open_sub(m);
      else if (m->Enabled())
        ChooseMenuItem(m);
      else
        Beep();
      return true;
    }
  }
  return true;
}

bool Runtime::MenuMouse(const InputEvent& ev) {
  auto levels = LayoutMenus(menu_form_, menu_path_, ScreenWidth());
  Invalidate();
  // Deepest box first, as it is drawn over the others.
  for (int k = static_cast<int>(levels.size()) - 1; k >= 1; --k) {
    const MenuLevel& lv = levels[k];
    if (ev.x >= lv.x && ev.x < lv.x + lv.w && ev.y > lv.y && ev.y < lv.y + lv.h - 1) {
      // The test above leaves out the top and bottom frame rows, so for n items this is 0 to n -
      // 1.
      int i = ev.y - lv.y - 1;
      MenuItem* m = lv.items[i];
      if (!Selectable(m)) return true;
      // Closes any deeper menus first, since DropSubMenu adds its entry at the end of the path.
      menu_path_.resize(k + 1);
      menu_path_[k] = i;
      if (!m->VisibleItems().empty()) {
        DropSubMenu(m);
      } else if (m->Enabled()) {
        ChooseMenuItem(m);
      }
      return true;
    }
  }
  const MenuLevel& bar = levels.empty() ? MenuLevel() : levels[0];
  if (!levels.empty() && ev.y == bar.y) {
    for (std::size_t i = 0; i < bar.items.size(); ++i) {
      if (ev.x >= bar.bar_x[i] && ev.x < bar.bar_x[i] + bar.bar_w[i]) {
        // A click on the title of a dropped menu closes it; a title that is merely marked drops.
        if (menu_path_.size() >= 2 && menu_path_[0] == static_cast<int>(i))
          CloseMenus();
        else if (bar.items[i]->VisibleItems().empty())
          ChooseMenuItem(bar.items[i]);
        else
          OpenMenu(menu_form_, static_cast<int>(i), true);
        return true;
      }
    }
  }
  // The click is used up by closing and does not reach the window under it.
  CloseMenus();
  return true;
}

void Runtime::DrawMenus(CellGrid& grid, int top, int bottom) const {
  if (!menu_form_) return;
  auto levels = LayoutMenus(menu_form_, menu_path_, grid.Width());
  if (levels.empty()) return;
  // The layout covers the whole screen; the painter's clip keeps the drawing to the rows being
  // composed.
  Painter p(grid, 0, top, grid.Width(), bottom);
  int mf = Setting(kMenuFore), mb = Setting(kMenuBack);
  int sf = Setting(kMenuSelectedFore), sb = Setting(kMenuSelectedBack);
  int ak = Setting(kAccessKeyColor), dis = Setting(kDisabledFore);
  const MenuLevel& bar = levels[0];
  if (!menu_path_.empty()) {
    int i = menu_path_[0];
    if (i >= 0 && i < static_cast<int>(bar.items.size())) {
      MenuItem* m = bar.items[i];
      p.Fill(bar.bar_x[i], bar.y, bar.bar_w[i], 1, ' ', sf, sb);
      p.Caption(bar.bar_x[i] + 1, bar.y, m->Label(), m->Enabled() ? sf : dis, sb, ak);
    }
  }
  bool shadow = Setting(kWindowShadow) == -1;
  // Outer levels come first, so each box and its shadow fall over the menus that opened it.
  for (std::size_t k = 1; k < levels.size(); ++k) {
    const MenuLevel& lv = levels[k];
    if (shadow) {
      for (int r = 1; r <= lv.h; ++r) {
        p.Shade(lv.x + lv.w, lv.y + r);
        p.Shade(lv.x + lv.w + 1, lv.y + r);
      }
      for (int c = 2; c < lv.w + 2; ++c) p.Shade(lv.x + c, lv.y + lv.h);
    }
    p.Box(lv.x, lv.y, lv.w, lv.h, mf, mb, true);
    int sel = k < menu_path_.size() ? menu_path_[k] : -1;
    for (std::size_t i = 0; i < lv.items.size(); ++i) {
      MenuItem* m = lv.items[i];
      int row = lv.y + 1 + static_cast<int>(i);
      if (m->IsSeparator()) {
        // The line runs over both frame columns, so it must come after Box.
        p.Put(lv.x, row, 195, mf, mb);
        for (int c = 1; c < lv.w - 1; ++c) p.Put(lv.x + c, row, 196, mf, mb);
        p.Put(lv.x + lv.w - 1, row, 180, mf, mb);
        continue;
      }
      bool is_sel = static_cast<int>(i) == sel;
      // The disabled colour wins over the selected one; the highlight then shows by its background
      // alone.
      int f = m->Enabled() ? (is_sel ? sf : mf) : dis;
      int b = is_sel ? sb : mb;
      p.Fill(lv.x + 1, row, lv.w - 2, 1, ' ', f, b);
      if (m->Checked()) p.Put(lv.x + 1, row, 251, f, b);
      p.Caption(lv.x + 2, row, m->Label(), f, b, m->Enabled() ? ak : dis, lv.label_room);
      std::string sc = m->ShortcutText();
      // In a box 22 wide with 10 cells for captions and a shortcut of 6, the caption takes columns
      // 2 to 11, the shortcut 14 to 19, and the submenu mark 20.
      if (!sc.empty()) p.Text(lv.x + lv.w - 2 - static_cast<int>(sc.size()), row, sc, f, b);
      if (!m->VisibleItems().empty()) p.Put(lv.x + lv.w - 2, row, 16, f, b);
    }
  }
}

}  // namespace forms
