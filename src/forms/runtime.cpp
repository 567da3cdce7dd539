// The event loop, the windows and their order, dispatch of keys and mouse,
// timers and the drawing of the whole screen. The menus, the text screen
// and the plain boxes have files of their own.
#include <algorithm>
#include <thread>

#include "forms/curses_terminal.h"
#include "forms/forms.h"
#include "forms/painter.h"
#include "platform/clock.h"

namespace forms {

namespace {

constexpr platform::Nanos kDoubleClick = std::chrono::milliseconds(500);

platform::Nanos Now() { return platform::GetClock().Monotonic(); }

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
  // Windows shown on an earlier terminal are not on this one; they hear
  // nothing of it.
  quiet_ = true;
  for (Form* f : std::vector<Form*>(zorder_)) f->Hide();
  quiet_ = false;
  active_ = nullptr;
  terminal_ = terminal;
  std::copy(StandardScreenSettings().begin(), StandardScreenSettings().end(), settings_);
  pointer_ = MousePointer::Default;
  all_hidden_ = false;
  Invalidate();
  beeps_ = 0;
  clipboard_.clear();
  menu_form_ = nullptr;
  menu_path_.clear();
  mouse_capture_ = nullptr;
  last_click_x_ = last_click_y_ = -1;
  if (terminal_) grid_.Resize(terminal_->Width(), terminal_->Height());
  screen_width_ = ScreenWidth();
  screen_height_ = ScreenHeight();
  // The platform's slow writes and waits keep the program going: those of
  // the thread the run time runs on (another thread waits plainly).
  if (terminal_) {
    const std::thread::id owner = std::this_thread::get_id();
    platform::SetDescriptorWaiter([this, owner](int fd, short events, std::optional<platform::Nanos> deadline) {
      if (std::this_thread::get_id() != owner) return platform::PollDescriptor(fd, events, deadline);
      return WaitOnDescriptor(fd, events, deadline);
    });
  } else {
    platform::SetDescriptorWaiter(nullptr);
  }
}

void Runtime::Detach() {
  terminal_ = nullptr;
  platform::SetDescriptorWaiter(nullptr);
}

Terminal::Wake Terminal::WaitDescriptor(int fd, short events, std::optional<platform::Nanos> deadline) {
  return platform::PollDescriptor(fd, events, deadline) == platform::Readiness::kReady ? Wake::kReady
                                                                                       : Wake::kDeadline;
}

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

// ---- clipboard ----

std::string Runtime::ClipboardText(platform::TextEncoding encoding,
                                   std::vector<platform::Substitution>* substitutions) const {
  if (encoding == platform::TextEncoding::Utf8) return clipboard_;
  return platform::Utf8ToCodePage(clipboard_, platform::ControlCharacters::Keep, substitutions);
}

void Runtime::SetClipboardText(const std::string& text, platform::TextEncoding encoding) {
  clipboard_ = encoding == platform::TextEncoding::Utf8 ? text : platform::CodePageToUtf8(text);
}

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

// A maximized window fills the screen at its new size and hears of it
// through its Resize event; the others keep their size.
void Runtime::ScreenResized() {
  if (ScreenWidth() == screen_width_ && ScreenHeight() == screen_height_) return;
  screen_width_ = ScreenWidth();
  screen_height_ = ScreenHeight();
  for (Form* f : std::vector<Form*>(forms_)) {
    if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) continue;
    if (!f->Loaded() || f->GetWindowState() != kMaximized || !f->OnResize) continue;
    Handler h = f->OnResize;
    h();
  }
}

void Runtime::Unregister(Form* form) {
  if (active_ == form) active_ = nullptr;
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), form), zorder_.end());
  if (menu_form_ == form) CloseMenus();
  Invalidate();
}

void Runtime::BringToFront(Form* form, bool events) {
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), form), zorder_.end());
  zorder_.push_back(form);
  Invalidate();
  if (events) UpdateActivation();
}

