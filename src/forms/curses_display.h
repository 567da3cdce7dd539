#pragma once
// The screen of the real terminal: ncursesw drawing the cell grid with the
// 16 text-mode colours, code-page glyphs and Unicode text, underlined
// access keys, the text cursor, the bell, the
// notice of a terminal too small for the windows, and handing the screen
// to an outside program and taking it back. Input is not read here.
#include <cstdio>
#include <string>
#include <vector>

#include "forms/terminal.h"

struct screen;

namespace forms {

// Refuses, before curses starts, a terminal that cannot draw the screen:
// one unknown to terminfo, or without cursor addressing (TERM=dumb).
// Throws std::runtime_error with a sentence that names the type safely.
void CheckTerminalType(const char* term_type, int out_fd);

// A terminal type as an error message may show it: control bytes and
// bytes outside ASCII written as \xHH, a long name cut.
std::string PrintableTerminalType(const std::string& term_type);

// A key sequence the terminal's terminfo entry names.
struct TerminfoKey {
  std::string bytes;
  int key_code = 0;
  int shift = 0;
};

class CursesDisplay {
 public:
  // Starts curses on the terminal (CheckTerminalType passed). Throws
  // std::runtime_error when it cannot.
  CursesDisplay(int in_fd, int out_fd, const char* term_type);
  ~CursesDisplay();
  CursesDisplay(const CursesDisplay&) = delete;
  CursesDisplay& operator=(const CursesDisplay&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // True while the notice stands in for the windows.
  bool TooSmall() const;

  // One frame: the changed cells and the caret in one update.
  void Present(const CellGrid& grid, const Caret& caret);
  // Only the rows [top, bottom) differ from the frame presented before.
  void PresentRows(const CellGrid& grid, const Caret& caret, int top, int bottom);
  void SetCursor(const Caret& caret);
  void Bell();

  // Takes the terminal's size from the system; true when it changed (the
  // last frame is shown again at the new size).
  bool CheckSize();

  // Hands the screen to an outside program (normal screen, no mouse
  // reporting, the line discipline of the shell) and takes it back.
  void Suspend();
  void Resume();
  bool Suspended() const { return suspended_; }
  // Ends curses for good (idempotent).
  void Close();

  // The key sequences of the terminal's terminfo entry.
  std::vector<TerminfoKey> Keys() const;
  // The bytes that end the program's screen modes when curses cannot be
  // asked any more (mouse reporting, keypad mode, colours, hidden cursor,
  // alternate screen).
  const std::string& ResetSequence() const { return reset_; }

 private:
  void Draw(const CellGrid& grid, int top = 0, int bottom = 1 << 20);
  // wide: the cell is the left half of a wide character whose right half
  // follows it.
  void PutCell(int x, int y, const Cell& cell, bool wide = false);
  static bool WideHead(const CellGrid& grid, int x, int y);
  void ColourOf(int fg, int bg, unsigned& attrs, short& pair);
  short PairFor(int cf, int cb);
  void ShowNotice(int w, int h);
  void PlaceCursor();
  void SetCursorShape(bool visible);
  void Refresh();
  void WriteRaw(const std::string& bytes);

  int out_fd_;
  FILE* in_file_ = nullptr;
  FILE* out_file_ = nullptr;
  screen* screen_ = nullptr;
  bool closed_ = false, suspended_ = false;
  int width_ = 0, height_ = 0;

  CellGrid last_;
  bool have_last_ = false, full_redraw_ = true;
  bool notice_shown_ = false;
  int notice_w_ = 0, notice_h_ = 0;
  Caret caret_;
  int curs_state_ = -1;

  bool colour_ = false;
  int colours_ = 0, max_pairs_ = 0, next_pair_ = 1;
  short pair_of_[16][16] = {};

  bool mouse_ = false;
  std::string reset_;
};

}  // namespace forms
