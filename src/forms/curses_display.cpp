// The screen of the real terminal on ncursesw. Cells hold characters:
// code-page text as the glyphs of its bytes, UTF-8 text as it is; a
// character that cannot be shown (a control, one without width) is drawn
// as U+FFFD, so no text can ever reach the terminal as a control sequence.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include "forms/curses_display.h"

#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "forms/curses_terminal.h"
#include "forms/keys.h"
#include "platform/codepage.h"
#include "platform/descriptor.h"
#include "platform/utf8.h"

namespace forms {
namespace {

// Mouse reporting: presses and releases, in SGR form where the terminal
// knows it (X10 form otherwise).
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
// Every mouse mode a terminal might have been left in.
constexpr char kAllMouseOff[] = "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1015l";

// Text-mode colour numbers to curses colours.
constexpr short kCursesBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Rough brightness of a text-mode colour, for terminals without colour.
int Brightness(int colour) {
  static constexpr int kLevels[16] = {0, 1, 3, 4, 2, 2, 4, 6, 3, 5, 7, 8, 6, 6, 9, 10};
  return kLevels[colour & 15];
}

// A terminfo string capability of the current terminal, "" when absent.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (!s || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

// The capability without its padding marks ("$<5>"), to be written as it
// stands.
std::string Unpadded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t end = s.find('>', i);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  const std::size_t w = static_cast<std::size_t>(width < 1 ? 1 : width);
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end;
    while (word.size() > w) {  // a word wider than the screen is cut
      if (!line.empty()) {
        lines.push_back(line);
        line.clear();
      }
      lines.push_back(word.substr(0, w));
      word.erase(0, w);
    }
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= w) {
      line += ' ';
      line += word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The notice on one line when it fits, else a sentence to a line, each
// wrapped at the width.
std::vector<std::string> NoticeLines(int width) {
  const std::string text = kTerminalTooSmallNotice;
  if (static_cast<int>(text.size()) <= width) return {text};
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(". ", start);
    end = end == std::string::npos ? text.size() : end + 1;
    for (auto& line : WrapWords(text.substr(start, end - start), width)) lines.push_back(std::move(line));
    start = end;
  }
  return lines;
}

}  // namespace

CursesDisplay::CursesDisplay(int in_fd, int out_fd, const char* term_type) : out_fd_(out_fd) {
  const int in_dup = fcntl(in_fd, F_DUPFD_CLOEXEC, 0);
  const int out_dup = fcntl(out_fd, F_DUPFD_CLOEXEC, 0);
  in_file_ = in_dup >= 0 ? fdopen(in_dup, "r") : nullptr;
  out_file_ = out_dup >= 0 ? fdopen(out_dup, "w") : nullptr;
  if (!in_file_ || !out_file_) {
    const std::string reason = std::strerror(errno);
    if (in_file_)
      fclose(in_file_);
    else if (in_dup >= 0)
      close(in_dup);
    if (out_file_)
      fclose(out_file_);
    else if (out_dup >= 0)
      close(out_dup);
    throw std::runtime_error("The terminal could not be opened: " + reason + ".");
  }
  use_tioctl(TRUE);
  screen_ = newterm(term_type, out_file_, in_file_);
  if (!screen_) {
    fclose(in_file_);
    fclose(out_file_);
    throw std::runtime_error("The terminal type \"" + PrintableTerminalType(term_type) +
                             "\" is not known, so Telvox cannot draw on this terminal.");
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);  // the keypad mode the terminal's key sequences are given for
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  typeahead(-1);  // always finish drawing, even with keys waiting
  if (has_colors()) {
    start_color();
    // Colour pair 0 is the terminal's own colours, so that ending an
    // update needs no colour change of its own.
    use_default_colors();
    colour_ = true;
    colours_ = COLORS;
    max_pairs_ = COLOR_PAIRS;
    for (auto& row : pair_of_)
      for (auto& p : row) p = -1;
  }
  curs_set(0);
  curs_state_ = 0;
  mouse_ = !Capability("kmous").empty();

  reset_ = mouse_ ? kAllMouseOff : "";
  for (const char* name : {"rmkx", "sgr0", "cnorm", "rmcup"}) reset_ += Unpadded(Capability(name));

  width_ = COLS;
  height_ = LINES;
  // The screen is cleared by the first frame's update (curses clears it on
  // its first refresh), not by a refresh of its own here.
  if (mouse_) WriteRaw(kMouseOn);
  CheckSize();
}

