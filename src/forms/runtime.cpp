// The event loop, dispatch of keys and mouse, menus, timers, drawing of the
// whole screen, the text screen and the platform's plain boxes.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "forms/curses_terminal.h"
#include "forms/forms.h"
#include "forms/painter.h"
#include "platform/clock.h"

namespace forms {

namespace {

constexpr platform::Nanos kDoubleClick = std::chrono::milliseconds(500);

platform::Nanos Now() { return platform::GetClock().Monotonic(); }

bool Selectable(const MenuItem* m) { return m->Visible() && !m->IsSeparator(); }

struct MenuLevel {
  MenuItem* parent = nullptr;
  std::vector<MenuItem*> items;
  int x = 0, y = 0, w = 0, h = 0;  // box (levels >= 1); bar row for level 0
  std::vector<int> bar_x;          // level 0: column of each bar item
  std::vector<int> bar_w;
};

int FirstSelectable(const std::vector<MenuItem*>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (Selectable(items[i])) return static_cast<int>(i);
  return -1;
}

int StepSelectable(const std::vector<MenuItem*>& items, int from, int step) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = ((i + step) % n + n) % n;
    if (Selectable(items[i])) return i;
  }
  return from;
}

}  // namespace

Runtime& Runtime::Get() {
  static Runtime runtime;
  return runtime;
}

const std::array<int, kScreenSettingCount>& StandardScreenSettings() {
  static const std::array<int, kScreenSettingCount> standard = {12, 11, 0, -1, 0, 7, 3,  178, 3,
                                                                7,  0,  8, 15, 7, 0, -1, 11,  0};
  return standard;
}

Runtime::Runtime() { std::copy(StandardScreenSettings().begin(), StandardScreenSettings().end(), settings_); }

void Runtime::Attach(Terminal* terminal) {
  terminal_ = terminal;
  std::copy(StandardScreenSettings().begin(), StandardScreenSettings().end(), settings_);
  pointer_ = MousePointer::Default;
  all_hidden_ = false;
  dirty_ = true;
  beeps_ = 0;
  clipboard_.clear();
  menu_form_ = nullptr;
  menu_path_.clear();
  mouse_capture_ = nullptr;
  last_click_x_ = last_click_y_ = -1;
  if (terminal_) grid_.Resize(terminal_->Width(), terminal_->Height());
}

void Runtime::Detach() { terminal_ = nullptr; }

int Runtime::ScreenWidth() const { return terminal_ ? terminal_->Width() : 80; }
int Runtime::ScreenHeight() const { return terminal_ ? terminal_->Height() : 25; }

int Runtime::Setting(int index) const {
  if (index < 0 || index >= kScreenSettingCount) return 0;
  return settings_[index];
}

void Runtime::SetSetting(int index, int value) {
  if (index < 0 || index >= kScreenSettingCount) return;
  settings_[index] = value;
  Invalidate();
}

void Runtime::HideAll() {
  all_hidden_ = true;
  CloseMenus();
  text_grid_.Resize(ScreenWidth(), ScreenHeight());
  text_grid_.Fill(Cell{' ', 7, 0});
  text_row_ = text_col_ = 1;
  Invalidate();
}

void Runtime::ShowAll() {
  all_hidden_ = false;
  Invalidate();
}

void Runtime::Beep() {
  ++beeps_;
  if (terminal_) terminal_->Bell();
}

// ---- text screen ----

void Runtime::TextCls(int fore, int back) {
  text_grid_.Resize(ScreenWidth(), ScreenHeight());
  text_fore_ = fore & 15;
  text_back_ = back & 15;
  text_grid_.Fill(Cell{' ', static_cast<std::uint8_t>(text_fore_), static_cast<std::uint8_t>(text_back_)});
  text_row_ = text_col_ = 1;
  Invalidate();
}

void Runtime::TextColor(int fore, int back) {
  text_fore_ = fore & 15;
  text_back_ = back & 15;
}

void Runtime::TextLocate(int row, int col) {
  text_row_ = row;
  text_col_ = col;
}

