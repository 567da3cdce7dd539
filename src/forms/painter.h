#pragma once
// Drawing into the screen grid with a clipping rectangle.
#include <algorithm>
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

  // A code-page byte, drawn as its glyph.
  void Put(int x, int y, unsigned char ch, int fg, int bg, std::uint8_t attr = 0) {
    if (!Inside(x, y)) return;
    Cell c = GlyphCell(ch, fg, bg);
    c.attr = attr;
    Place(x, y, c);
  }
  // A character of the given width (1, or 2 for a wide one, which takes
  // the cell right of it too; one that does not fit whole shows as a
  // blank).
  void PutChar(int x, int y, char32_t ch, int width, int fg, int bg) {
    if (!Inside(x, y)) return;
    Cell c{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 15)};
    if (width == 2 && !Inside(x + 1, y)) c.ch = ' ';
    Place(x, y, c);
    if (width == 2 && c.ch != ' ') {
      c.ch = ' ';
      c.attr = kWideTail;
      Place(x + 1, y, c);
    }
  }
  // A combining mark on the character drawn at x.
  void PutMark(int x, int y, char32_t mark) {
    if (Inside(x, y) && grid_.At(x, y).mark == 0) grid_.At(x, y).mark = mark;
  }
  void Text(int x, int y, const std::string& text, int fg, int bg, int max_width = -1) {
    int n = static_cast<int>(text.size());
    if (max_width >= 0 && n > max_width) n = max_width;
    for (int i = 0; i < n; ++i) Put(x + i, y, static_cast<unsigned char>(text[i]), fg, bg);
  }
  void Fill(int x, int y, int w, int h, unsigned char ch, int fg, int bg) {
    // Only the rows inside the clip are visited.
    const int r0 = std::max(0, y0_ - y), r1 = std::min(h, y1_ - y);
    for (int r = r0; r < r1; ++r)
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
    if (!Inside(x, y)) return;
    Cell& c = grid_.At(x, y);
    c.fg = 8;
    c.bg = 0;
  }
  // Caption with its "&" access key drawn in the access colour and
  // underlined.
  void Caption(int x, int y, const std::string& caption, int fg, int bg, int access_fg, int max_width = -1);

 private:
  bool Inside(int x, int y) const {
    return x >= x0_ && y >= y0_ && x < x1_ && y < y1_ && grid_.Contains(x, y);
  }
  // Puts a cell in place. A wide character that loses one of its halves
  // to it leaves a blank in the other, so that the grid never holds half
  // of one.
  void Place(int x, int y, const Cell& c) {
    Cell& old = grid_.At(x, y);
    if ((old.attr & kWideTail) && grid_.Contains(x - 1, y)) {
      Cell& head = grid_.At(x - 1, y);
      head.ch = ' ';
      head.mark = 0;
    } else if (grid_.Contains(x + 1, y) && (grid_.At(x + 1, y).attr & kWideTail)) {
      Cell& tail = grid_.At(x + 1, y);
      tail.attr &= static_cast<std::uint8_t>(~kWideTail);
    }
    old = c;
  }

  CellGrid& grid_;
  int x0_, y0_, x1_, y1_;
};

}  // namespace forms