CursesDisplay::~CursesDisplay() { Close(); }

bool CursesDisplay::TooSmall() const { return width_ < kMinTerminalWidth || height_ < kMinTerminalHeight; }

void CursesDisplay::Present(const CellGrid& grid, const Caret& caret) {
  caret_ = caret;
  if (closed_) return;
  if (suspended_) {
    last_ = grid;
    have_last_ = true;
    full_redraw_ = true;
    return;
  }
  Draw(grid);
}

void CursesDisplay::PresentRows(const CellGrid& grid, const Caret& caret, int top, int bottom) {
  if (suspended_ || closed_ || !have_last_ || full_redraw_) {
    Present(grid, caret);
    return;
  }
  caret_ = caret;
  Draw(grid, top, bottom);
}

void CursesDisplay::SetCursor(const Caret& caret) {
  if (caret.x == caret_.x && caret.y == caret_.y && caret.visible == caret_.visible) return;
  caret_ = caret;
  if (closed_ || suspended_) return;
  PlaceCursor();
  Refresh();
}

void CursesDisplay::Bell() {
  if (closed_ || suspended_) return;
  beep();
}

bool CursesDisplay::CheckSize() {
  if (closed_ || suspended_) return false;
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
      (ws.ws_col != COLS || ws.ws_row != LINES)) {
    resize_term(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    full_redraw_ = true;
    notice_shown_ = false;
  }
  if (COLS == width_ && LINES == height_) return false;
  width_ = COLS;
  height_ = LINES;
  if (have_last_) Draw(last_);
  return true;
}