void Runtime::TextPrint(const std::string& text) {
  if (text_grid_.Width() != ScreenWidth() || text_grid_.Height() != ScreenHeight())
    text_grid_.Resize(ScreenWidth(), ScreenHeight());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++text_row_;
      text_col_ = 1;
      continue;
    }
    if (text_col_ > text_grid_.Width()) {
      ++text_row_;
      text_col_ = 1;
    }
    text_grid_.Put(text_col_ - 1, text_row_ - 1,
                   Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(text_fore_),
                        static_cast<std::uint8_t>(text_back_)});
    ++text_col_;
  }
  Invalidate();
}

std::uint8_t Runtime::TextCharAt(int row, int col) const {
  if (!text_grid_.Contains(col - 1, row - 1)) return ' ';
  return text_grid_.At(col - 1, row - 1).ch;
}

std::optional<InputEvent> Runtime::TextInkey() {
  if (!terminal_) return std::nullopt;
  if (dirty_) Redraw();
  InputEvent ev;
  while (terminal_->WaitInput(ev, Now())) {
    if (ev.type == InputType::Key) return ev;
    if (ev.type == InputType::Resize) {
      Invalidate();
      Redraw();
    }
    if (ev.type == InputType::Interrupt) {
      Dispatch(ev);
    }
  }
  return std::nullopt;
}

void Runtime::TextPresent() { Redraw(); }

// ---- windows ----

void Runtime::Register(Form* form) { forms_.push_back(form); }

// After the terminal shrank, a window placed for the larger screen would
// hang off its edge: it moves in just far enough to be whole again. On a
// terminal too small for any window nothing moves, so the windows are
// where they were once it is large enough again.
void Runtime::KeepFormsOnScreen() {
  const int width = ScreenWidth(), height = ScreenHeight();
  if (width < kMinTerminalWidth || height < kMinTerminalHeight) return;
  for (Form* f : forms_) {
    if (!f->Loaded()) continue;
    const int left = std::max(0, std::min(f->Left(), width - f->Width()));
    const int top = std::max(0, std::min(f->Top(), height - f->Height()));
    if (left != f->Left() || top != f->Top()) f->Move(left, top);
  }
}

void Runtime::Unregister(Form* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), form), zorder_.end());
  if (menu_form_ == form) CloseMenus();
  Invalidate();
}

void Runtime::BringToFront(Form* form) {
  Form* before = ActiveForm();
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), form), zorder_.end());
  zorder_.push_back(form);
  Invalidate();
  Form* after = ActiveForm();
  if (before != after) {
    if (before && before->OnDeactivate) before->OnDeactivate();
    if (after && after != form && after->OnActivate) after->OnActivate();
  }
}

void Runtime::RemoveFromScreen(Form* form) {
  auto it = std::find(zorder_.begin(), zorder_.end(), form);
  if (it == zorder_.end()) return;
  zorder_.erase(it);
  if (menu_form_ == form) CloseMenus();
  Invalidate();
}

Form* Runtime::ActiveForm() const {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
    if ((*it)->Visible() && (*it)->GetWindowState() != kMinimized) return *it;
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
    if ((*it)->Visible()) return *it;
  return nullptr;
}

Form* Runtime::ModalForm() const {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
    if ((*it)->Visible() && (*it)->IsModal()) return *it;
  return nullptr;
}

Form* Runtime::FindForm(const std::string& name) const {
  for (Form* f : forms_)
    if (f->Name() == name) return f;
  return nullptr;
}

void Runtime::Bury(std::unique_ptr<Control> control) {
  if (control) graveyard_.push_back(std::move(control));
}

void Runtime::Bury(std::unique_ptr<MenuItem> item) {
  if (item) menu_graveyard_.push_back(std::move(item));
}

void Runtime::Collect() {
  if (depth_ > 0) return;
  for (auto& c : graveyard_)
    if (c.get() == mouse_capture_) mouse_capture_ = nullptr;
  graveyard_.clear();
  menu_graveyard_.clear();
}

// ---- timers ----

void Runtime::RegisterTimer(Control* timer) {
  if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
}

void Runtime::UnregisterTimer(Control* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
  running_timers_.erase(std::remove(running_timers_.begin(), running_timers_.end(), timer),
                        running_timers_.end());
}

void Runtime::TimerChanged(Control* timer) {
  if (timer->IsTimerActive()) timer->next_due_ = Now() + std::chrono::milliseconds(timer->Interval());
}

