/*
 * The floor of a full-screen terminal program: ncursesw and nothing else.
 * It starts curses as Telvox does (the user's locale, raw keys, keypad
 * mode, colours with the terminal's own as pair 0, the cursor hidden),
 * draws one frame of the same make as Telvox's first (a desktop of shaded
 * cells and a framed window with a title and a few lines of text), and
 * then waits for keys: printable ones are written into a field in the
 * window, Backspace takes the last one back, Escape ends the program.
 * What it costs to start, to sit idle and to show a typed character is the
 * least any curses program pays for the same.
 */
#define _XOPEN_SOURCE_EXTENDED 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <locale.h>
#include <string.h>
#include <wchar.h>

static void put(int y, int x, wchar_t ch, short pair) {
  wchar_t text[2] = {ch, 0};
  cchar_t cc;
  setcchar(&cc, text, A_NORMAL, pair, NULL);
  mvadd_wch(y, x, &cc);
}

static void text(int y, int x, const char* s, short pair) {
  for (; *s; ++s, ++x) put(y, x, (wchar_t)(unsigned char)*s, pair);
}

int main(void) {
  setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  start_color();
  use_default_colors();
  init_pair(1, COLOR_CYAN, COLOR_BLUE);    /* the desktop */
  init_pair(2, COLOR_WHITE, COLOR_CYAN);   /* the window */
  init_pair(3, COLOR_WHITE, COLOR_BLUE);   /* its title bar */
  init_pair(4, COLOR_BLACK, COLOR_WHITE);  /* the field */
  init_pair(5, COLOR_BLACK, COLOR_CYAN);   /* its labels */
  curs_set(0);
  for (int y = 0; y < LINES; ++y)
    for (int x = 0; x < COLS; ++x) put(y, x, 0x2591, 1);
  const int left = 16, top = 6, width = 48, height = 12;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) put(y, x, L' ', 2);
  for (int x = left; x < left + width; ++x) put(top, x, L' ', 3);
  text(top, left + 2, "[\xfe]", 3);
  text(top, left + 20, "About Telvox", 3);
  for (int x = left + 1; x < left + width - 1; ++x) {
    put(top + 1, x, 0x2500, 2);
    put(top + height - 1, x, 0x2500, 2);
  }
  text(top + 3, left + 18, "Telvox", 2);
  text(top + 4, left + 16, "Version 2.12", 2);
  text(top + 6, left + 6, "A phone dialer and call logger", 2);
  text(top + 8, left + 4, "Number:", 5);
  const int field_x = left + 12, field_y = top + 8, field_w = 30;
  for (int x = field_x; x < field_x + field_w; ++x) put(field_y, x, L' ', 4);
  refresh();
  int typed = 0;
  for (;;) {
    wint_t ch;
    int kind = get_wch(&ch);
    if (kind == ERR) continue;
    if (kind == OK && ch == 27) break;
    if (kind == KEY_CODE_YES || ch == 127 || ch == 8) {
      if ((kind == KEY_CODE_YES && ch != KEY_BACKSPACE) || typed == 0) continue;
      --typed;
      put(field_y, field_x + typed, L' ', 4);
    } else if (ch >= 32 && typed < field_w - 1) {
      put(field_y, field_x + typed, (wchar_t)ch, 4);
      ++typed;
    } else {
      continue;
    }
    curs_set(1);
    move(field_y, field_x + typed);
    refresh();
  }
  endwin();
  return 0;
}
