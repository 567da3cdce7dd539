// The real terminal: ncursesw on a UTF-8 terminal. Cells hold code-page
// bytes; every byte is drawn as its glyph, so no text can ever reach the
// terminal as a control sequence. Input waits in poll() on the terminal and
// on a self-pipe that the signal handlers write to.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include "forms/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "forms/keys.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/sound.h"

namespace forms {
namespace {

// Turns off mouse reporting, leaves the alternate screen, resets colours
// and shows the cursor: what the terminal needs back when curses cannot
// be asked any more (a crash).
constexpr char kResetSequence[] = "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1049l\x1b[0m\x1b[?25h";

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kStopSignals[] = {SIGTERM, SIGHUP};

// What the signal handlers need; plain values only.
volatile sig_atomic_t g_pipe_write = -1;
volatile sig_atomic_t g_in_fd = -1;
volatile sig_atomic_t g_out_fd = -1;
volatile sig_atomic_t g_screen_active = 0;      // curses has the terminal in program mode
volatile sig_atomic_t g_pending_interrupt = 0;  // a stop signal not yet handed to the program
volatile sig_atomic_t g_winch = 0;
volatile sig_atomic_t g_have_termios = 0;
termios g_saved_termios;
struct sigaction g_old_crash[sizeof kCrashSignals / sizeof kCrashSignals[0]];

class CursesTerminal;
CursesTerminal* g_active = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

void WakePipe(char what) {
  const int fd = g_pipe_write;
  if (fd >= 0) {
    ssize_t r = write(fd, &what, 1);
    (void)r;
  }
}

// Async-signal-safe: gives the terminal back without curses.
void EmergencyRestore() {
  if (!g_screen_active) return;
  g_screen_active = 0;
  const int out = g_out_fd;
  if (out >= 0) {
    ssize_t r = write(out, kResetSequence, sizeof kResetSequence - 1);
    (void)r;
  }
  const int in = g_in_fd;
  if (g_have_termios && in >= 0) tcsetattr(in, TCSANOW, &g_saved_termios);
}

void OnWindowChange(int) {
  const int saved = errno;
  g_winch = 1;
  WakePipe('W');
  errno = saved;
}

void OnStopSignal(int sig) {
  const int saved = errno;
  if (g_pending_interrupt != 0) {
    // Asked twice and the program has not taken the first request yet.
    EmergencyRestore();
    _exit(128 + sig);
  }
  g_pending_interrupt = sig;
  WakePipe('T');
  errno = saved;
}

void OnCrashSignal(int sig) {
  EmergencyRestore();
  for (std::size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
    if (kCrashSignals[i] == sig) sigaction(sig, &g_old_crash[i], nullptr);
  }
  raise(sig);  // delivered to the earlier handler once this one returns
}

void EnsureUtf8Locale() {
  std::setlocale(LC_ALL, "");
  // Numbers are written the same way whatever the user's language.
  std::setlocale(LC_NUMERIC, "C");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
    if (std::setlocale(LC_CTYPE, name)) return;
  }
}

// Text-mode colour numbers to curses colours.
constexpr short kCursesBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Rough brightness of a text-mode colour, for terminals without colour.
int Brightness(int colour) {
  static constexpr int kLevels[16] = {0, 1, 3, 4, 2, 2, 4, 6, 3, 5, 7, 8, 6, 6, 9, 10};
  return kLevels[colour & 15];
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

class CursesTerminal : public Terminal {
 public:
  CursesTerminal(int in_fd, int out_fd, const char* term_type) : in_fd_(in_fd), out_fd_(out_fd) {
    if (g_active) throw std::runtime_error("The terminal is already in use by another screen.");
    if (!isatty(in_fd) || !isatty(out_fd)) {
      throw std::runtime_error(
          "There is no terminal to draw on: Telvox must be started in a terminal window.");
    }
    if (!term_type || !*term_type) term_type = std::getenv("TERM");
    if (!term_type || !*term_type) {
      throw std::runtime_error(
          "The terminal type is not known because the TERM environment variable is not set.");
    }
    EnsureUtf8Locale();

    g_have_termios = tcgetattr(in_fd, &g_saved_termios) == 0 ? 1 : 0;

    const int in_dup = fcntl(in_fd, F_DUPFD_CLOEXEC, 0);
    const int out_dup = fcntl(out_fd, F_DUPFD_CLOEXEC, 0);
    in_file_ = in_dup >= 0 ? fdopen(in_dup, "r") : nullptr;
    out_file_ = out_dup >= 0 ? fdopen(out_dup, "w") : nullptr;
    if (!in_file_ || !out_file_) {
      CloseFiles(in_dup, out_dup);
      throw std::runtime_error("The terminal could not be opened: " + std::string(std::strerror(errno)) +
                               ".");
    }
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      CloseFiles(-1, -1);
      throw std::runtime_error("The terminal could not be opened: " + std::string(std::strerror(errno)) +
                               ".");
    }
    pipe_r_ = pipe_fds[0];
    pipe_w_ = pipe_fds[1];

    use_tioctl(TRUE);
    screen_ = newterm(term_type, out_file_, in_file_);
    if (!screen_) {
      CloseFiles(-1, -1);
      close(pipe_r_);
      close(pipe_w_);
      throw std::runtime_error("The terminal type \"" + std::string(term_type) +
                               "\" is not known, so Telvox cannot draw on this terminal.");
    }
    set_term(screen_);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    set_escdelay(25);
    typeahead(-1);  // always finish drawing, even with keys waiting
    if (has_colors()) {
      start_color();
      colour_ = true;
      colours_ = COLORS;
      max_pairs_ = COLOR_PAIRS;
      for (auto& row : pair_of_)
        for (auto& p : row) p = -1;
    }
    mouseinterval(0);  // raw presses and releases; clicks are the run time's business
    mousemask(ALL_MOUSE_EVENTS, nullptr);
    DefineCommonKeys();
    FindModifiedKeys();
    curs_set(0);

    InstallSignals();
    g_in_fd = in_fd_;
    g_out_fd = out_fd_;
    g_screen_active = 1;
    g_active = this;
    RegisterExitHooks();
    owner_ = std::this_thread::get_id();
    platform::SetBellHandler([this] { RingFromAnyThread(); });

    width_ = COLS;
    height_ = LINES;
    wrefresh(stdscr);
    CheckSize(false);
  }

  ~CursesTerminal() override { Shutdown(); }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const CellGrid& grid) override {
    if (shut_) return;
    if (suspended_) {
      last_ = grid;
      have_last_ = true;
      full_redraw_ = true;
      return;
    }
    Draw(grid);
  }

