// A small program on the real terminal for the end-to-end tests: it draws
// a frame with code-page glyphs and writes every input event it receives
// as a line of text, so a test can read from the screen what arrived.
//   Esc ends it (status 0); SIGTERM or SIGHUP end it (status 128 + signal);
//   F2 hands the terminal to an outside shell command and takes it back;
//   F3 throws an exception nobody catches; F4 exits without giving the
//   terminal back itself; F6 is busy for ten seconds without reading input;
//   F7 makes the demo end slowly on SIGTERM or SIGHUP: it goes on waiting
//   for input for half a minute first, as a program asking a question as
//   it ends would.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/terminal.h"
#include "platform/clock.h"
#include "platform/utf8.h"

namespace {

void PutText(forms::CellGrid& grid, int x, int y, const std::string& text, std::uint8_t fg, std::uint8_t bg) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    grid.Put(x + static_cast<int>(i), y, forms::GlyphCell(static_cast<std::uint8_t>(text[i]), fg, bg));
  }
}

// Characters beyond the code page: a wide one takes its cell and the
// cell right of it; a combining mark goes into the cell before it.
int PutUnicode(forms::CellGrid& grid, int x, int y, const std::u32string& text, std::uint8_t fg,
               std::uint8_t bg) {
  for (const char32_t ch : text) {
    const int width = platform::CharWidth(ch);
    if (width == 0) {
      grid.At(x - 1, y).mark = ch;
      continue;
    }
    grid.Put(x++, y, forms::Cell{ch, fg, bg});
    if (width == 2) grid.Put(x++, y, forms::Cell{' ', fg, bg, forms::kWideTail});
  }
  return x;
}

void DrawFrame(forms::CellGrid& grid, int left, int top, int width, int height) {
  const std::uint8_t fg = 15, bg = 1;
  for (int x = left + 1; x < left + width - 1; ++x) {
    grid.Put(x, top, forms::GlyphCell(0xCD, fg, bg));
    grid.Put(x, top + height - 1, forms::GlyphCell(0xCD, fg, bg));
  }
  for (int y = top + 1; y < top + height - 1; ++y) {
    grid.Put(left, y, forms::GlyphCell(0xBA, fg, bg));
    grid.Put(left + width - 1, y, forms::GlyphCell(0xBA, fg, bg));
  }
  grid.Put(left, top, forms::GlyphCell(0xC9, fg, bg));
  grid.Put(left + width - 1, top, forms::GlyphCell(0xBB, fg, bg));
  grid.Put(left, top + height - 1, forms::GlyphCell(0xC8, fg, bg));
  grid.Put(left + width - 1, top + height - 1, forms::GlyphCell(0xBC, fg, bg));
}

}  // namespace

int main() {
  std::unique_ptr<forms::Terminal> term;
  try {
    term = forms::MakeCursesTerminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }

  std::deque<std::string> log;
  int ticks = 0;
  auto note = [&](const std::string& line) {
    log.push_back(line);
    while (log.size() > 14) log.pop_front();
  };
  auto draw = [&] {
    forms::CellGrid grid(term->Width(), term->Height());
    grid.Fill({' ', 7, 1});
    DrawFrame(grid, 0, 0, 60, 6);
    PutText(grid, 2, 0, " Telvox terminal demo ", 14, 1);
    PutText(grid, 2, 1, "smiley \x01 note \x0D heart \x03 house \x7F", 15, 1);
    PutText(grid, 2, 2, "shades \xB0\xB1\xB2\xDB e-acute \x82 pi \xE3 escape \x1B bytes", 15, 1);
    PutText(grid, 2, 3, "ticks " + std::to_string(ticks), 10, 1);
    // Unicode text, and an underlined letter between plain ones.
    PutText(grid, 2, 4, "wide ", 15, 1);
    const int x = PutUnicode(grid, 7, 4, U"\u65E5\u672C \U0001F600 e\u0301 \u2014 ", 15, 1);
    PutText(grid, x, 4, "under", 15, 1);
    grid.At(x + 1, 4).attr = forms::kUnderline;
    // The last cell of the screen, which auto-margin terminals make awkward.
    grid.Put(grid.Width() - 1, grid.Height() - 1, forms::GlyphCell(0x04, 14, 1));
    int y = 7;
    for (const auto& line : log) PutText(grid, 2, y++, line, 0, 7);
    term->Present(grid, forms::Caret{2 + (log.empty() ? 0 : static_cast<int>(log.back().size())),
                                     6 + static_cast<int>(log.size()), true});
  };

  platform::Clock& clock = platform::GetClock();
  platform::Nanos next_tick = clock.Monotonic() + std::chrono::seconds(1);
  bool end_slowly = false;
  draw();
  try {
    for (;;) {
      forms::InputEvent ev;
      if (!term->WaitInput(ev, next_tick)) {
        ++ticks;
        next_tick = clock.Monotonic() + std::chrono::seconds(1);
        draw();
        continue;
      }
      char line[96];
      switch (ev.type) {
        case forms::InputType::Key:
          if (ev.key_code == forms::kKeyEscape && ev.shift == 0) {
            term->Shutdown();
            std::printf("termdemo ended by Esc\n");
            return 0;
          }
          if (ev.key_code == forms::kKeyF2 && ev.shift == 0) {
            term->Suspend();
            const int rc = std::system("echo 'outside program ran'; read answer");
            term->Resume();
            note("outside program returned " + std::to_string(rc));
            break;
          }
          if (ev.key_code == forms::kKeyF3 && ev.shift == 0) throw std::runtime_error("termdemo gave up");
          if (ev.key_code == forms::kKeyF4 && ev.shift == 0) std::exit(3);  // without shutting the terminal
          if (ev.key_code == forms::kKeyF7 && ev.shift == 0) {
            end_slowly = true;
            note("ending slowly");
            break;
          }
          if (ev.key_code == forms::kKeyF6 && ev.shift == 0) {
            note("busy for ten seconds");
            draw();
            clock.Sleep(std::chrono::seconds(10));
            note("no longer busy");
            break;
          }
          std::snprintf(line, sizeof line, "key %d ch %u shift %d", ev.key_code, static_cast<unsigned>(ev.ch),
                        ev.shift);
          note(line);
          break;
        case forms::InputType::MouseDown:
        case forms::InputType::MouseUp:
          std::snprintf(line, sizeof line, "mouse %s x %d y %d button %d shift %d",
                        ev.type == forms::InputType::MouseDown ? "down" : "up", ev.x, ev.y, ev.button,
                        ev.shift);
          note(line);
          break;
        case forms::InputType::MouseMove:
          break;
        case forms::InputType::Resize:
          std::snprintf(line, sizeof line, "resize %d x %d", term->Width(), term->Height());
          note(line);
          break;
        case forms::InputType::Interrupt:
          if (end_slowly) {
            note("asked to end by signal " + std::to_string(ev.signal));
            draw();
            const platform::Nanos until = clock.Monotonic() + std::chrono::seconds(30);
            forms::InputEvent later;
            while (clock.Monotonic() < until) term->WaitInput(later, until);
          }
          term->Shutdown();
          std::printf("termdemo ended by signal %d\n", ev.signal);
          return 128 + ev.signal;
      }
      draw();
    }
  } catch (const forms::ProgramEnd& end) {
    // Asked again to end while ending.
    term->Shutdown();
    std::printf("termdemo ended while ending, status %d\n", end.status);
    return end.status;
  }
}
