// Controls: the properties every kind shares, focus, and the hand-over of
// drawing, keys and mouse to the behaviour of the control's kind. Timers
// live here too: they draw nothing and take no keys.
#include <algorithm>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "forms/painter.h"
#include "forms/textlayout.h"

namespace forms {

// Drops the access marks for measuring and searching a caption: a lone '&' vanishes and a pair
// stands for one real '&', so "Save && E&xit" becomes "Save & Exit". A lone '&' at the very end
// vanishes too.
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

// Doubles each '&', so that StripAccess gives the same text back and no letter becomes an access
// key: "R&D" is kept as "R&&D".
std::string LiteralCaption(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// The first letter behind a lone '&', in upper case, or 0 when there is none. The loop stops one
// short of the end, so an '&' in last place marks nothing.
char AccessKey(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (caption[i + 1] == '&') {
        // Both halves of the pair are passed over; otherwise the second one would mark the letter
        // behind it, and "&&x" would answer to X.
        ++i;
        continue;
      }
      return static_cast<char>(UpperAscii(static_cast<unsigned char>(caption[i + 1])));
    }
  }
  return 0;
}

// Letters count in upper case only, which matches what AccessKey returns. Other key codes give 0,
// the same value AccessKey uses for "no key", so test for 0 before comparing the two.
char AccessKeyOf(int key_code) {
  if ((key_code >= 'A' && key_code <= 'Z') || (key_code >= '0' && key_code <= '9'))
    return static_cast<char>(key_code);
  return 0;
}

// Draws a caption that still has its marks. The width limit is held against col, the cells drawn
// so far, so an '&' that only marks a letter costs no room: "E&xit" needs 4 cells. A negative
// max_width means no limit.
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
      // The mark itself takes no cell; the flag carries over to the next character, which gets the
      // access colour and the underline.
      next_is_access = true;
      continue;
    }
    Put(x + col++, y, static_cast<unsigned char>(c), next_is_access ? access_fg : fg, bg,
        next_is_access ? kUnderline : 0);
    next_is_access = false;
  }
}

std::unique_ptr<Control::Behaviour> Control::MakeBehaviour(Kind kind) {
  switch (kind) {
    case Kind::Label:
      return std::make_unique<LabelKind>();
    case Kind::CommandButton:
      return std::make_unique<ButtonKind>();
    case Kind::TextBox:
      return std::make_unique<TextBoxKind>();
    case Kind::CheckBox:
      return std::make_unique<CheckBoxKind>();
    case Kind::OptionButton:
      return std::make_unique<OptionKind>();
    case Kind::Frame:
      return std::make_unique<FrameKind>();
    case Kind::ListBox:
      return std::make_unique<ListBoxKind>();
    case Kind::ComboBox:
      return std::make_unique<ComboBoxKind>();
    case Kind::PictureBox:
      return std::make_unique<PictureKind>();
    case Kind::FileListBox:
      return std::make_unique<FileListKind>();
    case Kind::DirListBox:
      return std::make_unique<DirListKind>();
    case Kind::DriveListBox:
      return std::make_unique<DriveListKind>();
    case Kind::Timer:
      return std::make_unique<TimerKind>();
  }
  // Reached only by a value that is none of the kinds above. A new kind needs its case here, or
  // creating such a control throws.
  throw FormsError("Unknown kind of control.");
}

Control::Control(Form* form, Kind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index), behaviour_(MakeBehaviour(kind)) {
  // Init runs after behaviour_ is set, not in the behaviour's own constructor: a file or directory
  // list fills itself there through ReloadDirectoryItems, which calls back through behaviour_.
  behaviour_->Init(*this);
}

Control::~Control() = default;

void Control::Invalidate() { Runtime::Get().Invalidate(); }

// A negative width or height keeps the present one, so Move(5, 2, -1, -1) changes the position
// only.
void Control::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  if (width >= 0) width_ = width;
  if (height >= 0) height_ = height;
  LayoutChanged(false);
}

