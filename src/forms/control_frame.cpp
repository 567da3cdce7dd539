// Frames and option buttons. A frame is a box with a caption that holds
// other controls; the option buttons of one container are a group of which
// one is chosen.
#include <algorithm>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "forms/painter.h"

namespace forms {

// ---- frame ----

void Control::FrameKind::Init(Control& c) {
  c.width_ = 20;
  c.height_ = 5;
}

void Control::FrameKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  p.Box(look.x, look.y, c.width_, c.height_, look.fore, c.back_, true);
  if (c.caption_.empty()) return;
  p.Caption(look.x + 1, look.y, " " + c.caption_ + " ", look.fore, c.back_,
            look.enabled ? look.access : look.disabled, c.width_ - 2);
}

void Control::FrameKind::MouseUp(Control& c, int x, int y, bool inside) {
  if (inside && c.OnClick) c.OnClick();
}

// ---- option button ----

void Control::OptionKind::AccessKeyPressed(Control& c) {
  c.SetFocus();
  c.SetValue(1);
}

void Control::OptionKind::SetValue(Control& c, int v) {
  v = v ? 1 : 0;
  if (c.value_ == v) return;
  c.value_ = v;
  if (v == 1) {
    // The others of the group let go, without events of their own.
    for (const auto& o : c.form_->Controls())
      if (o.get() != &c && o->kind_ == Kind::OptionButton && o->container_ == c.container_) o->value_ = 0;
  }
  c.Invalidate();
  if (v == 1 && c.OnClick) c.OnClick();
}

void Control::OptionKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  DrawChoice(p, look, c.width_, c.back_, c.value_ ? std::string("(\x07) ") : std::string("( ) "), c.caption_);
}

bool Control::OptionKind::Key(Control& c, int key, int shift, int ch) {
  if (ch == ' ') {
    c.SetValue(1);
    return true;
  }
  if (ch != 0 || (key != kKeyDown && key != kKeyRight && key != kKeyUp && key != kKeyLeft)) return false;
  // The arrows choose the next or previous option of the group, round.
  std::vector<Control*> group;
  for (Control* o : c.form_->TabOrder())
    if (o->kind_ == Kind::OptionButton && o->container_ == c.container_ && o->CanFocus()) group.push_back(o);
  auto it = std::find(group.begin(), group.end(), &c);
  if (it == group.end()) return false;
  const int n = static_cast<int>(group.size());
  int i = static_cast<int>(it - group.begin());
  i = (key == kKeyDown || key == kKeyRight) ? (i + 1) % n : (i + n - 1) % n;
  group[i]->SetFocus();
  group[i]->SetValue(1);
  return true;
}

void Control::OptionKind::MouseUp(Control& c, int x, int y, bool inside) {
  if (!inside) return;
  // A click on the chosen option is still a click.
  if (c.value_ == 1) {
    if (c.OnClick) c.OnClick();
  } else {
    c.SetValue(1);
  }
}

}  // namespace forms