std::optional<platform::Nanos> Runtime::NextTimerDue() const {
  std::optional<platform::Nanos> due;
  for (Control* t : timers_) {
    if (!t->IsTimerActive()) continue;
    if (std::find(running_timers_.begin(), running_timers_.end(), t) != running_timers_.end()) continue;
    if (!due || t->next_due_ < *due) due = t->next_due_;
  }
  return due;
}

void Runtime::FireDueTimers() {
  platform::Nanos now = Now();
  std::vector<Control*> snapshot = timers_;
  for (Control* t : snapshot) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (!t->IsTimerActive() || t->next_due_ > now) continue;
    if (std::find(running_timers_.begin(), running_timers_.end(), t) != running_timers_.end()) continue;
    // One tick however late: timers do not burst to catch up.
    t->next_due_ = now + std::chrono::milliseconds(t->Interval());
    if (!t->OnTimer) continue;
    running_timers_.push_back(t);
    struct Done {
      Runtime* rt;
      Control* t;
      ~Done() {
        rt->running_timers_.erase(std::remove(rt->running_timers_.begin(), rt->running_timers_.end(), t),
                                  rt->running_timers_.end());
      }
    } done{this, t};
    Handler h = t->OnTimer;
    Guard(h);
  }
}

// ---- the loop ----

int Runtime::Run() {
  try {
    for (;;) {
      Collect();
      RunOnce();
    }
  } catch (const ProgramEnd& end) {
    CloseMenus();
    return end.status;
  }
}

void Runtime::End(int status) { throw ProgramEnd{status}; }

void Runtime::RunOnce() {
  if (!terminal_) throw FormsError("The forms run time has no terminal.");
  if (dirty_) Redraw();
  InputEvent ev;
  bool got = terminal_->WaitInput(ev, NextTimerDue());
  if (got) Dispatch(ev);
  FireDueTimers();
}

void Runtime::DoEvents() {
  if (!terminal_) return;
  if (dirty_) Redraw();
  InputEvent ev;
  int guard = 0;
  while (guard++ < 1000 && terminal_->WaitInput(ev, Now())) Dispatch(ev);
  FireDueTimers();
  if (dirty_) Redraw();
}

void Runtime::Guard(const std::function<void()>& fn) {
  ++depth_;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};
  try {
    fn();
  } catch (const ProgramEnd&) {
    throw;
  } catch (const std::exception& e) {
    std::string what = e.what();
    if (fatal_error_handler) fatal_error_handler(what);
    End(1);
  } catch (...) {
    if (fatal_error_handler) fatal_error_handler("An unknown error occurred.");
    End(1);
  }
}

void Runtime::Dispatch(const InputEvent& event) {
  Guard([&] {
    switch (event.type) {
      case InputType::Key:
        DispatchKey(event);
        break;
      case InputType::MouseDown:
      case InputType::MouseUp:
        DispatchMouse(event);
        break;
      case InputType::MouseMove:
        break;
      case InputType::Resize:
        grid_.Resize(ScreenWidth(), ScreenHeight());
        KeepFormsOnScreen();
        Invalidate();
        break;
      case InputType::Interrupt:
        if (interrupt_handler)
          interrupt_handler(event.signal);
        else
          End(128 + event.signal);
        break;
    }
  });
}

bool Runtime::ShortcutKey(Form* form, const InputEvent& ev) {
  int shift = ev.shift & (kShift | kCtrl | kAlt);
  if (ev.key_code == 0) return false;
  std::function<MenuItem*(MenuItem*)> walk = [&](MenuItem* m) -> MenuItem* {
    for (const auto& it : m->Items()) {
      if (!it->Visible() || !it->Enabled()) continue;
      if (it->ShortcutKey() && it->ShortcutKey() == ev.key_code && it->ShortcutShift() == shift)
        return it.get();
      if (MenuItem* found = walk(it.get())) return found;
    }
    return nullptr;
  };
  MenuItem* item = walk(&form->Menu());
  if (!item) return false;
  ChooseMenuItem(item);
  return true;
}

