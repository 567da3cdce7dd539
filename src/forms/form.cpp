// Forms and menu items.
#include <algorithm>
#include <cctype>

#include "forms/forms.h"
#include "forms/painter.h"

namespace forms {

// ---- menu items ----

MenuItem::MenuItem(Form* form, MenuItem* parent, std::string name, std::string caption, int index)
    : form_(form), parent_(parent), name_(std::move(name)), caption_(std::move(caption)), index_(index) {
  ParseShortcut();
}

void MenuItem::Invalidate() { Runtime::Get().Invalidate(); }

void MenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  ParseShortcut();
  Invalidate();
}

std::string MenuItem::Label() const {
  auto tab = caption_.find('\t');
  return tab == std::string::npos ? caption_ : caption_.substr(0, tab);
}

std::string MenuItem::ShortcutText() const {
  auto tab = caption_.find('\t');
  return tab == std::string::npos ? std::string() : caption_.substr(tab + 1);
}

// Derives the key and shift mask from the text after the tab, ignoring case. Modifier prefixes may
// come in any order: "Ctrl+Shift+F5" strips to "F5", giving kCtrl | kShift and kKeyF1 + 4. An
// unrecognised rest leaves key 0, which means no shortcut, whatever modifiers were read.
void MenuItem::ParseShortcut() {
  shortcut_key_ = 0;
  shortcut_shift_ = 0;
  std::string s = ShortcutText();
  if (s.empty()) return;
  std::string up;
  // The cast to unsigned char matters: captions hold code-page bytes above 127, and std::toupper
  // is undefined for a negative char.
  for (char c : s) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int shift = 0;
  for (;;) {
    if (up.rfind("CTRL+", 0) == 0) {
      shift |= kCtrl;
      up = up.substr(5);
    } else if (up.rfind("SHIFT+", 0) == 0) {
      shift |= kShift;
      up = up.substr(6);
    } else if (up.rfind("ALT+", 0) == 0) {
      shift |= kAlt;
      up = up.substr(4);
    } else
      break;
  }
  int key = 0;
  // A single letter or digit is its own key code. This test comes first, so a lone "F" is the
  // letter and only "F" with a digit after it is a function key.
  if (up.size() == 1 && std::isalnum(static_cast<unsigned char>(up[0]))) {
    key = static_cast<unsigned char>(up[0]);
  } else if (up.size() >= 2 && up[0] == 'F' && std::isdigit(static_cast<unsigned char>(up[1]))) {
    int n = std::atoi(up.c_str() + 1);
    if (n >= 1 && n <= 12) key = kKeyF1 + n - 1;
  } else if (up == "DEL") {
    key = kKeyDelete;
  } else if (up == "INS") {
    key = kKeyInsert;
  }
  shortcut_key_ = key;
  shortcut_shift_ = shift;
}

MenuItem& MenuItem::Add(const std::string& name, const std::string& caption, int index) {
  // Items are held by unique_ptr, so the returned reference and earlier ones stay valid when the
  // vector grows.
  items_.push_back(std::make_unique<MenuItem>(form_, this, name, caption, index));
  Invalidate();
  return *items_.back();
}

std::vector<MenuItem*> MenuItem::VisibleItems() const {
  std::vector<MenuItem*> out;
  for (const auto& it : items_)
    if (it->visible_) out.push_back(it.get());
  return out;
}

// Searches depth first: each item is tested before its submenu, and that before the next sibling.
// A negative index matches the first item of that name, whatever its own index.
MenuItem* MenuItem::Find(const std::string& name, int index) {
  for (const auto& it : items_) {
    if (it->name_ == name && (index < 0 || it->index_ == index)) return it.get();
    if (MenuItem* m = it->Find(name, index)) return m;
  }
  return nullptr;
}

// ---- forms ----

Form::Form(std::string name) : name_(std::move(name)) {
  menu_ = std::make_unique<MenuItem>(this, nullptr, "", "", -1);
  Runtime::Get().Register(this);
}

// The runtime keeps plain pointers to the form and its timers, so all of them are withdrawn here
// before the members are destroyed.
Form::~Form() {
  Runtime& rt = Runtime::Get();
  rt.RemoveFromScreen(this);
  for (auto& c : controls_)
    if (c->GetKind() == Kind::Timer) rt.UnregisterTimer(c.get());
  rt.Unregister(this);
}