void Runtime::UpdateActivation() {
  if (quiet_) return;
  Form* now = ActiveForm();
  if (now == active_) return;
  Form* old = active_;
  active_ = now;
  const unsigned serial = ++activation_serial_;
  // A window that is being unloaded hears nothing more.
  if (old && old->Loaded() && old->OnDeactivate) {
    Handler h = old->OnDeactivate;
    h();
  }
  // Unless the Deactivate handler moved the windows again (and with that
  // told the window now in front).
  if (serial != activation_serial_ || !now || !now->OnActivate) return;
  Handler h = now->OnActivate;
  h();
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
  // The newest of that name: a window of an earlier run may still be there
  // (a test looks at the run it started last).
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->Name() == name) return *it;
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

platform::Readiness Runtime::WaitOnDescriptor(int fd, short events, std::optional<platform::Nanos> deadline) {
  for (;;) {
    if (!terminal_) return platform::PollDescriptor(fd, events, deadline);
    FireDueTimers();
    if (dirty_) Redraw();
    std::optional<platform::Nanos> until = deadline;
    if (const auto next = NextTimerDue(); next && (!until || *next < *until)) until = next;
    switch (terminal_->WaitDescriptor(fd, events, until)) {
      case Terminal::Wake::kReady:
        return platform::Readiness::kReady;
      case Terminal::Wake::kStop:
        return platform::Readiness::kStopped;
      case Terminal::Wake::kDeadline:
        if (deadline && Now() >= *deadline) return platform::Readiness::kTimedOut;
        break;
    }
  }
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
        ScreenResized();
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
  auto is_key = [&](const MenuItem& m) {
    return m.ShortcutKey() && m.ShortcutKey() == ev.key_code && m.ShortcutShift() == shift;
  };
  // The menus holding an item of this key (shown or not, as their Click
  // may show it) hear their Click first, as when they drop open, so that
  // the item is enabled and shown as the menu would show it.
  std::vector<MenuItem*> menus;
  std::function<bool(MenuItem*)> holds = [&](MenuItem* m) {
    bool found = false;
    for (const auto& it : m->Items()) {
      if (is_key(*it)) found = true;
      if (it->Visible() && it->Enabled() && !it->Items().empty() && holds(it.get())) {
        found = true;
        if (std::find(menus.begin(), menus.end(), it.get()) == menus.end()) menus.push_back(it.get());
      }
    }
    return found;
  };
  if (!holds(&form->Menu())) return false;
  // Outer menus before the menus inside them.
  std::reverse(menus.begin(), menus.end());
  for (MenuItem* m : menus) {
    if (m->OnClick) {
      Handler h = m->OnClick;
      h();
    }
    if (!form->Loaded() || !form->Visible()) return true;
  }
  // The key belongs to its item: an enabled one is chosen; while the item
  // is shown disabled the key does nothing; with no item shown it goes on
  // to the window.
  MenuItem* chosen = nullptr;
  bool shown = false;
  std::function<void(MenuItem*)> walk = [&](MenuItem* m) {
    for (const auto& it : m->Items()) {
      if (!it->Visible()) continue;
      if (is_key(*it)) {
        shown = true;
        if (!chosen && it->Enabled()) chosen = it.get();
      }
      if (it->Enabled()) walk(it.get());
    }
  };
  walk(&form->Menu());
  if (chosen) ChooseMenuItem(chosen);
  return chosen || shown;
}

