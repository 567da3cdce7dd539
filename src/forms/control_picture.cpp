// Picture boxes: a grid of cells of the control's own that the program
// prints into; the box shows it as it stands.
#include <algorithm>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "forms/painter.h"

namespace forms {

void Control::Cls() {
  picture_.assign(static_cast<std::size_t>(std::max(0, width_ * height_)),
                  Cell{' ', static_cast<std::uint8_t>(fore_), static_cast<std::uint8_t>(back_)});
  Invalidate();
}

void Control::PrintAt(int x, int y, const std::string& text, int fore, int back) {
  // The grid follows the box's size: a box that was resized starts clear.
  if (picture_.size() != static_cast<std::size_t>(std::max(0, width_ * height_))) Cls();
  for (std::size_t i = 0; i < text.size(); ++i) {
    int cx = x + static_cast<int>(i);
    if (cx < 0 || cx >= width_ || y < 0 || y >= height_) continue;
    picture_[static_cast<std::size_t>(y * width_ + cx)] =
        GlyphCell(static_cast<std::uint8_t>(text[i]), fore < 0 ? fore_ : fore, back < 0 ? back_ : back);
  }
  Invalidate();
}

Cell Control::CellAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ ||
      picture_.size() != static_cast<std::size_t>(width_ * height_))
    return Cell{' ', static_cast<std::uint8_t>(fore_), static_cast<std::uint8_t>(back_)};
  return picture_[static_cast<std::size_t>(y * width_ + x)];
}

void Control::PictureKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  const bool have = c.picture_.size() == static_cast<std::size_t>(std::max(0, c.width_ * c.height_));
  for (int r = 0; r < c.height_; ++r)
    for (int col = 0; col < c.width_; ++col) {
      if (have) {
        const Cell& cell = c.picture_[static_cast<std::size_t>(r * c.width_ + col)];
        p.PutChar(look.x + col, look.y + r, cell.ch, 1, cell.fg, cell.bg);
      } else {
        p.Put(look.x + col, look.y + r, ' ', c.fore_, c.back_);
      }
    }
}

void Control::PictureKind::MouseUp(Control& c, int x, int y, bool inside) {
  if (inside && c.OnClick) c.OnClick();
}

}  // namespace forms