// left_ counts from the inside of the container, whose border takes one cell; hence the 1 at each
// level. With the client area at column 5, a frame at 10 and a control in it at 2, the control
// stands at 5 + 10 + 1 + 2 = 18.
int Control::ScreenLeft() const {
  if (container_) return container_->ScreenLeft() + 1 + left_;
  return form_->ClientLeft() + left_;
}

int Control::ScreenTop() const {
  if (container_) return container_->ScreenTop() + 1 + top_;
  return form_->ClientTop() + top_;
}

void Control::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  if (kind_ == Kind::Label) {
    // A label draws inside its own rows: only they are composed again
    // (a clock ticking on the main window).
    const int top = ScreenTop();
    // At least one row is marked, even for a label whose height is 0.
    Runtime::Get().InvalidateRows(top, top + std::max(1, height_));
  } else {
    Invalidate();
  }
}

std::string Control::Text() const { return behaviour_->Text(*this); }

void Control::SetText(const std::string& text) { behaviour_->SetText(*this, text); }

void Control::FireChange() {
  if (OnChange) OnChange();
}

void Control::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  // The focus moves on, quietly when the window is not the active one, so
  // that the window has a focused control again when it comes back.
  if (!v && form_->ActiveControl() == this) form_->FocusNext(false, HasFocus());
  // Still the active control means that nothing else took the focus, so the form is left without a
  // focused control rather than with a hidden one.
  if (!v && form_->ActiveControl() == this) form_->SetActiveControl(nullptr, false);
  if (kind_ == Kind::Timer) Runtime::Get().TimerChanged(this);
  Invalidate();
}

void Control::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  // A timer draws nothing, so it skips the focus and the redraw; the runtime just has to learn
  // that it may start or stop.
  if (kind_ == Kind::Timer) {
    Runtime::Get().TimerChanged(this);
    return;
  }
  // enabled_ is already false here, so CanFocus refuses this control while another is looked for.
  if (!v && form_->ActiveControl() == this) form_->FocusNext(false);
  if (!v && form_->ActiveControl() == this) form_->SetActiveControl(nullptr, false);
  Invalidate();
}

// Takes this control out of the order, puts it back at index and numbers the whole form afresh
// from 0, so no gaps or duplicates remain. With A, B, C at 0, 1, 2, C.SetTabIndex(0) gives C 0, A
// 1, B 2. An index outside the range is moved to the nearest end.
void Control::SetTabIndex(int index) {
  std::vector<Control*> order;
  for (const auto& c : form_->Controls())
    if (c.get() != this) order.push_back(c.get());
  // The sort is stable, so controls that share a number keep the order in which the form holds
  // them.
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->tab_index_ < b->tab_index_; });
  if (index < 0) index = 0;
  if (index > static_cast<int>(order.size())) index = static_cast<int>(order.size());
  order.insert(order.begin() + index, this);
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->tab_index_ = static_cast<int>(i);
}

// A form that is not the active one may still remember its active control; that control does not
// have the focus meanwhile.
bool Control::HasFocus() const { return form_->ActiveControl() == this && form_->IsActive(); }

void Control::SetFocus() {
  if (!CanFocus()) return;
  form_->SetActiveControl(this);
}

void Control::Refresh() {
  Invalidate();
  Runtime::Get().Redraw();
}

// A control inside a hidden container counts as hidden while its own flag stays as it was, so it
// shows again with the container. EffectivelyEnabled works the same way.
bool Control::EffectivelyVisible() const {
  if (!visible_) return false;
  return container_ ? container_->EffectivelyVisible() : true;
}

bool Control::EffectivelyEnabled() const {
  if (!enabled_) return false;
  return container_ ? container_->EffectivelyEnabled() : true;
}

bool Control::CanFocus() const {
  return behaviour_->TakesFocus() && EffectivelyVisible() && EffectivelyEnabled();
}

void Control::SetValue(int v) { behaviour_->SetValue(*this, v); }

void Control::Clear() { behaviour_->Clear(*this); }