void Runtime::DispatchKey(const InputEvent& ev) {
  if (activity_hook) activity_hook();
  if (WindowSwitchKey(ev)) {
    SwitchWindow((ev.shift & kShift) != 0);
    return;
  }
  if (menu_form_) {
    MenuKey(ev);
    return;
  }
  Form* f = ActiveForm();
  if (!f) return;
  if (WindowStateKey(f, ev)) return;
  // F10 and Alt+letter open the menu bar; a window without one of its own
  // opens the main window's, so the menus are always at hand.
  if (ev.key_code == kKeyF10 && (ev.shift & (kCtrl | kAlt)) == 0) {
    if (!OpenMenuBar(f, 0)) {
      if (Form* m = MenuBarWindow(f)) {
        ComeForward(m);
        OpenMenuBar(m, 0);
      }
    }
    return;
  }
  if ((ev.shift & kAlt) && !(ev.shift & kCtrl)) {
    if (char letter = AccessKeyOf(ev.key_code)) {
      if (OpenMenuBar(f, letter)) return;
      if (Control* c = f->ControlWithAccessKey(letter)) {
        c->PressAccessKey();
        return;
      }
      if (f->HasMenuBar()) return;
      if (Form* m = MenuBarWindow(f); m && BarItemFor(m, letter) >= 0) {
        ComeForward(m);
        OpenMenuBar(m, letter);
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
  // Enter presses the default button and Esc the cancel button, unless
  // the focused control takes them itself (a button, a multi-line text
  // box, an open drop-down list, ...).
  if (ascii == 13 && !(c && c->TakesEnter())) {
    if (Control* d = f->DefaultButton()) {
      if (d->OnClick) d->OnClick();
      return;
    }
  }
  if (ascii == 27 && !(c && c->TakesEscape())) {
    if (Control* x = f->CancelButton()) {
      if (x->OnClick) x->OnClick();
    }
    return;
  }
  if (c) c->HandleKey(key, ev.shift, ascii);
}

// ---- minimizing, maximizing and restoring ----

bool Runtime::WindowStateKey(Form* form, const InputEvent& ev) {
  const bool ctrl = (ev.shift & (kCtrl | kAlt | kShift)) == kCtrl;
  const int state = form->GetWindowState();
  if (state == kMinimized) {
    // An icon: Enter or Ctrl+F5 brings it back, Ctrl+F10 maximized; no
    // other key reaches its controls or its menus.
    if (ev.ch == 13 || (ctrl && ev.key_code == kKeyF5))
      form->SetWindowState(kNormal);
    else if (ctrl && ev.key_code == kKeyF10 && form->MaxButton())
      form->SetWindowState(kMaximized);
    return true;
  }
  if (!ctrl || ModalForm()) return false;
  if (ev.key_code == kKeyF9 && form->MinButton()) {
    CloseMenus();
    form->SetWindowState(kMinimized);
    return true;
  }
  if (ev.key_code == kKeyF10 && form->MaxButton()) {
    if (state != kMaximized) form->SetWindowState(kMaximized);
    return true;
  }
  if (ev.key_code == kKeyF5 && form->MaxButton()) {
    if (state != kNormal) form->SetWindowState(kNormal);
    return true;
  }
  return false;
}

// ---- moving between windows ----

bool Runtime::WindowSwitchKey(const InputEvent& ev) {
  // Ctrl+F6 and Ctrl+Tab, and plain F6 for the terminals that cannot send
  // those; Shift goes the other way.
  const int mods = ev.shift & (kCtrl | kAlt);
  if (ev.key_code == kKeyF6) return mods == 0 || mods == kCtrl;
  if (ev.key_code == kKeyTab) return mods == kCtrl;
  return false;
}

void Runtime::SwitchWindow(bool backwards) {
  // A modal window must be answered first.
  if (ModalForm()) return;
  std::vector<Form*> windows;
  for (Form* f : zorder_)
    if (f->Visible()) windows.push_back(f);
  if (windows.size() < 2) return;
  CloseMenus();
  // The window in use counts as the top one, also below a minimized
  // window (whose icon stays over the others).
  Form* active = ActiveForm();
  windows.erase(std::remove(windows.begin(), windows.end(), active), windows.end());
  if (!backwards) {
    // The window at the bottom comes up, so that each comes in turn.
    ComeForward(windows.front());
    return;
  }
  // The window in use goes to the bottom and the one below it comes up.
  ComeForward(windows.back());
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), active), zorder_.end());
  zorder_.insert(zorder_.begin(), active);
  Invalidate();
}

void Runtime::ComeForward(Form* form) {
  BringToFront(form);
  // A window reached from the keyboard is one to work in.
  if (form->GetWindowState() == kMinimized) form->SetWindowState(kNormal);
}

