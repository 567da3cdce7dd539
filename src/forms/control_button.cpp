// Labels, command buttons and check boxes.
#include <algorithm>

#include "forms/forms.h"
#include "forms/kinds.h"
#include "forms/painter.h"

namespace forms {

namespace {

// Lines of a caption: broken at CR (CR LF and LF count once), wrapped at
// blanks within the width when wrap is on.
std::vector<std::string> CaptionLines(const std::string& text, int width, bool wrap) {
  // The first pass splits at line ends and keeps empty lines: "a\r\n\r\nb" gives "a", "" and "b".
  std::vector<std::string> raw;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      raw.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // The last line is added even when it is empty, so the result holds at least one line, also for
  // an empty text.
  raw.push_back(cur);
  // Without this way out a width of 0 would cut pieces of no length off the rest for ever.
  if (!wrap || width <= 0) return raw;
  std::vector<std::string> out;
  for (const std::string& line : raw) {
    std::string rest = line;
    while (static_cast<int>(rest.size()) > width) {
      int cut = -1;
      // The search begins at width, one past the last cell, because a blank there ends a line that
      // fits exactly: "one two three" at width 7 breaks into "one two" and "three". The loop
      // condition makes rest[width] a valid character. A blank at 0 does not count, as it would
      // give an empty line.
      for (int i = width; i > 0; --i) {
        if (rest[i] == ' ') {
          cut = i;
          break;
        }
      }
      if (cut <= 0) {
        // A word longer than the line is cut hard: "abcdefgh" at width 3 gives "abc", "def" and
        // "gh".
        out.push_back(rest.substr(0, width));
        rest = rest.substr(width);
      } else {
        out.push_back(rest.substr(0, cut));
        // The blank at the break is dropped and belongs to neither line. Further blanks behind it
        // stay at the start of the next one.
        rest = rest.substr(cut + 1);
      }
    }
    out.push_back(rest);
  }
  return out;
}

// Where the access key's letter stands in the caption without its marks;
// npos when the caption has none.
std::size_t MarkedLetter(const std::string& caption) {
  // shown counts places in the text StripAccess returns: a pair advances it by one, and the lone
  // mark is met before it advances. For "A&&B&C" the stripped text is "A&BC" and the result is 3,
  // the place of C.
  std::size_t shown = 0;
  for (std::size_t i = 0; i < caption.size(); ++i, ++shown) {
    if (caption[i] != '&') continue;
    if (i + 1 < caption.size() && caption[i + 1] == '&') {
      ++i;
      continue;
    }
    if (i + 1 < caption.size()) return shown;
  }
  return std::string::npos;
}

}  // namespace

// The rows a caption needs when wrapped at width, measured without its marks; at least 1.
int CaptionRows(const std::string& caption, int width) {
  return static_cast<int>(CaptionLines(StripAccess(caption), width, true).size());
}

// One row for a check box or option button: a box text of four cells, such as "[X] ", then the
// caption from the fifth cell on. The focus shows in the colour of the box, not of the caption.
void DrawChoice(Painter& p, const DrawLook& look, int width, int back, const std::string& box,
                const std::string& caption) {
  p.Fill(look.x, look.y, width, 1, ' ', look.fore, back);
  p.Text(look.x, look.y, box, look.focus ? look.access : look.fore, back);
  p.Caption(look.x + 4, look.y, caption, look.fore, back, look.enabled ? look.access : look.disabled,
            width - 4);
}

// ---- label ----

void Control::LabelKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  p.Fill(look.x, look.y, c.width_, c.height_, ' ', look.fore, c.back_);
  const std::string text = StripAccess(c.caption_);
  const std::size_t mark = MarkedLetter(c.caption_);
  // A label one row high is not wrapped; a long text is then cut at the right edge instead of
  // losing its last words to a row that is not there.
  auto lines = CaptionLines(text, c.width_, c.word_wrap_ && c.height_ > 1);
  // The lines are pieces of the text in order; the one holding the access
  // key's letter shows it marked, as a button's caption does.
  std::size_t from = 0;
  for (int r = 0; r < c.height_ && r < static_cast<int>(lines.size()); ++r) {
    const std::string& line = lines[r];
    // Wrapping drops blanks and line ends, so a line's place cannot be had by adding up lengths;
    // it is searched for from the end of the line before. Starting there keeps a repeated word
    // from being found at its earlier place.
    const std::size_t at = text.find(line, from);
    if (at != std::string::npos) from = at + line.size();
    int len = static_cast<int>(line.size());
    int off = 0;
    if (c.alignment_ == kAlignCenter)
      off = (c.width_ - len) / 2;
    else if (c.alignment_ == kAlignRight)
      off = c.width_ - len;
    // A line longer than the label starts at its left edge, and Caption cuts the rest.
    if (off < 0) off = 0;
    std::string marked;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Caption reads '&' as a mark, so the stripped line gets its marks back: one before the
      // access letter, and each real '&' doubled. When there is no access letter mark is npos,
      // which no place in the line equals.
      if (at != std::string::npos && at + i == mark) marked += '&';
      marked += line[i];
      if (line[i] == '&') marked += '&';
    }
    p.Caption(look.x + off, look.y + r, marked, look.fore, c.back_, look.enabled ? look.access : look.fore,
              c.width_ - off);
  }
}