  void SetCursor(int x, int y, bool visible) override {
    if (x == cursor_x_ && y == cursor_y_ && visible == cursor_visible_) return;
    cursor_x_ = x;
    cursor_y_ = y;
    cursor_visible_ = visible;
    if (shut_ || suspended_) return;
    PlaceCursor();
    wrefresh(stdscr);
  }

  bool WaitInput(InputEvent& event, std::optional<platform::Nanos> deadline) override {
    int empty_wakeups = 0;
    for (;;) {
      DrainPipe();
      if (PopEvent(event)) return true;
      if (InputUsable()) {
        if (ReadOne()) {
          empty_wakeups = 0;
          continue;
        }
      }
      int timeout_ms = -1;
      if (deadline) {
        const platform::Nanos now = platform::GetClock().Monotonic();
        if (now >= *deadline) return false;
        const auto left = *deadline - now;
        const auto ms = (left.count() + 999999) / 1000000;
        timeout_ms =
            ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
      }
      pollfd fds[2] = {{pipe_r_, POLLIN, 0}, {in_fd_, POLLIN, 0}};
      const nfds_t count = InputUsable() ? 2 : 1;
      const int ready = poll(fds, count, timeout_ms);
      if (ready < 0) {
        if (errno == EINTR) continue;
        // poll itself failed: wait out the deadline on the clock rather than spin.
        if (!deadline) {
          platform::GetClock().Sleep(std::chrono::milliseconds(100));
          continue;
        }
        const platform::Nanos now = platform::GetClock().Monotonic();
        if (now < *deadline) platform::GetClock().Sleep(*deadline - now);
        return false;
      }
      if (count == 2 && fds[1].revents != 0) {
        const bool hung_up = (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        // Readable but nothing to read, time after time: the terminal is gone.
        if (!hung_up && (fds[1].revents & POLLIN) && ++empty_wakeups > 100) TerminalGone();
        if (hung_up) TerminalGone();
      }
    }
  }

  bool InputPending() override {
    DrainPipe();
    if (!queue_.empty()) return true;
    while (queue_.empty() && InputUsable() && ReadOne()) {
    }
    return !queue_.empty();
  }

  void Bell() override {
    if (shut_ || suspended_) return;
    beep();
  }

  void Suspend() override {
    if (shut_ || suspended_) return;
    def_prog_mode();
    endwin();
    suspended_ = true;
    g_screen_active = 0;
  }

  void Resume() override {
    if (shut_ || !suspended_) return;
    reset_prog_mode();
    suspended_ = false;
    g_screen_active = 1;
    clearok(curscr, TRUE);
    full_redraw_ = true;
    CheckSize(true);
    if (have_last_) {
      Draw(last_);
    } else {
      wrefresh(stdscr);
    }
  }

  void Shutdown() override {
    if (shut_) return;
    shut_ = true;
    g_screen_active = 0;
    platform::SetBellHandler([] {});
    if (!suspended_) endwin();
    delscreen(screen_);
    screen_ = nullptr;
    RestoreSignals();
    g_pipe_write = -1;
    g_in_fd = -1;
    g_out_fd = -1;
    close(pipe_r_);
    close(pipe_w_);
    CloseFiles(-1, -1);
    if (g_active == this) g_active = nullptr;
  }

 private:
  // ---- drawing ----

  void Draw(const CellGrid& grid) {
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
    const Cell blank{};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool inside = grid.Contains(x, y);
        if (!full && (!inside || grid.At(x, y) == last_.At(x, y))) continue;
        PutCell(x, y, inside ? grid.At(x, y) : blank);
      }
    }
    PlaceCursor();
    wrefresh(stdscr);
    if (&grid != &last_) last_ = grid;
    have_last_ = true;
    full_redraw_ = false;
  }

  void PutCell(int x, int y, const Cell& cell) {
    wchar_t text[2] = {static_cast<wchar_t>(platform::Cp437ToUnicode(cell.ch)), L'\0'};
    attr_t attrs = A_NORMAL;
    short pair = 0;
    ColourOf(cell.fg, cell.bg, attrs, pair);
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    // The bottom right cell reports an error (the cursor cannot move on)
    // but is drawn all the same.
    mvwadd_wch(stdscr, y, x, &cc);
  }

  void ColourOf(int fg, int bg, attr_t& attrs, short& pair) {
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

  short PairFor(int cf, int cb) {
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

  void ShowNotice(int w, int h) {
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
        PutCell(left + k, top + i, Cell{static_cast<std::uint8_t>(lines[i][k]), 7, 0});
      }
    }
    SetCursorShape(false);
    wrefresh(stdscr);
    notice_shown_ = true;
    notice_w_ = w;
    notice_h_ = h;
  }

  void PlaceCursor() {
    const bool show = cursor_visible_ && !notice_shown_ && cursor_x_ >= 0 && cursor_y_ >= 0 &&
                      cursor_x_ < COLS && cursor_y_ < LINES;
    if (show) wmove(stdscr, cursor_y_, cursor_x_);
    SetCursorShape(show);
  }

  void SetCursorShape(bool visible) {
    const int want = visible ? 1 : 0;
    if (curs_state_ == want) return;
    curs_set(want);
    curs_state_ = want;
  }

  // ---- size ----

  // Takes the terminal's size from the system; on a change resizes curses,
  // queues a Resize event and (when redraw) shows the last grid again.
  void CheckSize(bool redraw) {
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
        (ws.ws_col != COLS || ws.ws_row != LINES)) {
      resize_term(ws.ws_row, ws.ws_col);
      clearok(curscr, TRUE);
      full_redraw_ = true;
      notice_shown_ = false;
    }
    if (COLS != width_ || LINES != height_) {
      width_ = COLS;
      height_ = LINES;
      InputEvent e;
      e.type = InputType::Resize;
      e.x = width_;
      e.y = height_;
      queue_.push_back(e);
      if (redraw && have_last_) Draw(last_);
    }
  }

  // ---- input ----

  bool InputUsable() const { return !shut_ && !suspended_ && !input_gone_; }

  bool PopEvent(InputEvent& event) {
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    if (event.type == InputType::Interrupt) {
      g_pending_interrupt = 0;
      interrupt_queued_ = false;
    }
    return true;
  }

  void DrainPipe() {
    char buf[64];
    while (read(pipe_r_, buf, sizeof buf) > 0) {
    }
    if (g_winch && !suspended_ && !shut_) {
      g_winch = 0;
      CheckSize(true);
    }
    if (bells_.exchange(0) > 0 && !shut_ && !suspended_) beep();
    const int sig = g_pending_interrupt;
    if (sig != 0 && !interrupt_queued_) {
      InputEvent e;
      e.type = InputType::Interrupt;
      e.signal = sig;
      queue_.push_back(e);
      interrupt_queued_ = true;
    }
  }

  void TerminalGone() {
    input_gone_ = true;
    InputEvent e;
    e.type = InputType::Interrupt;
    e.signal = SIGHUP;
    queue_.push_back(e);
  }

  // Reads one key from curses (none waiting: false) and queues its events.
  bool ReadOne() {
    int kind;
    wint_t wc;
    if (held_) {
      kind = held_->first;
      wc = held_->second;
      held_.reset();
    } else {
      kind = wget_wch(stdscr, &wc);
      if (kind == ERR) return false;
    }
    if (kind == OK && wc == 27) {
      // Esc alone, or Alt with the key that follows at once.
      wint_t next;
      const int next_kind = wget_wch(stdscr, &next);
      if (next_kind == ERR) {
        PushKey(kKeyEscape, 27, 0);
      } else if (next_kind == OK && next == 27) {
        PushKey(kKeyEscape, 27, 0);
        held_.emplace(next_kind, next);
      } else if (next_kind == KEY_CODE_YES && (next == KEY_MOUSE || next == KEY_RESIZE)) {
        PushKey(kKeyEscape, 27, 0);
        held_.emplace(next_kind, next);
      } else if (next_kind == KEY_CODE_YES) {
        TranslateKey(next, kAlt);
      } else if (next == '[' || next == 'O') {
        // A control sequence curses does not know: dropped whole, so that
        // it does not turn into stray keys. Alone it is Alt+[ or Alt+O.
        if (!SkipUnknownSequence(next)) TranslateChar(next, true);
      } else {
        TranslateChar(next, true);
      }
      return true;
    }
    if (kind == KEY_CODE_YES) {
      TranslateKey(wc, 0);
    } else {
      TranslateChar(wc, false);
    }
    return true;
  }

  // Reads the rest of an escape sequence after ESC [ or ESC O; false when
  // nothing follows.
  bool SkipUnknownSequence(wint_t introducer) {
    wint_t c;
    int kind = wget_wch(stdscr, &c);
    if (kind == ERR) return false;
    if (introducer == 'O') return true;  // ESC O and one final character
    for (int n = 0; n < 32; ++n) {
      if (kind == OK && c >= 0x40 && c <= 0x7E) return true;  // the final byte
      if (kind != OK || c < 0x20 || c > 0x3F) {
        // Not part of a sequence after all: keep it for the next read.
        held_.emplace(kind, c);
        return true;
      }
      kind = wget_wch(stdscr, &c);
      if (kind == ERR) return true;
    }
    return true;
  }

  void PushKey(int key, std::uint8_t ch, int shift) {
    // While the notice stands in for the windows, a key typed blind would
    // act on a window the user cannot see (dial, delete, leave).
    if (COLS < kMinTerminalWidth || LINES < kMinTerminalHeight) return;
    InputEvent e;
    e.type = InputType::Key;
    e.key_code = key;
    e.ch = ch;
    e.shift = shift;
    queue_.push_back(e);
  }

  void TranslateChar(wint_t wc, bool alt) {
    int key = kKeyOther, shift = 0;
    std::uint8_t ch = 0;
    if (wc == 13 || wc == 10) {
      key = kKeyReturn;
      ch = 13;
    } else if (wc == 9) {
      key = kKeyTab;
      ch = 9;
    } else if (wc == 8 || wc == 127) {
      key = kKeyBack;
      ch = 8;
    } else if (wc == 27) {
      key = kKeyEscape;
      ch = 27;
    } else if (wc == 0) {
      key = kKeySpace;
      shift = kCtrl;
    } else if (wc >= 1 && wc <= 26) {
      key = kKeyA + static_cast<int>(wc) - 1;
      shift = kCtrl;
      ch = static_cast<std::uint8_t>(wc);
    } else if (wc < 32) {
      shift = kCtrl;
      ch = static_cast<std::uint8_t>(wc);
    } else if (wc == ' ') {
      key = kKeySpace;
      ch = ' ';
    } else if (wc >= '0' && wc <= '9') {
      key = static_cast<int>(wc);
      ch = static_cast<std::uint8_t>(wc);
    } else if (wc >= 'a' && wc <= 'z') {
      key = static_cast<int>(wc) - 32;
      ch = static_cast<std::uint8_t>(wc);
    } else if (wc >= 'A' && wc <= 'Z') {
      key = static_cast<int>(wc);
      ch = static_cast<std::uint8_t>(wc);
      shift = kShift;
    } else if (wc < 127) {
      ch = static_cast<std::uint8_t>(wc);
    } else {
      // A typed character becomes its code-page byte; characters the code
      // page lacks, and pictures of control bytes, type a question mark.
      const std::uint8_t b = platform::UnicodeToCp437(static_cast<char32_t>(wc));
      ch = b >= 128 ? b : '?';
    }
    if (alt) {
      shift |= kAlt;
      ch = 0;
    }
    PushKey(key, ch, shift);
  }

  void TranslateKey(wint_t code, int extra_shift) {
    int key = 0, shift = 0;
    std::uint8_t ch = 0;
    const int k = static_cast<int>(code);
    switch (k) {
      case KEY_UP:
        key = kKeyUp;
        break;
      case KEY_DOWN:
        key = kKeyDown;
        break;
      case KEY_LEFT:
        key = kKeyLeft;
        break;
      case KEY_RIGHT:
        key = kKeyRight;
        break;
      case KEY_HOME:
      case KEY_A1:
        key = kKeyHome;
        break;
      case KEY_END:
      case KEY_C1:
        key = kKeyEnd;
        break;
      case KEY_PPAGE:
      case KEY_A3:
        key = kKeyPageUp;
        break;
      case KEY_NPAGE:
      case KEY_C3:
        key = kKeyPageDown;
        break;
      case KEY_IC:
        key = kKeyInsert;
        break;
      case KEY_DC:
        key = kKeyDelete;
        break;
      case KEY_SR:
        key = kKeyUp;
        shift = kShift;
        break;
      case KEY_SF:
        key = kKeyDown;
        shift = kShift;
        break;
      case KEY_SLEFT:
        key = kKeyLeft;
        shift = kShift;
        break;
      case KEY_SRIGHT:
        key = kKeyRight;
        shift = kShift;
        break;
      case KEY_SHOME:
        key = kKeyHome;
        shift = kShift;
        break;
      case KEY_SEND:
        key = kKeyEnd;
        shift = kShift;
        break;
      case KEY_SPREVIOUS:
        key = kKeyPageUp;
        shift = kShift;
        break;
      case KEY_SNEXT:
        key = kKeyPageDown;
        shift = kShift;
        break;
      case KEY_SIC:
        key = kKeyInsert;
        shift = kShift;
        break;
      case KEY_SDC:
        key = kKeyDelete;
        shift = kShift;
        break;
      case KEY_BTAB:
        key = kKeyTab;
        shift = kShift;
        break;
      case KEY_BACKSPACE:
        key = kKeyBack;
        ch = 8;
        break;
      case KEY_ENTER:
        key = kKeyReturn;
        ch = 13;
        break;
      case KEY_MOUSE:
        ReadMouse();
        return;
      case KEY_RESIZE:
        CheckSize(true);
        return;
      default:
        if (k >= KEY_F(1) && k <= KEY_F(63)) {
          // xterm numbering: 13-24 Shift, 25-36 Ctrl, 37-48 Ctrl+Shift,
          // 49-60 Alt, 61-63 Alt+Shift.
          static constexpr int kGroups[6] = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
          const int n = k - KEY_F(1);
          key = kKeyF1 + n % 12;
          shift = kGroups[n / 12];
        } else if (auto it = modified_keys_.find(k); it != modified_keys_.end()) {
          key = it->second.first;
          shift = it->second.second;
        } else {
          return;  // a key the program has no code for
        }
    }
    if (extra_shift) ch = 0;
    PushKey(key, ch, shift | extra_shift);
  }

  void ReadMouse() {
    MEVENT m;
    if (getmouse(&m) != OK) return;
    // While the notice stands in for the windows, a click would land on
    // a window the user cannot see.
    if (COLS < kMinTerminalWidth || LINES < kMinTerminalHeight) return;
    int shift = 0;
    if (m.bstate & BUTTON_SHIFT) shift |= kShift;
    if (m.bstate & BUTTON_CTRL) shift |= kCtrl;
    if (m.bstate & BUTTON_ALT) shift |= kAlt;
    struct ButtonBits {
      mmask_t pressed, released, clicked, double_clicked, triple_clicked;
      int button;
    };
    static const ButtonBits kButtons[] = {
        {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, BUTTON1_DOUBLE_CLICKED, BUTTON1_TRIPLE_CLICKED,
         1},
        {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, BUTTON3_DOUBLE_CLICKED, BUTTON3_TRIPLE_CLICKED,
         2},
        {BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, BUTTON2_DOUBLE_CLICKED, BUTTON2_TRIPLE_CLICKED,
         4},
    };
    auto push = [&](InputType type, int button) {
      InputEvent e;
      e.type = type;
      e.x = m.x;
      e.y = m.y;
      e.button = button;
      e.shift = shift;
      queue_.push_back(e);
    };
    for (const auto& b : kButtons) {
      int clicks = 0;
      if (m.bstate & b.clicked) clicks = 1;
      if (m.bstate & b.double_clicked) clicks = 2;
      if (m.bstate & b.triple_clicked) clicks = 3;
      if (m.bstate & b.pressed) push(InputType::MouseDown, b.button);
      for (int i = 0; i < clicks; ++i) {
        push(InputType::MouseDown, b.button);
        push(InputType::MouseUp, b.button);
      }
      if (m.bstate & b.released) push(InputType::MouseUp, b.button);
    }
  }

  // Keys that terminals (and terminal multiplexers) send in forms their
  // terminfo entry may not list; taught to curses where it knows none.
  static void DefineCommonKeys() {
    static const std::pair<const char*, int> kSequences[] = {
        {"\x1b[1~", KEY_HOME},   {"\x1b[4~", KEY_END},    {"\x1b[7~", KEY_HOME},  {"\x1b[8~", KEY_END},
        {"\x1b[H", KEY_HOME},    {"\x1b[F", KEY_END},     {"\x1bOH", KEY_HOME},   {"\x1bOF", KEY_END},
        {"\x1b[2~", KEY_IC},     {"\x1b[3~", KEY_DC},     {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
        {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},    {"\x1b[C", KEY_RIGHT},  {"\x1b[D", KEY_LEFT},
        {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},    {"\x1bOC", KEY_RIGHT},  {"\x1bOD", KEY_LEFT},
        {"\x1b[Z", KEY_BTAB},    {"\x1bOM", KEY_ENTER},   {"\x1bOP", KEY_F(1)},   {"\x1bOQ", KEY_F(2)},
        {"\x1bOR", KEY_F(3)},    {"\x1bOS", KEY_F(4)},    {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)},
        {"\x1b[13~", KEY_F(3)},  {"\x1b[14~", KEY_F(4)},  {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)},
        {"\x1b[18~", KEY_F(7)},  {"\x1b[19~", KEY_F(8)},  {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)},
        {"\x1b[23~", KEY_F(11)}, {"\x1b[24~", KEY_F(12)},
    };
    for (const auto& [seq, code] : kSequences) {
      if (key_defined(seq) == 0) define_key(seq, code);
    }
  }

  // Cursor keys with Shift, Ctrl or Alt have terminfo names such as kLFT5;
  // the digit is one more than the xterm modifier bits.
  void FindModifiedKeys() {
    static const std::pair<const char*, int> kBases[] = {
        {"kUP", kKeyUp},     {"kDN", kKeyDown},   {"kLFT", kKeyLeft},   {"kRIT", kKeyRight},
        {"kHOM", kKeyHome},  {"kEND", kKeyEnd},   {"kPRV", kKeyPageUp}, {"kNXT", kKeyPageDown},
        {"kIC", kKeyInsert}, {"kDC", kKeyDelete},
    };
    for (const auto& [base, key] : kBases) {
      for (int digit = 2; digit <= 8; ++digit) {
        const std::string name = std::string(base) + static_cast<char>('0' + digit);
        const char* seq = tigetstr(name.c_str());
        if (!seq || seq == reinterpret_cast<const char*>(-1)) continue;
        const int code = key_defined(seq);
        if (code <= 0) continue;
        const int bits = digit - 1;
        int shift = 0;
        if (bits & 1) shift |= kShift;
        if (bits & 2) shift |= kAlt;
        if (bits & 4) shift |= kCtrl;
        modified_keys_[code] = {key, shift};
      }
    }
  }

  // ---- bell from other threads (tunes are rung in the background) ----

  void RingFromAnyThread() {
    if (std::this_thread::get_id() == owner_) {
      Bell();
      return;
    }
    bells_.fetch_add(1);
    WakePipe('B');
  }

  // ---- signals and exit hooks ----

  void InstallSignals() {
    g_pipe_write = pipe_w_;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = OnWindowChange;
    sigaction(SIGWINCH, &sa, &old_winch_);
    sa.sa_handler = OnStopSignal;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &sa, &old_stop_[i]);
    sa.sa_flags = 0;
    sa.sa_handler = OnCrashSignal;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
      sigaction(kCrashSignals[i], &sa, &g_old_crash[i]);
  }

  void RestoreSignals() {
    sigaction(SIGWINCH, &old_winch_, nullptr);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
      sigaction(kStopSignals[i], &old_stop_[i], nullptr);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
      sigaction(kCrashSignals[i], &g_old_crash[i], nullptr);
    g_pending_interrupt = 0;
    g_winch = 0;
  }

  static void ExitHook() {
    if (g_active) g_active->Shutdown();
  }

  static void TerminateHook() {
    if (g_active) g_active->Shutdown();
    if (g_previous_terminate) g_previous_terminate();
    std::abort();
  }

  static void RegisterExitHooks() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    std::atexit(ExitHook);
    g_previous_terminate = std::set_terminate(TerminateHook);
  }

  void CloseFiles(int in_dup, int out_dup) {
    if (in_file_)
      fclose(in_file_);
    else if (in_dup >= 0)
      close(in_dup);
    if (out_file_)
      fclose(out_file_);
    else if (out_dup >= 0)
      close(out_dup);
    in_file_ = nullptr;
    out_file_ = nullptr;
  }

  int in_fd_, out_fd_;
  FILE* in_file_ = nullptr;
  FILE* out_file_ = nullptr;
  SCREEN* screen_ = nullptr;
  int pipe_r_ = -1, pipe_w_ = -1;
  struct sigaction old_winch_ {};
  struct sigaction old_stop_[std::size(kStopSignals)]{};
  std::thread::id owner_;
  std::atomic<int> bells_{0};

  bool shut_ = false, suspended_ = false, input_gone_ = false;
  bool interrupt_queued_ = false;
  int width_ = 0, height_ = 0;

  CellGrid last_;
  bool have_last_ = false, full_redraw_ = true;
  bool notice_shown_ = false;
  int notice_w_ = 0, notice_h_ = 0;
  int cursor_x_ = 0, cursor_y_ = 0;
  bool cursor_visible_ = false;
  int curs_state_ = -1;

  bool colour_ = false;
  int colours_ = 0, max_pairs_ = 0, next_pair_ = 1;
  short pair_of_[16][16] = {};

  std::deque<InputEvent> queue_;
  std::optional<std::pair<int, wint_t>> held_;
  std::unordered_map<int, std::pair<int, int>> modified_keys_;
};

}  // namespace

std::unique_ptr<Terminal> MakeCursesTerminalOn(int in_fd, int out_fd, const char* term_type) {
  return std::make_unique<CursesTerminal>(in_fd, out_fd, term_type);
}

std::unique_ptr<Terminal> MakeCursesTerminal() {
  return MakeCursesTerminalOn(STDIN_FILENO, STDOUT_FILENO, nullptr);
}

}  // namespace forms