void CursesDisplay::Suspend() {
  if (closed_ || suspended_) return;
  if (mouse_) WriteRaw(kMouseOff);
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void CursesDisplay::Resume() {
  if (closed_ || !suspended_) return;
  reset_prog_mode();
  suspended_ = false;
  clearok(curscr, TRUE);
  full_redraw_ = true;
  if (have_last_) {
    Draw(last_);
  } else {
    Refresh();
  }
  if (mouse_) WriteRaw(kMouseOn);
}

void CursesDisplay::Close() {
  if (closed_) return;
  closed_ = true;
  if (!suspended_) {
    if (mouse_) WriteRaw(kMouseOff);
    endwin();
  }
  delscreen(screen_);
  screen_ = nullptr;
  fclose(in_file_);
  fclose(out_file_);
  in_file_ = out_file_ = nullptr;
}

std::vector<TerminfoKey> CursesDisplay::Keys() const {
  struct Name {
    const char* cap;
    int key_code;
    int shift;
  };
  static const Name kNames[] = {
      {"kcuu1", kKeyUp, 0},        {"kcud1", kKeyDown, 0},       {"kcub1", kKeyLeft, 0},
      {"kcuf1", kKeyRight, 0},     {"khome", kKeyHome, 0},       {"kend", kKeyEnd, 0},
      {"kich1", kKeyInsert, 0},    {"kdch1", kKeyDelete, 0},     {"kpp", kKeyPageUp, 0},
      {"knp", kKeyPageDown, 0},    {"kcbt", kKeyTab, kShift},    {"kent", kKeyReturn, 0},
      {"ka1", kKeyHome, 0},        {"ka3", kKeyPageUp, 0},       {"kc1", kKeyEnd, 0},
      {"kc3", kKeyPageDown, 0},    {"kri", kKeyUp, kShift},      {"kind", kKeyDown, kShift},
      {"kLFT", kKeyLeft, kShift},  {"kRIT", kKeyRight, kShift},  {"kHOM", kKeyHome, kShift},
      {"kEND", kKeyEnd, kShift},   {"kPRV", kKeyPageUp, kShift}, {"kNXT", kKeyPageDown, kShift},
      {"kIC", kKeyInsert, kShift}, {"kDC", kKeyDelete, kShift},
  };
  std::vector<TerminfoKey> keys;
  for (const auto& n : kNames) {
    std::string bytes = Capability(n.cap);
    if (!bytes.empty()) keys.push_back({std::move(bytes), n.key_code, n.shift});
  }
  // F1-F12. Beyond them terminals number their function keys each in its
  // own way, which the decoder knows better than a number.
  for (int i = 1; i <= 12; ++i) {
    std::string bytes = Capability(("kf" + std::to_string(i)).c_str());
    if (!bytes.empty()) keys.push_back({std::move(bytes), kKeyF1 + i - 1, 0});
  }
  // Cursor and editing keys with modifiers have names such as kLFT5: the
  // digit is one more than xterm's modifier bits.
  static const std::pair<const char*, int> kBases[] = {
      {"kUP", kKeyUp},     {"kDN", kKeyDown},   {"kLFT", kKeyLeft},   {"kRIT", kKeyRight},
      {"kHOM", kKeyHome},  {"kEND", kKeyEnd},   {"kPRV", kKeyPageUp}, {"kNXT", kKeyPageDown},
      {"kIC", kKeyInsert}, {"kDC", kKeyDelete},
  };
  for (const auto& [base, key] : kBases) {
    for (int digit = 2; digit <= 8; ++digit) {
      std::string bytes = Capability((std::string(base) + static_cast<char>('0' + digit)).c_str());
      if (bytes.empty()) continue;
      const int bits = digit - 1;
      int shift = 0;
      if (bits & 1) shift |= kShift;
      if (bits & 2) shift |= kAlt;
      if (bits & 4) shift |= kCtrl;
      keys.push_back({std::move(bytes), key, shift});
    }
  }
  return keys;
}

// ---- drawing ----

void CursesDisplay::Draw(const CellGrid& grid, int top, int bottom) {
  const int w = COLS, h = LINES;
  if (w < kMinTerminalWidth || h < kMinTerminalHeight) {
    if (!notice_shown_ || notice_w_ != w || notice_h_ != h) ShowNotice(w, h);
    if (&grid != &last_) last_ = grid;
    have_last_ = true;
    full_redraw_ = true;
    return;
  }
  if (notice_shown_) {
    notice_shown_ = false;
    full_redraw_ = true;
  }
  const bool full =
      full_redraw_ || !have_last_ || last_.Width() != grid.Width() || last_.Height() != grid.Height();
  // The rows of the grid that changed, and those of the screen drawn.
  top = full ? 0 : std::max(top, 0);
  const int changed_bottom = full ? grid.Height() : std::min(bottom, grid.Height());
  bottom = full ? h : std::min(bottom, h);
  const Cell blank{};
  const auto changed = [&](int x, int y) {
    return grid.Contains(x, y) && (!last_.Contains(x, y) || grid.At(x, y) != last_.At(x, y));
  };
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inside = grid.Contains(x, y);
      // The two halves of a wide character are drawn together: the right
      // half with the left one, and both when either changed.
      if (inside && (grid.At(x, y).attr & kWideTail) && grid.Contains(x - 1, y) && WideHead(grid, x - 1, y))
        continue;
      if (!full && (!inside || (!changed(x, y) && !(WideHead(grid, x, y) && changed(x + 1, y))))) continue;
      PutCell(x, y, inside ? grid.At(x, y) : blank, inside && WideHead(grid, x, y));
    }
  }
  PlaceCursor();
  Refresh();
  if (&grid != &last_) {
    if (full) {
      last_ = grid;
    } else {
      for (int y = top; y < changed_bottom; ++y)
        for (int x = 0; x < grid.Width(); ++x) last_.At(x, y) = grid.At(x, y);
    }
  }
  have_last_ = true;
  full_redraw_ = false;
}