Form* Runtime::MenuBarWindow(Form* form) const {
  if (ModalForm()) return nullptr;
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
    if (*it != form && (*it)->Visible() && (*it)->HasMenuBar()) return *it;
  return nullptr;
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
    if (hit->ControlBox() && ev.x >= l + 1 && ev.x <= l + 3) {
      hit->Unload();
    } else if (modal && hit == modal) {
      // A modal window stays as it is.
    } else if (ev.x == hit->MinButtonX()) {
      hit->SetWindowState(kMinimized);
    } else if (ev.x == hit->MaxButtonX() || (dbl && hit->MaxButton())) {
      // The maximize button, or a double click on the title bar, switches
      // between maximized and normal.
      hit->SetWindowState(hit->GetWindowState() == kMaximized ? kNormal : kMaximized);
    }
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
    c->HandleMouseDown(x, y, dbl, ev.shift);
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

// ---- drawing ----

void Runtime::Compose(int top, int bottom) {
  const int w = ScreenWidth(), h = ScreenHeight();
  top = std::max(top, 0);
  bottom = std::min(bottom, h);
  if (all_hidden_) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < w; ++x)
        grid_.At(x, y) = text_grid_.Contains(x, y) ? text_grid_.At(x, y) : Cell{' ', 7, 0};
    return;
  }
  const int pattern = Setting(kDesktopPattern);
  const Cell desktop = GlyphCell(static_cast<std::uint8_t>(pattern == 0 ? ' ' : pattern & 0xff),
                                 Setting(kDesktopFore), Setting(kDesktopBack));
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < w; ++x) grid_.At(x, y) = desktop;
  Form* active = ActiveForm();
  for (Form* f : zorder_)
    if (f->Visible()) f->Draw(grid_, f == active, top, bottom);
  DrawMenus(grid_, top, bottom);
  if (pointer_ == MousePointer::Busy && h - 1 >= top && h - 1 < bottom) {
    Painter p(grid_);
    std::string busy = " Busy ";
    p.Text(w - static_cast<int>(busy.size()), h - 1, busy, 15, 4);
  }
}

void Runtime::InvalidateRows(int top, int bottom) {
  if (top >= bottom) return;
  if (!dirty_) {
    dirty_ = true;
    dirty_top_ = top;
    dirty_bottom_ = bottom;
  } else if (!dirty_all_) {
    dirty_top_ = std::min(dirty_top_, top);
    dirty_bottom_ = std::max(dirty_bottom_, bottom);
  }
}

void Runtime::Redraw() {
  // A frame asked for with nothing marked, or with the screen marked as a
  // whole, is composed whole; rows marked alone are composed alone and
  // only they are compared with what the terminal shows.
  const bool whole = dirty_all_ || !dirty_;
  const int top = dirty_top_, bottom = dirty_bottom_;
  dirty_ = false;
  if (!terminal_) return;
  dirty_all_ = false;
  const int w = ScreenWidth(), h = ScreenHeight();
  const bool resized = grid_.Width() != w || grid_.Height() != h;
  if (resized) grid_.Resize(w, h);
  const bool all = whole || resized;
  if (all) {
    Compose(0, h);
  } else {
    Compose(top, bottom);
  }
  // The grid and the caret go to the terminal as one frame.
  Caret caret;
  if (all_hidden_) {
    caret.x = text_col_ - 1;
    caret.y = text_row_ - 1;
  } else if (!menu_form_) {
    if (Form* f = ActiveForm(); f && f->GetWindowState() != kMinimized) {
      if (Control* c = f->ActiveControl()) {
        if (c->EffectivelyVisible() && c->CaretPosition(caret.x, caret.y)) {
          int l = f->ClientLeft(), t = f->ClientTop();
          caret.visible = caret.x >= l && caret.y >= t && caret.x < l + f->ClientWidth() &&
                          caret.y < t + f->ClientHeight();
        }
      }
    }
  }
  if (all) {
    terminal_->Present(grid_, caret);
  } else {
    terminal_->PresentRows(grid_, caret, std::max(top, 0), std::min(bottom, h));
  }
}

std::string Runtime::ScreenText() const {
  std::string out;
  for (int y = 0; y < grid_.Height(); ++y) {
    for (int x = 0; x < grid_.Width(); ++x) out += static_cast<char>(CodePageByte(grid_.At(x, y)));
    out += '\n';
  }
  return out;
}

}  // namespace forms
