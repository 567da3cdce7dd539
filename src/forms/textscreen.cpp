// The text screen: what shows while every window is hidden (the screen
// saver, the command shell, the spell checker). The program clears it,
// writes on it in colours at a cursor position, reads characters back and
// takes waiting keys without blocking.
#include "forms/forms.h"
#include "platform/clock.h"

namespace forms {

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
                   GlyphCell(static_cast<std::uint8_t>(c), text_fore_, text_back_));
    ++text_col_;
  }
  Invalidate();
}

std::uint8_t Runtime::TextCharAt(int row, int col) const {
  if (!text_grid_.Contains(col - 1, row - 1)) return ' ';
  return CodePageByte(text_grid_.At(col - 1, row - 1));
}

std::optional<InputEvent> Runtime::TextInkey() {
  if (!terminal_) return std::nullopt;
  if (dirty_) Redraw();
  InputEvent ev;
  while (terminal_->WaitInput(ev, platform::GetClock().Monotonic())) {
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

}  // namespace forms