bool CursesDisplay::WideHead(const CellGrid& grid, int x, int y) {
  const Cell& cell = grid.At(x, y);
  return !(cell.attr & kWideTail) && grid.Contains(x + 1, y) && (grid.At(x + 1, y).attr & kWideTail) &&
         platform::CharWidth(cell.ch) == 2;
}

void CursesDisplay::PutCell(int x, int y, const Cell& cell, bool wide) {
  char32_t ch = cell.ch;
  const int width = platform::CharWidth(ch);
  if (cell.attr & kWideTail)
    ch = ' ';  // the half of a wide character that has lost its other one
  else if (width < 1 || (width == 2 && !wide))
    ch = 0xFFFD;
  wchar_t text[3] = {static_cast<wchar_t>(ch), L'\0', L'\0'};
  if (cell.mark && platform::IsCombiningMark(cell.mark) && ch != 0xFFFD && ch != ' ')
    text[1] = static_cast<wchar_t>(cell.mark);
  unsigned attrs = A_NORMAL;
  short pair = 0;
  ColourOf(cell.fg, cell.bg, attrs, pair);
  if (cell.attr & kUnderline) attrs |= A_UNDERLINE;
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  // The bottom right cell reports an error (the cursor cannot move on)
  // but is drawn all the same.
  mvwadd_wch(stdscr, y, x, &cc);
}

void CursesDisplay::ColourOf(int fg, int bg, unsigned& attrs, short& pair) {
  fg &= 15;
  bg &= 15;
  if (!colour_) {
    attrs = Brightness(bg) > Brightness(fg) ? A_REVERSE : A_NORMAL;
    if (fg >= 8 && attrs == A_NORMAL) attrs |= A_BOLD;
    pair = 0;
    return;
  }
  int cf = kCursesBase[fg & 7], cb = kCursesBase[bg & 7];
  if (colours_ >= 16) {
    if (fg & 8) cf += 8;
    if (bg & 8) cb += 8;
  } else if (fg & 8) {
    attrs |= A_BOLD;
  }
  pair = PairFor(cf, cb);
}

short CursesDisplay::PairFor(int cf, int cb) {
  short& p = pair_of_[cf][cb];
  if (p >= 0) return p;
  if (next_pair_ < max_pairs_ && next_pair_ <= 256 &&
      init_pair(static_cast<short>(next_pair_), static_cast<short>(cf), static_cast<short>(cb)) == OK) {
    p = static_cast<short>(next_pair_++);
  } else {
    p = 0;  // out of pairs: the terminal's own colours
  }
  return p;
}

void CursesDisplay::ShowNotice(int w, int h) {
  const Cell blank{};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) PutCell(x, y, blank);
  const std::vector<std::string> lines = NoticeLines(w);
  const int shown = std::min<int>(static_cast<int>(lines.size()), h);
  const int top = (h - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const int len = static_cast<int>(lines[i].size());
    const int left = (w - len) / 2;
    for (int k = 0; k < len; ++k) {
      PutCell(left + k, top + i, GlyphCell(static_cast<std::uint8_t>(lines[i][k]), 7, 0));
    }
  }
  notice_shown_ = true;
  notice_w_ = w;
  notice_h_ = h;
  SetCursorShape(false);
  Refresh();
}

void CursesDisplay::PlaceCursor() {
  const bool show = caret_.visible && !notice_shown_ && caret_.x >= 0 && caret_.y >= 0 && caret_.x < COLS &&
                    caret_.y < LINES;
  if (show) wmove(stdscr, caret_.y, caret_.x);
  SetCursorShape(show);
}

void CursesDisplay::SetCursorShape(bool visible) {
  const int want = visible ? 1 : 0;
  if (curs_state_ == want) return;
  curs_set(want);
  curs_state_ = want;
}

void CursesDisplay::Refresh() { wrefresh(stdscr); }

void CursesDisplay::WriteRaw(const std::string& bytes) {
  // After curses' own output, which wrefresh and endwin have flushed. A
  // terminal that went away takes nothing; there is no one to tell.
  platform::WriteAll(out_fd_, bytes);
}

}  // namespace forms
