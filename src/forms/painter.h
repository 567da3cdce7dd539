#pragma once
// Drawing into the screen grid with a clipping rectangle.
#include <string>

#include "forms/terminal.h"

namespace forms {

class Painter {
 public:
  Painter(CellGrid& grid, int clip_left, int clip_top, int clip_right, int clip_bottom)
      : grid_(grid), x0_(clip_left), y0_(clip_top), x1_(clip_right), y1_(clip_bottom) {}
  explicit Painter(CellGrid& grid) : Painter(grid, 0, 0, grid.Width(), grid.Height()) {}

  Painter Clipped(int left, int top, int right, int bottom) const {
    Painter p(grid_, left, top, right, bottom);
    if (p.x0_ < x0_) p.x0_ = x0_;
    if (p.y0_ < y0_) p.y0_ = y0_;
    if (p.x1_ > x1_) p.x1_ = x1_;
    if (p.y1_ > y1_) p.y1_ = y1_;
    return p;
  }

  void Put(int x, int y, unsigned char ch, int fg, int bg) {
    if (x < x0_ || y < y0_ || x >= x1_ || y >= y1_ || !grid_.Contains(x, y)) return;
    grid_.At(x, y) = Cell{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 15)};
  }
  void Text(int x, int y, const std::string& text, int fg, int bg, int max_width = -1) {
    int n = static_cast<int>(text.size());
    if (max_width >= 0 && n > max_width) n = max_width;
    for (int i = 0; i < n; ++i) Put(x + i, y, static_cast<unsigned char>(text[i]), fg, bg);
  }
  void Fill(int x, int y, int w, int h, unsigned char ch, int fg, int bg) {
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) Put(x + c, y + r, ch, fg, bg);
  }
  void Box(int x, int y, int w, int h, int fg, int bg, bool fill, bool dbl = false) {
    if (w < 2 || h < 2) return;
    unsigned char tl = dbl ? 201 : 218, tr = dbl ? 187 : 191, bl = dbl ? 200 : 192, br = dbl ? 188 : 217,
                  hz = dbl ? 205 : 196, vt = dbl ? 186 : 179;
    Put(x, y, tl, fg, bg);
    Put(x + w - 1, y, tr, fg, bg);
    Put(x, y + h - 1, bl, fg, bg);
    Put(x + w - 1, y + h - 1, br, fg, bg);
    for (int c = 1; c < w - 1; ++c) {
      Put(x + c, y, hz, fg, bg);
      Put(x + c, y + h - 1, hz, fg, bg);
    }
    for (int r = 1; r < h - 1; ++r) {
      Put(x, y + r, vt, fg, bg);
      Put(x + w - 1, y + r, vt, fg, bg);
      if (fill)
        for (int c = 1; c < w - 1; ++c) Put(x + c, y + r, ' ', fg, bg);
    }
  }
  // Darkens a cell as a shadow does.
  void Shade(int x, int y) {
    if (x < x0_ || y < y0_ || x >= x1_ || y >= y1_ || !grid_.Contains(x, y)) return;
    Cell& c = grid_.At(x, y);
    c.fg = 8;
    c.bg = 0;
  }
  // Caption with its "&" access key drawn in the access colour.
  void Caption(int x, int y, const std::string& caption, int fg, int bg, int access_fg, int max_width = -1);

 private:
  CellGrid& grid_;
  int x0_, y0_, x1_, y1_;
};

}  // namespace forms