void Form::Invalidate() { Runtime::Get().Invalidate(); }

void Form::Load() {
  if (loaded_) return;
  if (!built_) {
    // While this flag is set, Add counts controls as part of the design, and looking up a control
    // by name does not call Load again from inside Build.
    building_ = true;
    Build();
    building_ = false;
    built_ = true;
    // Captured once, after the first Build and before OnLoad, so ResetDesign brings back what
    // Build set and not what a handler changed later.
    if (!design_captured_) {
      design_captured_ = true;
      design_caption_ = caption_;
      design_left_ = left_;
      design_top_ = top_;
      design_width_ = width_;
      design_height_ = height_;
    }
  }
  // Set before OnLoad runs: a handler that reaches for a control through operator() would
  // otherwise start Load again.
  loaded_ = true;
  shown_since_load_ = false;
  for (auto& c : controls_)
    if (c->GetKind() == Kind::Timer) Runtime::Get().TimerChanged(c.get());
  if (OnLoad) OnLoad();
  Invalidate();
}

void Form::Show(bool modal) {
  Runtime& rt = Runtime::Get();
  if (!loaded_) Load();
  // The OnLoad handler may have unloaded the form again; there is then nothing to show.
  if (!loaded_) return;
  bool was_visible = visible_;
  visible_ = true;
  // Activation events are held back here (false) so that Resize can run first; UpdateActivation
  // below delivers them.
  rt.BringToFront(this, false);
  // The earlier focus is kept if it can still take it; otherwise the first focusable tab stop gets
  // it, or none. The pointer is set directly, without events, because GotFocus has to wait until
  // after Activate.
  if (!active_control_ || !active_control_->CanFocus()) {
    auto order = TabOrder();
    active_control_ = nullptr;
    for (Control* c : order)
      if (c->CanFocus() && c->TabStop()) {
        active_control_ = c;
        break;
      }
  }
  // Resize fires on the first showing after a load only; hiding and showing the form again does
  // not repeat it.
  if (!was_visible && !shown_since_load_) {
    shown_since_load_ = true;
    if (OnResize) OnResize();
  }
  // Load, Resize, Activate, then the focused control's GotFocus.
  rt.UpdateActivation();
  // The handlers run above may have hidden the form or moved the focus, so visibility and the
  // active control are looked at afresh.
  if (!was_visible && visible_ && active_control_ && active_control_->OnGotFocus)
    active_control_->OnGotFocus();
  Invalidate();
  if (!modal || !visible_) return;
  ++modal_depth_;
  // The destructor lowers the modal count however the loop ends, also when ProgramEnd or an error
  // thrown by a handler unwinds through RunOnce. Otherwise IsModal would stay true.
  struct Leave {
    Form* f;
    ~Leave() { --f->modal_depth_; }
  } leave{this};
  while (visible_ && loaded_) rt.RunOnce();
}

void Form::Hide() {
  if (!visible_) return;
  // Clearing this flag is also what ends the loop of a modal Show, at its next test.
  visible_ = false;
  Runtime::Get().RemoveFromScreen(this);
  Invalidate();
  Runtime::Get().UpdateActivation();
}

bool Form::Unload() {
  if (!loaded_) return true;
  // An Unload called from within the form's own OnUnload handler is turned down, which keeps the
  // handler from running recursively.
  if (unloading_) return false;
  unloading_ = true;
  int cancel = 0;
  try {
    if (OnUnload) OnUnload(cancel);
  } catch (...) {
    // Without this reset a handler that threw once would make every later Unload return false.
    unloading_ = false;
    throw;
  }
  unloading_ = false;
  if (cancel) return false;
  // The window below hears Activate once this one is gone.
  if (visible_) {
    visible_ = false;
    Runtime::Get().RemoveFromScreen(this);
  }
  loaded_ = false;
  // Controls added outside Build could not be made again by it. Such a form keeps its controls and
  // built_ stays true, so the next Load skips Build and runs only OnLoad.
  if (!external_controls_) ResetDesign();
  Invalidate();
  Runtime::Get().UpdateActivation();
  return true;
}