void Runtime::DispatchKey(const InputEvent& ev) {
  if (activity_hook) activity_hook();
  if (menu_form_) {
    MenuKey(ev);
    return;
  }
  Form* f = ActiveForm();
  if (!f) return;
  if (ev.key_code == kKeyF10 && (ev.shift & (kCtrl | kAlt)) == 0) {
    if (f->HasMenuBar()) {
      auto items = f->Menu().VisibleItems();
      int first = FirstSelectable(items);
      if (first >= 0) OpenMenu(f, first, false);
    }
    return;
  }
  if ((ev.shift & kAlt) && !(ev.shift & kCtrl)) {
    char letter = static_cast<char>(std::toupper(ev.key_code & 0xff));
    if (std::isalnum(static_cast<unsigned char>(letter)) && ev.key_code < 128) {
      auto items = f->Menu().VisibleItems();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (AccessKey(items[i]->Label()) == letter && items[i]->Enabled()) {
          // A bar item without a menu of its own is chosen at once.
          if (items[i]->VisibleItems().empty())
            ChooseMenuItem(items[i]);
          else
            OpenMenu(f, static_cast<int>(i), true);
          return;
        }
      }
      if (Control* c = f->ControlWithAccessKey(letter)) {
        switch (c->GetKind()) {
          case Kind::CommandButton:
            c->SetFocus();
            if (c->OnClick) c->OnClick();
            break;
          case Kind::CheckBox:
            c->SetFocus();
            c->SetValue(c->Value() == 1 ? 0 : 1);
            break;
          case Kind::OptionButton:
            c->SetFocus();
            c->SetValue(1);
            break;
          default: {
            // A label or frame gives the focus to the next control that takes it.
            auto order = f->TabOrder();
            auto it = std::find(order.begin(), order.end(), c);
            for (++it; it != order.end(); ++it)
              if ((*it)->CanFocus() && (*it)->Container() != c) {
                (*it)->SetFocus();
                break;
              } else if ((*it)->CanFocus()) {
                (*it)->SetFocus();
                break;
              }
            break;
          }
        }
        return;
      }
      return;
    }
  }
  if ((ev.shift & (kCtrl | kAlt)) || (ev.key_code >= kKeyF1 && ev.key_code <= kKeyF12)) {
    if (ShortcutKey(f, ev)) return;
  }
  auto alive = [&] { return f->Loaded() && f->Visible(); };
  int key = ev.key_code;
  if (f->KeyPreview() && f->OnKeyDown) {
    f->OnKeyDown(key, ev.shift);
    if (key == 0 || !alive()) return;
  }
  Control* c = f->ActiveControl();
  if (c && c->OnKeyDown) {
    c->OnKeyDown(key, ev.shift);
    if (key == 0 || !alive()) return;
    if (f->ActiveControl() != c) return;
  }
  int ascii = ev.ch;
  if (ascii) {
    if (f->KeyPreview() && f->OnKeyPress) {
      f->OnKeyPress(ascii);
      if (ascii == 0 || !alive()) return;
    }
    c = f->ActiveControl();
    if (c && c->OnKeyPress) {
      c->OnKeyPress(ascii);
      if (ascii == 0 || !alive()) return;
      if (f->ActiveControl() != c) return;
    }
  }
  c = f->ActiveControl();
  if (key == kKeyTab && !(ev.shift & (kCtrl | kAlt))) {
    f->FocusNext((ev.shift & kShift) != 0);
    return;
  }
  if (ascii == 13) {
    if (c && c->GetKind() == Kind::CommandButton) {
      if (c->OnClick) c->OnClick();
      return;
    }
    bool control_takes_enter =
        c && ((c->GetKind() == Kind::TextBox && c->MultiLine()) ||
              (c->GetKind() == Kind::ComboBox && c->DroppedDown()) || c->GetKind() == Kind::DirListBox);
    if (!control_takes_enter) {
      if (Control* d = f->DefaultButton()) {
        if (d->OnClick) d->OnClick();
        return;
      }
    }
  }
  if (ascii == 27) {
    if (c && c->GetKind() == Kind::ComboBox && c->DroppedDown()) {
      c->CloseDropDown();
      return;
    }
    if (Control* x = f->CancelButton()) {
      if (x->OnClick) x->OnClick();
      return;
    }
    return;
  }
  if (c) c->HandleKey(key, ev.shift, ascii);
}

