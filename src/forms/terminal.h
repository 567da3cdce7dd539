#pragma once
// The terminal the forms run time draws on and reads from. Two
// implementations: the real one on ncursesw and a headless one for tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"

namespace forms {

// Attributes of a cell.
enum CellAttribute : std::uint8_t {
  kUnderline = 1,  // drawn underlined where the terminal can (access keys)
  kWideTail = 2,   // the right half of the double-width character to its left
};

// One character cell: a character (a Unicode code point; code-page text
// is drawn as the glyphs of its bytes), two text-mode colours (0-15) and
// attributes. A double-width character takes two cells: its own and a
// kWideTail cell right of it. A combining mark (an accent typed after its
// letter) shares the cell of the character it goes with.
struct Cell {
  char32_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  std::uint8_t attr = 0;  // CellAttribute bits
  char32_t mark = 0;      // 0 for none
  bool operator==(const Cell& o) const {
    return ch == o.ch && fg == o.fg && bg == o.bg && attr == o.attr && mark == o.mark;
  }
  bool operator!=(const Cell& o) const { return !(*this == o); }
};

// The cell of a code-page byte, drawn as its glyph.
inline Cell GlyphCell(std::uint8_t byte, int fg, int bg) {
  return Cell{platform::Cp437ToUnicode(byte), static_cast<std::uint8_t>(fg & 15),
              static_cast<std::uint8_t>(bg & 15)};
}
// The code-page byte of a cell's character: '?' for a character the code
// page lacks, a blank for the right half of a wide character.
inline std::uint8_t CodePageByte(const Cell& cell) {
  if (cell.attr & kWideTail) return ' ';
  if (cell.ch == ' ') return ' ';
  const std::uint8_t b = platform::UnicodeToCp437(cell.ch);
  return b != 0 ? b : '?';
}
// The cell's character as UTF-8 (with its mark); nothing for the right
// half of a wide character.
std::string CellUtf8(const Cell& cell);

// A grid of cells, row-major.
class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int width, int height) { Resize(width, height); }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    cells_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Cell{});
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Cell& At(int x, int y) { return cells_[static_cast<std::size_t>(y) * width_ + x]; }
  const Cell& At(int x, int y) const { return cells_[static_cast<std::size_t>(y) * width_ + x]; }
  void Put(int x, int y, Cell c) {
    if (Contains(x, y)) At(x, y) = c;
  }
  void Fill(Cell c) {
    for (auto& cell : cells_) cell = c;
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<Cell> cells_;
};

// The text cursor: the cell it stands on, or hidden.
struct Caret {
  int x = 0, y = 0;
  bool visible = false;
  bool operator==(const Caret&) const = default;
};

enum class InputType { Key, MouseDown, MouseUp, MouseMove, Resize, Interrupt };

// Interrupt: the terminal was asked to end the program (SIGTERM, SIGHUP).
struct InputEvent {
  InputType type = InputType::Key;
  int key_code = 0;     // KeyCode of keys.h; for a plain character its key
  char32_t ch = 0;      // the character the key types (a Unicode code point; the
                        // control keys their ASCII code: 13, 8, 27, ...), 0 for none
  int shift = 0;        // ShiftMask bits
  int x = 0, y = 0;     // mouse cell, 0-based screen coordinates
  int button = 1;       // 1 left, 2 right, 4 middle; 0 for a move without a button
  int signal = 0;       // for Interrupt: the signal number
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Shows one frame, the grid and the text cursor, in one update of the
  // terminal that sends only the cells that differ from what is shown.
  virtual void Present(const CellGrid& grid, const Caret& caret) = 0;
  // The same when only the rows [top, bottom) of the grid differ from the
  // frame before: a terminal that keeps the frame shown compares those
  // rows alone.
  virtual void PresentRows(const CellGrid& grid, const Caret& caret, int top, int bottom) {
    (void)top;
    (void)bottom;
    Present(grid, caret);
  }
  // Moves or hides the text cursor alone.
  virtual void SetCursor(int x, int y, bool visible) = 0;
  // Waits for the next input until the monotonic deadline (nullopt: wait
  // without end). Returns false when the deadline passed with no input.
  // Asked to end again after an Interrupt was handed out, the real
  // terminal throws ProgramEnd (forms.h) from here instead.
  virtual bool WaitInput(InputEvent& event, std::optional<platform::Nanos> deadline) = 0;
  // True when input is waiting (for "let pending events run").
  virtual bool InputPending() = 0;
  // Waits until the descriptor is ready for the poll events, the
  // monotonic deadline passes, or the program is asked to end (SIGTERM,
  // SIGHUP); input that comes meanwhile stays queued for WaitInput, and so
  // does the request to end. A negative descriptor waits for the deadline
  // or the request alone. The plain version polls the descriptor.
  enum class Wake { kReady, kDeadline, kStop };
  virtual Wake WaitDescriptor(int fd, short events, std::optional<platform::Nanos> deadline);
  virtual void Bell() = 0;
  // Gives the terminal to an outside program and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // True when the terminal draws on the program's own standard input and
  // output, which an outside program handed the terminal shares (it may
  // write a banner there and wait there for a key); false for a terminal
  // without a screen of its own (the headless one of the tests).
  virtual bool SharesStandardStreams() const { return false; }
  // Gives the terminal back to the system for good (idempotent).
  virtual void Shutdown() = 0;
};

// The real terminal on ncursesw. Throws std::runtime_error when there is
// no terminal to draw on.
std::unique_ptr<Terminal> MakeCursesTerminal();

}  // namespace forms