void Form::ResetDesign() {
  Runtime& rt = Runtime::Get();
  for (auto& c : controls_) {
    if (c->GetKind() == Kind::Timer) rt.UnregisterTimer(c.get());
    // Handed to the runtime rather than destroyed, since the unload may have been started by a
    // handler belonging to this very control. The vector holds null pointers until the clear
    // below.
    rt.Bury(std::move(c));
  }
  controls_.clear();
  rt.Bury(std::move(menu_));
  // The menu root must never be null: Menu, HasMenuBar and MenuNamed use it without a test.
  menu_ = std::make_unique<MenuItem>(this, nullptr, "", "", -1);
  active_control_ = nullptr;
  built_ = false;
  // Numbering starts over so that the rebuilt controls get the same tab indices as the first time.
  next_tab_index_ = 0;
  // Design values of the form itself come back; its handlers stay, and
  // Build sets them again.
  caption_ = design_caption_;
  left_ = design_left_;
  top_ = design_top_;
  width_ = design_width_;
  height_ = design_height_;
  window_state_ = kNormal;
  tag_.clear();
  key_preview_ = false;
  min_button_ = max_button_ = false;
}

void Form::Refresh() {
  Invalidate();
  // A window not on the screen has nothing to show: drawing now would put
  // up a frame without it (at start-up, the desktop between the splash and
  // the main window); it is drawn when it is shown.
  if (visible_) Runtime::Get().Redraw();
}

void Form::SetFocus() {
  if (!visible_) return;
  Runtime::Get().BringToFront(this);
}

bool Form::IsActive() const { return Runtime::Get().ActiveForm() == this; }

Control& Form::Add(Kind kind, const std::string& name, int index) {
  // One control added outside Build marks the form for good: from then on Unload no longer resets
  // it to its design.
  if (!building_) external_controls_ = true;
  controls_.push_back(std::make_unique<Control>(this, kind, name, index));
  Control& c = *controls_.back();
  c.tab_index_ = next_tab_index_++;
  if (kind == Kind::Timer) Runtime::Get().RegisterTimer(&c);
  Invalidate();
  return c;
}

Control& Form::Add(Kind kind, const std::string& name, int left, int top, int width, int height,
                   const std::string& caption) {
  return AddAt(kind, name, -1, left, top, width, height, caption);
}

Control& Form::AddAt(Kind kind, const std::string& name, int index, int left, int top, int width, int height,
                     const std::string& caption) {
  Control& c = Add(kind, name, index);
  c.Move(left, top, width, height);
  if (!caption.empty()) c.SetCaption(caption);
  return c;
}

// Unlike Find, this loads the form when needed and throws instead of returning null. The three
// flags keep it from loading during Build or an unload.
Control& Form::operator()(const std::string& name, int index) {
  if (!loaded_ && !unloading_ && !building_) Load();
  Control* c = Find(name, index);
  if (!c) {
    throw FormsError("Control " + name + (index >= 0 ? "(" + std::to_string(index) + ")" : "") +
                     " not found on form " + name_ + ".");
  }
  return *c;
}

Control* Form::Find(const std::string& name, int index) {
  for (auto& c : controls_)
    if (c->Name() == name && (index < 0 || c->Index() == index)) return c.get();
  return nullptr;
}

std::vector<Control*> Form::Array(const std::string& name) {
  if (!loaded_ && !unloading_ && !building_) Load();
  std::vector<Control*> out;
  for (auto& c : controls_)
    if (c->Name() == name) out.push_back(c.get());
  // Sorted by control index, not by order of creation. Gaps in the indices are closed up, so a
  // position in the result need not equal the control's Index.
  std::sort(out.begin(), out.end(), [](Control* a, Control* b) { return a->Index() < b->Index(); });
  return out;
}

MenuItem& Form::MenuNamed(const std::string& name, int index) {
  if (!loaded_ && !unloading_ && !building_) Load();
  MenuItem* m = menu_->Find(name, index);
  if (!m) throw FormsError("Menu item " + name + " not found on form " + name_ + ".");
  return *m;
}

bool Form::HasMenuBar() const { return !menu_->VisibleItems().empty(); }

void Form::SetWidth(int v) {
  width_ = std::max(v, 4);
  Invalidate();
}

void Form::SetHeight(int v) {
  height_ = std::max(v, 2);
  Invalidate();
}

