#pragma once
// What the terminal benchmarks measure with: a pseudo-terminal whose bytes
// are counted, the floor of the bytes a frame needs, and the curses
// terminal with that floor counted beside it.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "forms/forms.h"
#include "forms/terminal.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace bench {

// A pseudo-terminal of 80 by 25 whose master side is read, and counted, by
// a thread of its own, so that drawing never blocks on a full buffer.
class PtySink {
 public:
  PtySink() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("no pseudo-terminal slave");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &ws);
    if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    reader_ = std::thread([this] { Read(); });
  }

  ~PtySink() {
    platform::WriteAll(stop_[1], "x");
    reader_.join();
    close(stop_[0]);
    close(stop_[1]);
    close(slave_);
    close(master_);
  }

  int Slave() const { return slave_; }

  // Sends bytes to the program as typed keys.
  void Type(const std::string& bytes) { platform::WriteAll(master_, bytes); }

  // Waits until everything written so far has been read; returns the count.
  std::uint64_t Settle() {
    std::uint64_t before = bytes_.load();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      int pending = 0;
      ioctl(master_, FIONREAD, &pending);
      const std::uint64_t now = bytes_.load();
      if (now == before && pending == 0) return now;
      before = now;
    }
  }

  // Waits until the terminal has received at least `count` bytes in all.
  void WaitFor(std::uint64_t count) {
    while (bytes_.load() < count) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }

  std::uint64_t Bytes() const { return bytes_.load(); }

 private:
  void Read() {
    char buf[65536];
    pollfd fds[2] = {{master_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      if (fds[0].revents & POLLIN) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) bytes_ += static_cast<std::uint64_t>(n);
      }
    }
  }

  int master_ = -1, slave_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<std::uint64_t> bytes_{0};
  std::thread reader_;
};

// The least a terminal must be sent to show a frame: for every changed
// cell its glyph, a colour change where its colours differ from the cell
// written before it (the colours in force at the start of a frame are not
// known), a cursor move where it does not follow the cell written before
// it; then the cursor moved to the caret and shown or hidden, where that
// changed. Escape sequences of an ANSI terminal, at their shortest.
class FloorMeter {
 public:
  std::uint64_t Bytes() const { return bytes_.load(); }

  void Frame(const forms::CellGrid& grid, int caret_x, int caret_y, bool caret_visible) {
    std::uint64_t bytes = 0;
    const bool same_size = last_.Width() == grid.Width() && last_.Height() == grid.Height();
    int cx = have_caret_ ? caret_x_ : -1, cy = have_caret_ ? caret_y_ : -1;
    int pen_fg = -1, pen_bg = -1;
    for (int y = 0; y < grid.Height(); ++y) {
      for (int x = 0; x < grid.Width(); ++x) {
        const forms::Cell& c = grid.At(x, y);
        if (same_size && last_.At(x, y) == c) continue;
        if (cx != x || cy != y) bytes += MoveBytes(x, y);
        if (c.fg != pen_fg || c.bg != pen_bg) {
          bytes += ColourBytes(c.fg, c.bg);
          pen_fg = c.fg;
          pen_bg = c.bg;
        }
        bytes += Utf8Length(c.ch);
        cx = x + 1;
        cy = y;
      }
    }
    if (caret_visible && (cx != caret_x || cy != caret_y)) bytes += MoveBytes(caret_x, caret_y);
    if (!have_caret_ || caret_visible != caret_visible_) bytes += 6;  // ESC [ ? 2 5 h
    last_ = grid;
    have_caret_ = true;
    caret_x_ = caret_x;
    caret_y_ = caret_y;
    caret_visible_ = caret_visible;
    bytes_ += bytes;
  }

 private:
  static int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
  // ESC [ row ; col H
  static int MoveBytes(int x, int y) { return 4 + Digits(y + 1) + Digits(x + 1); }
  // ESC [ 3f ; 4b m, with 9f and 10b for the bright colours.
  static int ColourBytes(int fg, int bg) { return 7 + (bg >= 8 ? 1 : 0); }
  static int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

  forms::CellGrid last_;
  bool have_caret_ = false, caret_visible_ = false;
  int caret_x_ = 0, caret_y_ = 0;
  std::atomic<std::uint64_t> bytes_{0};
};

// A terminal that hands everything to the one it wraps; the benchmarks'
// terminals look at what passes by overriding what they watch.
class ForwardingTerminal : public forms::Terminal {
 public:
  explicit ForwardingTerminal(std::unique_ptr<forms::Terminal> inner) : inner_(std::move(inner)) {}
  int Width() const override { return inner_->Width(); }
  int Height() const override { return inner_->Height(); }
  void Present(const forms::CellGrid& grid, const forms::Caret& caret) override { inner_->Present(grid, caret); }
  void PresentRows(const forms::CellGrid& grid, const forms::Caret& caret, int top, int bottom) override {
    inner_->PresentRows(grid, caret, top, bottom);
  }
  void SetCursor(int x, int y, bool visible) override { inner_->SetCursor(x, y, visible); }
  bool WaitInput(forms::InputEvent& event, std::optional<platform::Nanos> deadline) override {
    return inner_->WaitInput(event, deadline);
  }
  bool InputPending() override { return inner_->InputPending(); }
  Wake WaitDescriptor(int fd, short events, std::optional<platform::Nanos> deadline) override {
    return inner_->WaitDescriptor(fd, events, deadline);
  }
  void Bell() override { inner_->Bell(); }
  void Suspend() override { inner_->Suspend(); }
  void Resume() override { inner_->Resume(); }
  void Shutdown() override { inner_->Shutdown(); }
  bool SharesStandardStreams() const override { return inner_->SharesStandardStreams(); }

 private:
  std::unique_ptr<forms::Terminal> inner_;
};

// The curses terminal with the floor of every frame it shows counted.
class MeteredTerminal : public ForwardingTerminal {
 public:
  MeteredTerminal(std::unique_ptr<forms::Terminal> inner, FloorMeter& meter)
      : ForwardingTerminal(std::move(inner)), meter_(meter) {}
  void Present(const forms::CellGrid& grid, const forms::Caret& caret) override {
    ForwardingTerminal::Present(grid, caret);
    meter_.Frame(grid, caret.x, caret.y, caret.visible);
  }
  void PresentRows(const forms::CellGrid& grid, const forms::Caret& caret, int top, int bottom) override {
    ForwardingTerminal::PresentRows(grid, caret, top, bottom);
    meter_.Frame(grid, caret.x, caret.y, caret.visible);
  }

 private:
  FloorMeter& meter_;
};


// The floor of a change of the screen: what a bare ncursesw screen (no
// Telvox code) sends to a terminal of the same type and size to go from
// `before` to `after`, each drawn cell by cell and refreshed once, the
// cursor put at the caret (or hidden).
std::uint64_t BareCursesChangeBytes(const forms::CellGrid& before, const forms::CellGrid& after,
                                    const forms::Caret& caret);

}  // namespace bench