void Runtime::DispatchMouse(const InputEvent& ev) {
  if (activity_hook) activity_hook();
  if (ev.type == InputType::MouseDown && menu_form_) {
    MenuMouse(ev);
    return;
  }
  if (ev.type == InputType::MouseUp) {
    Control* c = mouse_capture_;
    mouse_capture_ = nullptr;
    if (c && c->Parent().Loaded() && c->Parent().Visible()) {
      int x = ev.x - c->ScreenLeft(), y = ev.y - c->ScreenTop();
      bool inside = x >= 0 && y >= 0 && x < c->Width() && y < std::max(1, c->Height());
      if (c->OnMouseUp) c->OnMouseUp(ev.button, ev.shift, x, y);
      c->HandleMouseUp(x, y, inside);
      return;
    }
    return;
  }
  // Mouse down.
  if (Form* af = ActiveForm()) {
    for (const auto& c : af->Controls()) {
      int x, y, w, h;
      if (c->DropDownRect(x, y, w, h)) {
        if (ev.x >= x && ev.x < x + w && ev.y >= y && ev.y < y + h) {
          c->DropDownClick(ev.y - y);
          return;
        }
        if (!(ev.y == c->ScreenTop() && ev.x >= c->ScreenLeft() && ev.x < c->ScreenLeft() + c->Width()))
          c->CloseDropDown();
      }
    }
  }
  Form* hit = nullptr;
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    int l, t, w, h;
    (*it)->ScreenRect(l, t, w, h);
    if (ev.x >= l && ev.x < l + w && ev.y >= t && ev.y < t + h) {
      hit = *it;
      break;
    }
  }
  if (!hit) return;
  Form* modal = ModalForm();
  if (modal && hit != modal) {
    auto pos_hit = std::find(zorder_.begin(), zorder_.end(), hit);
    auto pos_modal = std::find(zorder_.begin(), zorder_.end(), modal);
    if (pos_hit < pos_modal) {
      Beep();
      return;
    }
  }
  if (hit != ActiveForm()) BringToFront(hit);
  int l, t, w, h;
  hit->ScreenRect(l, t, w, h);
  bool dbl = ev.x == last_click_x_ && ev.y == last_click_y_ && Now() - last_click_time_ <= kDoubleClick;
  last_click_x_ = ev.x;
  last_click_y_ = ev.y;
  last_click_time_ = Now();
  if (dbl) last_click_x_ = -1;  // a third click starts anew
  if (hit->GetWindowState() == kMinimized) {
    if (dbl) hit->SetWindowState(kNormal);
    return;
  }
  if (hit->GetBorderStyle() != kBorderNone && ev.y == t) {
    if (hit->ControlBox() && ev.x >= l + 1 && ev.x <= l + 3) hit->Unload();
    return;
  }
  if (hit->HasMenuBar()) {
    int row = hit->GetBorderStyle() == kBorderNone ? t : t + 1;
    if (ev.y == row) {
      int x = (hit->GetBorderStyle() == kBorderNone ? l : l + 1) + 1;
      auto items = hit->Menu().VisibleItems();
      for (std::size_t i = 0; i < items.size(); ++i) {
        int len = static_cast<int>(StripAccess(items[i]->Label()).size());
        if (ev.x >= x && ev.x < x + len + 2) {
          if (!items[i]->Enabled()) return;
          if (items[i]->VisibleItems().empty())
            ChooseMenuItem(items[i]);
          else
            OpenMenu(hit, static_cast<int>(i), true);
          return;
        }
        x += len + 2;
      }
      return;
    }
  }
  Control* c = hit->HitTest(ev.x, ev.y);
  if (c && c->EffectivelyEnabled()) {
    if (c->CanFocus()) c->SetFocus();
    int x = ev.x - c->ScreenLeft(), y = ev.y - c->ScreenTop();
    if (c->OnMouseDown) c->OnMouseDown(ev.button, ev.shift, x, y);
    if (!c->Parent().Loaded()) return;
    c->HandleMouseDown(x, y, dbl);
    mouse_capture_ = c;
    return;
  }
  if (!c) {
    int x = ev.x - hit->ClientLeft(), y = ev.y - hit->ClientTop();
    if (hit->OnMouseDown) hit->OnMouseDown(ev.button, ev.shift, x, y);
    if (hit->OnClick) hit->OnClick();
    if (dbl && hit->OnDblClick) hit->OnDblClick();
  }
}

// ---- menus ----