void Form::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  // A negative width or height means "leave the size as it is"; left and top are always taken,
  // negative ones too.
  if (width >= 0) SetWidth(width);
  if (height >= 0) SetHeight(height);
  Invalidate();
}

void Form::SetWindowState(int state) {
  if (state == window_state_) return;
  window_state_ = state;
  Invalidate();
  // A state set during Build fires no Resize, as the form is not loaded yet; Show fires the first
  // one.
  if (loaded_ && OnResize) OnResize();
  // A minimized window gives way to the one below it.
  if (visible_) Runtime::Get().UpdateActivation();
}

int Form::MaxButtonX() const {
  if (!max_button_ || border_style_ == kBorderNone || window_state_ == kMinimized) return -1;
  int l, t, w, h;
  ScreenRect(l, t, w, h);
  return l + w - 2;
}

int Form::MinButtonX() const {
  if (!min_button_ || border_style_ == kBorderNone || window_state_ == kMinimized) return -1;
  int l, t, w, h;
  ScreenRect(l, t, w, h);
  // With left 10 and width 40 the border is in column 49 and the maximize button in 48. The
  // minimize button sits at 47 beside it, or at 48 when it is alone.
  return l + w - (max_button_ ? 3 : 2);
}

void Form::ScreenRect(int& left, int& top, int& width, int& height) const {
  Runtime& rt = Runtime::Get();
  if (window_state_ == kMaximized) {
    left = 0;
    top = 0;
    width = rt.ScreenWidth();
    height = rt.ScreenHeight();
    return;
  }
  if (window_state_ == kMinimized) {
    // A six-character caption gives a width of 12; long ones stop at 24. The stored position and
    // size are not touched, so restoring the window brings them back.
    width = std::min<int>(static_cast<int>(StripAccess(caption_).size()) + 6, 24);
    height = 1;
    left = left_;
    top = rt.ScreenHeight() - 1;
    return;
  }
  left = left_;
  top = top_;
  width = width_;
  height = height_;
}

int Form::ClientLeft() const {
  int l, t, w, h;
  ScreenRect(l, t, w, h);
  return border_style_ == kBorderNone ? l : l + 1;
}

int Form::ClientTop() const {
  int l, t, w, h;
  ScreenRect(l, t, w, h);
  int top = border_style_ == kBorderNone ? t : t + 1;
  // The bar counts only while it has a visible item, so hiding the last one moves every control up
  // a row. ClientHeight makes the same allowance: a bordered form 10 high has 8 rows inside, 7
  // with a menu.
  if (HasMenuBar()) ++top;
  return top;
}

int Form::ClientWidth() const {
  int l, t, w, h;
  ScreenRect(l, t, w, h);
  return border_style_ == kBorderNone ? w : std::max(0, w - 2);
}

int Form::ClientHeight() const {
  int l, t, w, h;
  ScreenRect(l, t, w, h);
  int ch = border_style_ == kBorderNone ? h : std::max(0, h - 2);
  if (HasMenuBar()) --ch;
  return std::max(0, ch);
}

void Form::Centre() {
  Runtime& rt = Runtime::Get();
  left_ = (rt.ScreenWidth() - width_) / 2;
  top_ = (rt.ScreenHeight() - height_) / 2;
  // A form larger than the screen is pinned to the top-left corner, which keeps its title bar in
  // view.
  if (left_ < 0) left_ = 0;
  if (top_ < 0) top_ = 0;
  Invalidate();
}

