// A bare ncursesw screen as the floor of a change of the screen: the same
// two frames drawn and refreshed by curses alone, on a pseudo-terminal of
// their own, and the bytes of the second refresh counted.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <cstdio>

#include "bench_pty.h"

namespace bench {

namespace {

// The text-mode colours as curses numbers (16 and more colours).
short CursesColour(int colour) {
  static constexpr short kBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return static_cast<short>(kBase[colour & 7] + ((colour & 8) ? 8 : 0));
}

void Draw(const forms::CellGrid& grid, short (&pairs)[16][16], short& next_pair) {
  for (int y = 0; y < grid.Height() && y < LINES; ++y) {
    for (int x = 0; x < grid.Width() && x < COLS; ++x) {
      const forms::Cell& cell = grid.At(x, y);
      short& pair = pairs[cell.fg & 15][cell.bg & 15];
      if (pair == 0) {
        pair = next_pair++;
        init_pair(pair, CursesColour(cell.fg), CursesColour(cell.bg));
      }
      // A wide character's second cell is drawn by its first.
      if (cell.attr & forms::kWideTail) continue;
      wchar_t text[3] = {static_cast<wchar_t>(cell.ch), L'\0', L'\0'};
      if (cell.mark) text[1] = static_cast<wchar_t>(cell.mark);
      cchar_t cc;
      setcchar(&cc, text, (cell.attr & forms::kUnderline) ? A_UNDERLINE : A_NORMAL, pair, nullptr);
      mvwadd_wch(stdscr, y, x, &cc);
    }
  }
}

}  // namespace

std::uint64_t BareCursesChangeBytes(const forms::CellGrid& before, const forms::CellGrid& after,
                                    const forms::Caret& caret) {
  PtySink pty;
  FILE* out = fdopen(dup(pty.Slave()), "w");
  FILE* in = fdopen(dup(pty.Slave()), "r");
  SCREEN* screen = newterm("xterm-256color", out, in);
  if (!screen) {
    fclose(out);
    fclose(in);
    return 0;
  }
  SCREEN* previous = set_term(screen);
  start_color();
  use_default_colors();
  curs_set(0);
  short pairs[16][16] = {};
  short next_pair = 1;
  Draw(before, pairs, next_pair);
  wrefresh(stdscr);
  const std::uint64_t start = pty.Settle();
  Draw(after, pairs, next_pair);
  if (caret.visible) {
    curs_set(1);
    wmove(stdscr, caret.y, caret.x);
  }
  wrefresh(stdscr);
  const std::uint64_t bytes = pty.Settle() - start;
  endwin();
  set_term(previous);
  delscreen(screen);
  fclose(out);
  fclose(in);
  return bytes;
}

}  // namespace bench