namespace {

std::vector<MenuLevel> LayoutMenus(Form* form, const std::vector<int>& path, int screen_w) {
  std::vector<MenuLevel> levels;
  if (!form) return levels;
  int l, t, w, h;
  form->ScreenRect(l, t, w, h);
  MenuLevel bar;
  bar.parent = &form->Menu();
  bar.items = form->Menu().VisibleItems();
  bar.y = form->GetBorderStyle() == kBorderNone ? t : t + 1;
  int x = (form->GetBorderStyle() == kBorderNone ? l : l + 1) + 1;
  for (MenuItem* m : bar.items) {
    int len = static_cast<int>(StripAccess(m->Label()).size());
    bar.bar_x.push_back(x);
    bar.bar_w.push_back(len + 2);
    x += len + 2;
  }
  levels.push_back(bar);
  for (std::size_t k = 1; k < path.size(); ++k) {
    const MenuLevel& prev = levels.back();
    int sel = path[k - 1];
    if (sel < 0 || sel >= static_cast<int>(prev.items.size())) break;
    MenuItem* parent = prev.items[sel];
    MenuLevel lv;
    lv.parent = parent;
    lv.items = parent->VisibleItems();
    if (lv.items.empty()) break;
    int label_w = 0, short_w = 0;
    for (MenuItem* m : lv.items) {
      label_w = std::max(label_w, static_cast<int>(StripAccess(m->Label()).size()));
      short_w = std::max(short_w, static_cast<int>(m->ShortcutText().size()));
    }
    lv.w = label_w + (short_w ? short_w + 2 : 0) + 4;
    lv.h = static_cast<int>(lv.items.size()) + 2;
    if (k == 1) {
      lv.x = prev.bar_x[sel];
      lv.y = prev.y + 1;
    } else {
      lv.x = prev.x + prev.w - 1;
      lv.y = prev.y + sel;
    }
    if (lv.x + lv.w > screen_w) lv.x = std::max(0, screen_w - lv.w);
    levels.push_back(lv);
  }
  return levels;
}

}  // namespace

void Runtime::OpenMenu(Form* form, int top_index, bool dropped) {
  menu_form_ = form;
  menu_path_.assign(1, top_index);
  if (dropped) {
    auto items = form->Menu().VisibleItems();
    if (top_index >= 0 && top_index < static_cast<int>(items.size())) {
      auto sub = items[top_index]->VisibleItems();
      int first = FirstSelectable(sub);
      if (first >= 0) menu_path_.push_back(first);
    }
  }
  Invalidate();
}

void Runtime::CloseMenus() {
  if (!menu_form_) return;
  menu_form_ = nullptr;
  menu_path_.clear();
  Invalidate();
}

void Runtime::ChooseMenuItem(MenuItem* item) {
  if (!item) return;
  for (MenuItem* m = item; m; m = m->ParentItem())
    if (!m->Enabled()) {
      return;
    }
  CloseMenus();
  if (item->OnClick) {
    Handler h = item->OnClick;
    h();
  }
}