std::vector<Control*> Form::TabOrder() const {
  std::vector<Control*> out;
  for (const auto& c : controls_) out.push_back(c.get());
  // The stable sort keeps controls with equal tab indices in the order they were added.
  std::stable_sort(out.begin(), out.end(),
                   [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  return out;
}

void Form::SetActiveControl(Control* control, bool fire_events) {
  if (control == active_control_) return;
  Control* old = active_control_;
  active_control_ = control;
  if (old) old->CloseDropDown();
  Invalidate();
  if (!fire_events) return;
  if (old && old->OnLostFocus) old->OnLostFocus();
  // The LostFocus handler may itself have moved the focus; GotFocus is then not sent to a control
  // that no longer has it.
  if (active_control_ == control && control && control->OnGotFocus) control->OnGotFocus();
}

void Form::FocusNext(bool backwards, bool fire_events) {
  auto order = TabOrder();
  std::vector<Control*> stops;
  // The active control stays in the list even when it is no tab stop, so that the next step is
  // counted from its place.
  for (Control* c : order)
    if (c->CanFocus() && (c->TabStop() || c == active_control_)) stops.push_back(c);
  // Only the chosen option of a group is a tab stop.
  std::vector<Control*> filtered;
  for (Control* c : stops) {
    // An unchosen option is passed over if another one in its container is chosen or has the
    // focus. With neither, all options of the group remain stops.
    if (c->GetKind() == Kind::OptionButton && c->Value() == 0 && c != active_control_) {
      bool group_has_value = false;
      for (Control* o : stops)
        if (o != c && o->GetKind() == Kind::OptionButton && o->Container() == c->Container() &&
            (o->Value() == 1 || o == active_control_))
          group_has_value = true;
      if (group_has_value) continue;
    }
    filtered.push_back(c);
  }
  if (filtered.empty()) {
    SetActiveControl(nullptr, fire_events);
    return;
  }
  auto it = std::find(filtered.begin(), filtered.end(), active_control_);
  int n = static_cast<int>(filtered.size());
  int i;
  if (it == filtered.end()) {
    i = backwards ? n - 1 : 0;
  } else {
    i = static_cast<int>(it - filtered.begin());
    // Adding n before the modulo wraps backwards without going negative: of 3 stops, from 0 back
    // is (0 + 3 - 1) % 3 = 2.
    i = backwards ? (i + n - 1) % n : (i + 1) % n;
  }
  SetActiveControl(filtered[i], fire_events);
}

Control* Form::DefaultButton() const {
  for (const auto& c : controls_)
    if (c->GetKind() == Kind::CommandButton && c->IsDefault() && c->CanFocus()) return c.get();
  return nullptr;
}

Control* Form::CancelButton() const {
  for (const auto& c : controls_)
    if (c->GetKind() == Kind::CommandButton && c->IsCancel() && c->EffectivelyVisible() &&
        c->EffectivelyEnabled())
      return c.get();
  return nullptr;
}

Control* Form::ControlWithAccessKey(char key) const {
  // When two captions share a key, the first in tab order wins. The key must be passed in upper
  // case, as AccessKey returns it.
  for (Control* c : TabOrder()) {
    if (!c->EffectivelyVisible() || !c->EffectivelyEnabled()) continue;
    if (c->UsesAccessKey() && AccessKey(c->Caption()) == key) return c;
  }
  return nullptr;
}

Control* Form::HitTest(int sx, int sy) {
  // Topmost first: children of frames are drawn after their frames, and
  // later controls over earlier ones.
  Control* hit = nullptr;
  int best_depth = -1;
  for (auto& c : controls_) {
    if (!c->EffectivelyVisible() || c->GetKind() == Kind::Timer) continue;
    int x = c->ScreenLeft(), y = c->ScreenTop();
    int w = c->Width(), h = c->HitHeight();
    if (sx < x || sy < y || sx >= x + w || sy >= y + h) continue;
    int depth = 0;
    for (Control* p = c->Container(); p; p = p->Container()) ++depth;
    // The "or equal" lets a later control win over an earlier one at the same depth, matching the
    // order in which Draw paints them.
    if (depth >= best_depth) {
      best_depth = depth;
      hit = c.get();
    }
  }
  return hit;
}

void Form::Draw(CellGrid& grid, bool active, int top, int bottom) const {
  Runtime& rt = Runtime::Get();
  int l, t, w, h;
  ScreenRect(l, t, w, h);
  Painter screen(grid, 0, top, grid.Width(), bottom);
  // The shadow takes one row below the window: with top 5 and height 10 it lies in row 15, so the
  // window is skipped once the redrawn rows start at 16.
  if (t >= bottom || t + h + 1 <= top) {
    // Neither the window nor its shadow is in those rows; an open list of
    // a combo box may reach below it.
    for (const auto& c : controls_) c->DrawDropDown(screen);
    return;
  }
  int title_bg = active ? rt.Setting(kTitleBarBack) : back_;
  int title_fg = active ? rt.Setting(kTitleBarFore) : fore_;
  if (window_state_ == kMinimized) {
    screen.Fill(l, t, w, 1, ' ', title_fg, title_bg);
    std::string cap = " ";
    cap += StripAccess(caption_);
    screen.Text(l, t, cap, title_fg, title_bg, w);
    return;
  }
  if (rt.Setting(kWindowShadow) == -1 && window_state_ != kMaximized && border_style_ != kBorderNone) {
    for (int r = 1; r <= h; ++r) {
      screen.Shade(l + w, t + r);
      screen.Shade(l + w + 1, t + r);
    }
    for (int c = 2; c < w + 2; ++c) screen.Shade(l + c, t + h);
  }
  screen.Fill(l, t, w, h, ' ', fore_, back_);
  if (border_style_ != kBorderNone) {
    int bfg = active ? rt.Setting(kActiveBorderFore) : fore_;
    int bbg = active ? rt.Setting(kActiveBorderBack) : back_;
    bool dbl = rt.Setting(kThreeD) == -1 && active;
    screen.Box(l, t, w, h, bfg, bbg, false, dbl);
    screen.Fill(l + 1, t, w - 2, 1, ' ', title_fg, title_bg);
    std::string cap = StripAccess(caption_);
    // Room for the caption between the corners: at width 40 with a control box and a button it is
    // 40 - 2 - 4 - 3 = 31. On very narrow windows this goes negative, hence the max with 0 below.
    int cw = w - 2 - (control_box_ ? 4 : 0) - (min_button_ || max_button_ ? 3 : 0);
    if (static_cast<int>(cap.size()) > cw) cap = cap.substr(0, std::max(0, cw));
    int cx = l + (w - static_cast<int>(cap.size())) / 2;
    screen.Text(cx, t, cap, title_fg, title_bg);
    if (control_box_) {
      screen.Put(l + 1, t, '[', title_fg, title_bg);
      screen.Put(l + 2, t, 254, title_fg, title_bg);
      screen.Put(l + 3, t, ']', title_fg, title_bg);
    }
    // Minimize (a triangle down), maximize (up) or, maximized, restore
    // (an arrow up and down).
    if (min_button_) screen.Put(MinButtonX(), t, 31, title_fg, title_bg);
    if (max_button_) screen.Put(MaxButtonX(), t, window_state_ == kMaximized ? 18 : 30, title_fg, title_bg);
  }
  // Menu bar.
  if (HasMenuBar()) {
    int row = border_style_ == kBorderNone ? t : t + 1;
    int mx = border_style_ == kBorderNone ? l : l + 1;
    int mw = border_style_ == kBorderNone ? w : w - 2;
    int mf = rt.Setting(kMenuFore), mb = rt.Setting(kMenuBack);
    screen.Fill(mx, row, mw, 1, ' ', mf, mb);
    int x = mx + 1;
    for (MenuItem* item : menu_->VisibleItems()) {
      std::string label = item->Label();
      int len = static_cast<int>(StripAccess(label).size());
      int f = item->Enabled() ? mf : rt.Setting(kDisabledFore);
      screen.Caption(x + 1, row, label, f, mb, item->Enabled() ? rt.Setting(kAccessKeyColor) : f,
                     mx + mw - x - 1);
      // Each label is drawn one cell right of x, which leaves two blanks between items: "File" at
      // x = 2 fills columns 3 to 6, and the next label starts at 9.
      x += len + 2;
    }
  }
  // Controls: top-level ones, then those inside frames, deeper last.
  Painter client =
      screen.Clipped(ClientLeft(), ClientTop(), ClientLeft() + ClientWidth(), ClientTop() + ClientHeight());
  int max_depth = 0;
  for (const auto& c : controls_) {
    int d = 0;
    for (Control* p = c->Container(); p; p = p->Container()) ++d;
    max_depth = std::max(max_depth, d);
  }
  // One pass per nesting depth, so that a frame never paints over its contents even if it was
  // added after them.
  for (int depth = 0; depth <= max_depth; ++depth) {
    for (const auto& c : controls_) {
      int d = 0;
      for (Control* p = c->Container(); p; p = p->Container()) ++d;
      if (d != depth) continue;
      c->Draw(client);
    }
  }
  // Open lists come last and use the screen painter, not the client one, so they lie over all
  // controls and may extend beyond the window.
  for (const auto& c : controls_) c->DrawDropDown(screen);
}

}  // namespace forms