bool Control::TakesEnter() const { return behaviour_->TakesEnter(*this); }
bool Control::TakesEscape() const { return behaviour_->TakesEscape(*this); }
int Control::HitHeight() const { return behaviour_->HitHeight(*this); }
bool Control::UsesAccessKey() const { return behaviour_->UsesAccessKey(); }
void Control::PressAccessKey() { behaviour_->AccessKeyPressed(*this); }

bool Control::CaretPosition(int& x, int& y) const { return behaviour_->Caret(*this, x, y); }

// Gathers in DrawLook what depends on the containers, the focus and the settings, so that the
// kinds need not work it out. A disabled control gets the disabled colour in place of its own fore
// colour.
void Control::Draw(Painter& painter) const {
  if (!EffectivelyVisible()) return;
  Runtime& rt = Runtime::Get();
  DrawLook look;
  look.x = ScreenLeft();
  look.y = ScreenTop();
  look.enabled = EffectivelyEnabled();
  look.focus = HasFocus();
  look.access = rt.Setting(kAccessKeyColor);
  look.disabled = rt.Setting(kDisabledFore);
  look.fore = look.enabled ? fore_ : look.disabled;
  behaviour_->Draw(*this, painter, look);
}

// user_editing_ is set for as long as the behaviour handles the key, including the events it
// fires. The guard puts it back on each way out, an exception included.
bool Control::HandleKey(int key, int shift, int ch) {
  struct Editing {
    bool& flag;
    bool old;
    explicit Editing(bool& f) : flag(f), old(f) { flag = true; }
    // The earlier value returns, not plain false: a key handled inside another key's handler must
    // not end the outer one's editing.
    ~Editing() { flag = old; }
  } editing(user_editing_);
  return behaviour_->Key(*this, key, shift, ch);
}

void Control::HandleMouseDown(int x, int y, bool double_click, int shift) {
  behaviour_->MouseDown(*this, x, y, double_click, shift);
}

void Control::HandleMouseUp(int x, int y, bool inside) { behaviour_->MouseUp(*this, x, y, inside); }

// ---- what most kinds do ----

void Control::Behaviour::AccessKeyPressed(Control& c) {
  // A kind without an action of its own hands the focus to the next control in tab order that can
  // take it. That is how a label's access key reaches the text box placed behind it.
  auto order = c.form_->TabOrder();
  auto it = std::find(order.begin(), order.end(), &c);
  if (it == order.end()) return;
  // The search starts behind the control and does not go round: with nothing focusable after it,
  // the focus stays where it is.
  for (++it; it != order.end(); ++it) {
    if ((*it)->CanFocus()) {
      (*it)->SetFocus();
      return;
    }
  }
}

// Stores any number and fires no event. Check boxes and option buttons replace this to limit the
// value and to report a click.
void Control::Behaviour::SetValue(Control& c, int v) {
  if (c.value_ == v) return;
  c.value_ = v;
  c.Invalidate();
}

void Control::Behaviour::Clear(Control& c) {
  // Emptied with their room: a long list's memory is free afterwards.
  std::vector<std::string>().swap(c.items_);
  std::vector<long>().swap(c.item_data_);
  // The old index would point into an emptied list. No event tells of the lost selection.
  c.list_index_ = -1;
  c.top_index_ = 0;
  c.Invalidate();
}

void Control::Behaviour::MouseDown(Control& c, int x, int y, bool double_click, int shift) {
  if (double_click && c.OnDblClick) c.OnDblClick();
}

// ---- timer ----

void Control::TimerKind::Init(Control& c) {
  // Draw leaves at once for an invisible control, and CanFocus refuses it. Whether the timer runs
  // does not depend on visible_.
  c.visible_ = false;
  c.enabled_ = true;
}

// An interval of 0 stops a timer even while it is enabled, and one on a form that is not loaded
// does not run either.
bool Control::IsTimerActive() const {
  return kind_ == Kind::Timer && enabled_ && interval_ > 0 && form_->Loaded();
}

void Control::SetInterval(int ms) {
  // Negative intervals count as 0, which means stopped.
  interval_ = ms < 0 ? 0 : ms;
  Runtime::Get().TimerChanged(this);
}

}  // namespace forms