bool Runtime::MenuKey(const InputEvent& ev) {
  auto levels = LayoutMenus(menu_form_, menu_path_, ScreenWidth());
  if (levels.empty()) {
    CloseMenus();
    return true;
  }
  // Drop levels that the layout could not open.
  if (menu_path_.size() > levels.size()) menu_path_.resize(levels.size());
  std::size_t k = menu_path_.size() - 1;
  const std::vector<MenuItem*>& items = levels[k].items;
  auto current = [&]() -> MenuItem* {
    int i = menu_path_[k];
    return i >= 0 && i < static_cast<int>(items.size()) ? items[i] : nullptr;
  };
  auto open_sub = [&](MenuItem* m) {
    auto sub = m->VisibleItems();
    int first = FirstSelectable(sub);
    if (first >= 0) menu_path_.push_back(first);
  };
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
  if (ev.ch == 0 || key == kKeyReturn) {
    switch (key) {
      case kKeyLeft:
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
          if (MenuItem* m = current()) {
            auto sub = m->VisibleItems();
            int last = StepSelectable(sub, 0, -1);
            if (last >= 0) menu_path_.push_back(last);
          }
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
  int letter = ev.ch ? ev.ch : ((ev.shift & kAlt) ? ev.key_code : 0);
  if (letter > 32 && letter < 128) {
    char up = static_cast<char>(std::toupper(letter));
    std::vector<int> matches;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (Selectable(items[i]) && AccessKey(items[i]->Label()) == up) matches.push_back(static_cast<int>(i));
    if (matches.size() > 1) {
      // Several items share the letter: each press highlights the next of
      // them, and Enter chooses.
      int next = matches.front();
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
  for (int k = static_cast<int>(levels.size()) - 1; k >= 1; --k) {
    const MenuLevel& lv = levels[k];
    if (ev.x >= lv.x && ev.x < lv.x + lv.w && ev.y > lv.y && ev.y < lv.y + lv.h - 1) {
      int i = ev.y - lv.y - 1;
      MenuItem* m = lv.items[i];
      if (!Selectable(m)) return true;
      menu_path_.resize(k + 1);
      menu_path_[k] = i;
      if (!m->VisibleItems().empty()) {
        auto sub = m->VisibleItems();
        int first = FirstSelectable(sub);
        if (first >= 0) menu_path_.push_back(first);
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
  CloseMenus();
  return true;
}

void Runtime::DrawMenus(CellGrid& grid) const {
  if (!menu_form_) return;
  auto levels = LayoutMenus(menu_form_, menu_path_, grid.Width());
  if (levels.empty()) return;
  Painter p(grid);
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
        p.Put(lv.x, row, 195, mf, mb);
        for (int c = 1; c < lv.w - 1; ++c) p.Put(lv.x + c, row, 196, mf, mb);
        p.Put(lv.x + lv.w - 1, row, 180, mf, mb);
        continue;
      }
      bool is_sel = static_cast<int>(i) == sel;
      int f = m->Enabled() ? (is_sel ? sf : mf) : dis;
      int b = is_sel ? sb : mb;
      p.Fill(lv.x + 1, row, lv.w - 2, 1, ' ', f, b);
      if (m->Checked()) p.Put(lv.x + 1, row, 251, f, b);
      p.Caption(lv.x + 2, row, m->Label(), f, b, m->Enabled() ? ak : dis);
      std::string sc = m->ShortcutText();
      if (!sc.empty()) p.Text(lv.x + lv.w - 2 - static_cast<int>(sc.size()), row, sc, f, b);
      if (!m->VisibleItems().empty()) p.Put(lv.x + lv.w - 2, row, 16, f, b);
    }
  }
}

// ---- drawing ----

void Runtime::Compose() {
  int w = ScreenWidth(), h = ScreenHeight();
  if (grid_.Width() != w || grid_.Height() != h) grid_.Resize(w, h);
  if (all_hidden_) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        grid_.At(x, y) = text_grid_.Contains(x, y) ? text_grid_.At(x, y) : Cell{' ', 7, 0};
    return;
  }
  int pattern = Setting(kDesktopPattern);
  grid_.Fill(Cell{static_cast<std::uint8_t>(pattern == 0 ? ' ' : pattern & 0xff),
                  static_cast<std::uint8_t>(Setting(kDesktopFore) & 15),
                  static_cast<std::uint8_t>(Setting(kDesktopBack) & 15)});
  Form* active = ActiveForm();
  for (Form* f : zorder_)
    if (f->Visible()) f->Draw(grid_, f == active);
  DrawMenus(grid_);
  if (pointer_ == MousePointer::Busy) {
    Painter p(grid_);
    std::string busy = " Busy ";
    p.Text(w - static_cast<int>(busy.size()), h - 1, busy, 15, 4);
  }
}

void Runtime::Redraw() {
  dirty_ = false;
  if (!terminal_) return;
  Compose();
  // The grid and the caret go to the terminal as one frame.
  Caret caret;
  if (all_hidden_) {
    caret.x = text_col_ - 1;
    caret.y = text_row_ - 1;
  } else if (!menu_form_) {
    if (Form* f = ActiveForm()) {
      if (Control* c = f->ActiveControl()) {
        if (c->EffectivelyVisible() && c->CaretPosition(caret.x, caret.y)) {
          int l = f->ClientLeft(), t = f->ClientTop();
          caret.visible = caret.x >= l && caret.y >= t && caret.x < l + f->ClientWidth() &&
                          caret.y < t + f->ClientHeight();
        }
      }
    }
  }
  terminal_->Present(grid_, caret);
}

std::string Runtime::ScreenText() const {
  std::string out;
  for (int y = 0; y < grid_.Height(); ++y) {
    for (int x = 0; x < grid_.Width(); ++x) out += static_cast<char>(grid_.At(x, y).ch);
    out += '\n';
  }
  return out;
}

// ---- the platform's plain boxes ----

namespace {

class PlainBox : public Form {
 public:
  PlainBox() : Form("PlainBox") {}
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += text[i];
    }
  }
  lines.push_back(cur);
  return lines;
}

// A plain box: a dialog window in black on light grey, centred, with its
// text in Label1.
void SetUpPlainBox(PlainBox& box, const std::string& title, const std::string& text, int w, int h,
                   int text_rows) {
  Runtime& rt = Runtime::Get();
  box.SetBorderStyle(kBorderDialog);
  box.SetControlBox(false);
  box.SetCaption(title);
  box.Move((rt.ScreenWidth() - w) / 2, (rt.ScreenHeight() - h) / 2, w, h);
  box.SetBackColor(7);
  box.SetForeColor(0);
  Control& label = box.Add(Kind::Label, "Label1", 1, 0, w - 4, text_rows, text);
  label.SetBackColor(7);
  label.SetForeColor(0);
}

Control& PlainButton(PlainBox& box, const std::string& name, int index, int left, int top,
                     const std::string& caption) {
  Control& b = box.AddAt(Kind::CommandButton, name, index, left, top, 10, 1, caption);
  b.SetBackColor(7);
  return b;
}

}  // namespace

int PlainMessageBox(const std::string& text, int buttons, const std::string& title) {
  Runtime& rt = Runtime::Get();
  auto lines = SplitLines(text);
  int rows = static_cast<int>(lines.size());
  int text_w = 0;
  for (auto& l : lines) text_w = std::max(text_w, static_cast<int>(l.size()));
  int w = std::clamp(std::max(text_w, static_cast<int>(title.size())) + 6, 30, rt.ScreenWidth());
  PlainBox box;
  SetUpPlainBox(box, title, text, w, rows + 5, rows);
  box("Label1").SetWordWrap(false);
  box("Label1").SetAlignment(kAlignCenter);
  struct Btn {
    const char* caption;
    int result;
  };
  std::vector<Btn> btns;
  if (buttons == 1)
    btns = {{"&OK", 1}, {"&Cancel", 2}};
  else if (buttons == 4)
    btns = {{"&Yes", 6}, {"&No", 7}};
  else
    btns = {{"&OK", 1}};
  int total = static_cast<int>(btns.size()) * 12 - 2;
  int x = (w - 2 - total) / 2;
  int result = buttons == 4 ? 7 : 2;
  for (std::size_t i = 0; i < btns.size(); ++i) {
    int r = btns[i].result;
    Control& b = PlainButton(box, "Button", static_cast<int>(i), x + static_cast<int>(i) * 12, rows + 1,
                             btns[i].caption);
    b.OnClick = [&box, &result, r] {
      result = r;
      box.Hide();
    };
    if (i == 0) b.SetDefault(true);
    if (r == 2 || (buttons != 1 && buttons != 4)) b.SetCancel(true);
  }
  box.Show(true);
  box.Unload();
  return result;
}

std::string PlainInputBox(const std::string& prompt, const std::string& title,
                          const std::string& default_text) {
  auto lines = SplitLines(prompt);
  int rows = static_cast<int>(lines.size());
  int w = 50;
  PlainBox box;
  SetUpPlainBox(box, title, prompt, w, rows + 7, rows);
  Control& text = box.Add(Kind::TextBox, "Text1", 1, rows + 1, w - 4, 1);
  text.SetBackColor(0);
  text.SetForeColor(15);
  text.SetText(default_text);
  text.SetSelLength(static_cast<int>(default_text.size()));
  bool ok = false;
  Control& okb = PlainButton(box, "OkBut", -1, w / 2 - 12, rows + 3, "&OK");
  okb.SetDefault(true);
  okb.OnClick = [&] {
    ok = true;
    box.Hide();
  };
  Control& cancel = PlainButton(box, "CancelBut", -1, w / 2 + 2, rows + 3, "&Cancel");
  cancel.SetCancel(true);
  cancel.OnClick = [&] { box.Hide(); };
  box.Show(true);
  std::string result = ok ? text.Text() : std::string();
  box.Unload();
  return result;
}

}  // namespace forms