void Control::LabelKind::MouseUp(Control& c, int x, int y, bool inside) {
  if (inside && c.OnClick) c.OnClick();
}

// ---- command button ----

void Control::SetDefault(bool v) {
  // A form has at most one default button. All controls are cleared first, this one too, and then
  // the flag is set here; with v false the others are left alone.
  if (v)
    for (const auto& c : form_->Controls()) c->default_ = false;
  default_ = v;
}

// Works as SetDefault does: setting it takes the flag from the form's other controls.
void Control::SetCancel(bool v) {
  if (v)
    for (const auto& c : form_->Controls()) c->cancel_ = false;
  cancel_ = v;
}

// A button acts itself instead of passing the focus on. The focus moves first, so the click
// handler already finds it here.
void Control::ButtonKind::AccessKeyPressed(Control& c) {
  c.SetFocus();
  if (c.OnClick) c.OnClick();
}

void Control::ButtonKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  Runtime& rt = Runtime::Get();
  const int fore = look.enabled ? rt.Setting(kButtonFore) : look.disabled;
  const int h = std::max(1, c.height_);
  p.Fill(look.x, look.y, c.width_, h, ' ', fore, c.back_);
  const std::string cap = StripAccess(c.caption_);
  const int len = static_cast<int>(cap.size());
  // The offset is measured without the marks and is at least 1, which keeps the left bracket's
  // cell free. A width of 10 with a 12-letter caption gives offset 1 and a limit of 8 cells, so
  // cell 9 stays for the right bracket.
  const int off = std::max(1, (c.width_ - len) / 2);
  // The middle row, or the upper of the two middle ones: row 1 of 3, row 0 of 2.
  const int row = look.y + (h - 1) / 2;
  // The focused button shows pointers instead of brackets.
  p.Put(look.x, row, look.focus ? 16 : '[', look.focus ? look.access : fore, c.back_);
  p.Put(look.x + c.width_ - 1, row, look.focus ? 17 : ']', look.focus ? look.access : fore, c.back_);
  p.Caption(look.x + off, row, c.caption_, fore, c.back_, look.enabled ? look.access : look.disabled,
            c.width_ - off - 1);
  // The edge is drawn one column beyond the button's own width, on the form's back colour, so that
  // column must be left free on the form.
  if (rt.Setting(kThreeD) == -1) {
    // A half-block edge on the right gives the button depth.
    for (int r = 0; r < h; ++r) p.Put(look.x + c.width_, look.y + r, 220, 0, c.form_->BackColor());
  }
}

bool Control::ButtonKind::Key(Control& c, int key, int shift, int ch) {
  if (ch == ' ' || ch == 13) {
    if (c.OnClick) c.OnClick();
    return true;
  }
  // The arrows step through the tab order, as a button has nothing to move within. ch is 0 for a
  // key that types no character.
  if (ch == 0 && (key == kKeyDown || key == kKeyRight)) {
    c.form_->FocusNext(false);
    return true;
  }
  if (ch == 0 && (key == kKeyUp || key == kKeyLeft)) {
    c.form_->FocusNext(true);
    return true;
  }
  return false;
}

void Control::ButtonKind::MouseDown(Control& c, int x, int y, bool double_click, int shift) {
  pressed_ = true;
}

void Control::ButtonKind::MouseUp(Control& c, int x, int y, bool inside) {
  // A click is a press and a release on the button.
  const bool click = pressed_ && inside;
  // Cleared on a release outside as well, and before the handler runs, so each click needs its own
  // press.
  pressed_ = false;
  if (click && c.OnClick) c.OnClick();
}

// ---- check box ----

void Control::CheckBoxKind::AccessKeyPressed(Control& c) {
  c.SetFocus();
  // The third state, 2, is never reached by the user: 0 and 2 both go to 1, and 1 goes to 0.
  c.SetValue(c.value_ == 1 ? 0 : 1);
}

// A change made by the program fires OnClick just as the user's does. A value outside 0 to 2
// counts as 0.
void Control::CheckBoxKind::SetValue(Control& c, int v) {
  if (v < 0 || v > 2) v = 0;
  // This also ends the round when a click handler sets the value the box already has.
  if (c.value_ == v) return;
  c.value_ = v;
  c.Invalidate();
  if (c.OnClick) c.OnClick();
}

void Control::CheckBoxKind::Draw(const Control& c, Painter& p, const DrawLook& look) const {
  DrawChoice(p, look, c.width_, c.back_,
             c.value_ == 1   ? "[X] "
             : c.value_ == 2 ? "[-] "
                             : "[ ] ",
             c.caption_);
}

bool Control::CheckBoxKind::Key(Control& c, int key, int shift, int ch) {
  if (ch != ' ') return false;
  c.SetValue(c.value_ == 1 ? 0 : 1);
  return true;
}

void Control::CheckBoxKind::MouseUp(Control& c, int x, int y, bool inside) {
  if (inside) c.SetValue(c.value_ == 1 ? 0 : 1);
}

}  // namespace forms
