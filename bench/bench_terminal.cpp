// The curses terminal on a pseudo-terminal pair: the bytes sent to the
// terminal for a small change against a full redraw and against the floor
// of the changed cells, and processor time while idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/telvox.h"
#include "forms/curses_terminal.h"
#include "forms/forms.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/descriptor.h"

namespace {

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
        bytes += Utf8Length(platform::Cp437ToUnicode(c.ch));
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

// The curses terminal with the floor of every frame it shows counted.
class MeteredTerminal : public forms::Terminal {
 public:
  MeteredTerminal(std::unique_ptr<forms::Terminal> inner, FloorMeter& meter)
      : inner_(std::move(inner)), meter_(meter) {}
  int Width() const override { return inner_->Width(); }
  int Height() const override { return inner_->Height(); }
  void Present(const forms::CellGrid& grid, const forms::Caret& caret) override {
    inner_->Present(grid, caret);
    meter_.Frame(grid, caret.x, caret.y, caret.visible);
  }
  void SetCursor(int x, int y, bool visible) override { inner_->SetCursor(x, y, visible); }
  bool WaitInput(forms::InputEvent& event, std::optional<platform::Nanos> deadline) override {
    return inner_->WaitInput(event, deadline);
  }
  bool InputPending() override { return inner_->InputPending(); }
  void Bell() override { inner_->Bell(); }
  void Suspend() override { inner_->Suspend(); }
  void Resume() override { inner_->Resume(); }
  void Shutdown() override { inner_->Shutdown(); }

 private:
  std::unique_ptr<forms::Terminal> inner_;
  FloorMeter& meter_;
};

// One frame as the event loop sends it: the grid and the caret.
void ShowFrame(forms::Terminal& term, const forms::CellGrid& grid, int caret_x, int caret_y,
               bool caret_visible) {
  term.Present(grid, forms::Caret{caret_x, caret_y, caret_visible});
}

// Something like a window: a desktop, a frame with a title, a few labels
// and an empty text box.
forms::CellGrid SampleScreen() {
  forms::CellGrid grid(80, 25);
  grid.Fill({0xB0, 1, 7});
  for (int y = 3; y < 20; ++y)
    for (int x = 10; x < 70; ++x) grid.Put(x, y, {' ', 15, 3});
  for (int x = 10; x < 70; ++x) {
    grid.Put(x, 3, {0xCD, 15, 1});
    grid.Put(x, 19, {0xCD, 15, 3});
  }
  const std::string title = " Add a Name ";
  for (std::size_t i = 0; i < title.size(); ++i)
    grid.Put(34 + static_cast<int>(i), 3, {static_cast<std::uint8_t>(title[i]), 15, 1});
  const std::string label = "Name:";
  for (int row = 6; row < 16; row += 3) {
    for (std::size_t i = 0; i < label.size(); ++i)
      grid.Put(13 + static_cast<int>(i), row, {static_cast<std::uint8_t>(label[i]), 0, 3});
    for (int x = 20; x < 60; ++x) grid.Put(x, row, {' ', 0, 7});
  }
  return grid;
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::unique_ptr<forms::Terminal> OpenOn(PtySink& pty) {
  return forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), "xterm-256color");
}

// One character typed into a text box, as the event loop shows it: each
// frame differs from the one before in one cell, and the caret moves on.
void BM_PresentOneCellChanged(benchmark::State& state) {
  PtySink pty;
  FloorMeter floor;
  MeteredTerminal term(OpenOn(pty), floor);
  forms::CellGrid grid = SampleScreen();
  ShowFrame(term, grid, 20, 6, true);
  const std::uint64_t start = pty.Settle();
  const std::uint64_t floor_start = floor.Bytes();
  std::int64_t i = 0;
  for (auto _ : state) {
    const int pos = static_cast<int>(i % 40);
    const bool erase_round = (i / 40) % 2 == 1;
    grid.At(20 + pos, 6).ch = erase_round ? ' ' : static_cast<std::uint8_t>('a' + i % 26);
    ShowFrame(term, grid, 20 + (pos + 1) % 40, 6, true);
    ++i;
  }
  const std::uint64_t bytes = pty.Settle() - start;
  term.Shutdown();
  state.counters["bytes_per_present"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  state.counters["floor_per_present"] = benchmark::Counter(static_cast<double>(floor.Bytes() - floor_start),
                                                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentOneCellChanged);

// Every cell changes, in character and colours.
void BM_PresentFullRedraw(benchmark::State& state) {
  PtySink pty;
  FloorMeter floor;
  MeteredTerminal term(OpenOn(pty), floor);
  forms::CellGrid frames[2] = {forms::CellGrid(80, 25), forms::CellGrid(80, 25)};
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) {
      frames[0].At(x, y) = {static_cast<std::uint8_t>('A' + (x + y) % 26), static_cast<std::uint8_t>(x % 16),
                            static_cast<std::uint8_t>(y % 8)};
      frames[1].At(x, y) = {static_cast<std::uint8_t>(0xB0 + (x * 7 + y) % 48),
                            static_cast<std::uint8_t>((x + 5) % 16),
                            static_cast<std::uint8_t>((y + 3) % 8 + 8)};
    }
  }
  ShowFrame(term, frames[1], 0, 0, false);
  const std::uint64_t start = pty.Settle();
  const std::uint64_t floor_start = floor.Bytes();
  std::int64_t i = 0;
  for (auto _ : state) {
    ShowFrame(term, frames[i % 2], 0, 0, false);
    ++i;
  }
  const std::uint64_t bytes = pty.Settle() - start;
  term.Shutdown();
  state.counters["bytes_per_present"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  state.counters["floor_per_present"] = benchmark::Counter(static_cast<double>(floor.Bytes() - floor_start),
                                                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentFullRedraw);

// Waiting for input with nothing coming: about three seconds of one-second
// waits, and the processor time the process spent meanwhile.
void BM_IdleWait(benchmark::State& state) {
  PtySink pty;
  auto term = OpenOn(pty);
  ShowFrame(*term, SampleScreen(), 0, 0, false);
  pty.Settle();
  platform::Clock& clock = platform::GetClock();
  double cpu_seconds = 0, wall_seconds = 0;
  int timeouts = 0;
  for (auto _ : state) {
    const auto wall_start = clock.Monotonic();
    const double cpu_start = ProcessCpuSeconds();
    while (clock.Monotonic() - wall_start < std::chrono::seconds(3)) {
      forms::InputEvent ev;
      if (!term->WaitInput(ev, clock.Monotonic() + std::chrono::seconds(1))) ++timeouts;
    }
    cpu_seconds += ProcessCpuSeconds() - cpu_start;
    wall_seconds += std::chrono::duration<double>(clock.Monotonic() - wall_start).count();
  }
  term->Shutdown();
  state.counters["cpu_ms_per_second"] = cpu_seconds * 1000.0 / wall_seconds;
  state.counters["timeouts"] = timeouts;
}
BENCHMARK(BM_IdleWait)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The whole path of a typed character: the key read by the curses terminal,
// dispatched by the event loop to a text box of a window on an 80 by 25
// screen, the screen composed and only the changed cells sent. The box is
// emptied (outside the count) before it fills, so that every key changes a
// cell, as typing a name does.
void BM_EventLoopTypedCharacter(benchmark::State& state) {
  PtySink pty;
  FloorMeter floor;
  MeteredTerminal term(OpenOn(pty), floor);
  forms::Runtime& rt = forms::Runtime::Get();
  rt.Attach(&term);
  {
    forms::Form form("Bench");
    form.SetCaption("Add a Name");
    form.Move(10, 3, 60, 17);
    forms::Control& text = form.Add(forms::Kind::TextBox, "NameInTxt");
    text.Move(8, 2, 40, 1);
    text.SetMaxLength(30000);
    form.Show();
    rt.DoEvents();
    rt.Redraw();
    std::uint64_t bytes = 0, floor_bytes = 0;
    std::size_t typed = 0;
    for (auto _ : state) {
      if (typed == 30) {
        state.PauseTiming();
        text.SetText("");
        rt.Redraw();
        typed = 0;
        state.ResumeTiming();
      }
      const std::uint64_t start = pty.Settle(), floor_start = floor.Bytes();
      pty.Type("x");
      // Wait for the key to arrive, then let the loop dispatch and draw it.
      while (text.Text().size() < typed + 1) rt.RunOnce();
      if (!rt.GetTerminal()) break;
      rt.Redraw();
      ++typed;
      bytes += pty.Settle() - start;
      floor_bytes += floor.Bytes() - floor_start;
    }
    state.counters["bytes_per_key"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["floor_per_key"] =
        benchmark::Counter(static_cast<double>(floor_bytes), benchmark::Counter::kAvgIterations);
    // A full redraw of the same screen for comparison.
    ShowFrame(term, forms::CellGrid(80, 25), 0, 0, false);
    const std::uint64_t before_full = pty.Settle();
    rt.Invalidate();
    rt.Redraw();
    state.counters["bytes_full_redraw"] = static_cast<double>(pty.Settle() - before_full);
    form.Unload();
  }
  rt.Detach();
  term.Shutdown();
}
BENCHMARK(BM_EventLoopTypedCharacter)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The event loop while idle, with a window whose one-second timer shows the
// time of day in a label, as the main window's clock does: processor time
// per second of wall time, and the bytes each tick sends.
void BM_EventLoopIdleWithTimer(benchmark::State& state) {
  PtySink pty;
  FloorMeter floor;
  MeteredTerminal term(OpenOn(pty), floor);
  forms::Runtime& rt = forms::Runtime::Get();
  rt.Attach(&term);
  platform::Clock& clock = platform::GetClock();
  double cpu_seconds = 0, wall_seconds = 0;
  int ticks = 0;
  std::uint64_t bytes = 0, floor_bytes = 0;
  for (auto _ : state) {
    forms::Form form("Idle");
    form.Move(10, 3, 60, 17);
    forms::Control& clock_label = form.Add(forms::Kind::Label, "Label2");
    clock_label.Move(40, 1, 10, 1);
    forms::Control& timer = form.Add(forms::Kind::Timer, "Timer1");
    timer.SetInterval(1000);
    timer.OnTimer = [&] {
      const platform::DateTime now = clock.Now();
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
      clock_label.SetCaption(text);
      if (++ticks % 5 == 0) rt.End(0);
    };
    form.Show();
    rt.DoEvents();
    const std::uint64_t start = pty.Settle(), floor_start = floor.Bytes();
    const auto wall_start = clock.Monotonic();
    const double cpu_start = ProcessCpuSeconds();
    rt.Run();
    cpu_seconds += ProcessCpuSeconds() - cpu_start;
    wall_seconds += std::chrono::duration<double>(clock.Monotonic() - wall_start).count();
    bytes += pty.Settle() - start;
    floor_bytes += floor.Bytes() - floor_start;
    form.Unload();
  }
  rt.Detach();
  term.Shutdown();
  state.counters["cpu_ms_per_second"] = cpu_seconds * 1000.0 / wall_seconds;
  state.counters["ticks"] = ticks;
  state.counters["bytes_per_tick"] = static_cast<double>(bytes) / std::max(ticks, 1);
  state.counters["floor_per_tick"] = static_cast<double>(floor_bytes) / std::max(ticks, 1);
}
BENCHMARK(BM_EventLoopIdleWithTimer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A digit typed into the main window's number display: the real program on
// the curses terminal, in a fresh directory of its own. Reported per key as
// the median (the main window's clock ticks now and then in between).
void BM_MainWindowTypedDigit(benchmark::State& state) {
  char dir_template[] = "/tmp/telvox-bench-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  PtySink pty;
  FloorMeter floor;
  MeteredTerminal term(OpenOn(pty), floor);
  std::thread program([&] { app::RunTelvoxOn(term); });
  // Past the splash, with the main window's clock drawn.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  pty.Settle();
  std::vector<double> per_key, floor_per_key;
  int typed = 0;
  for (auto _ : state) {
    const bool clear = typed == 20;
    if (clear) {
      state.PauseTiming();
      for (int k = 0; k < 20; ++k) pty.Type("\x7f");
      pty.Settle();
      typed = 0;
      state.ResumeTiming();
    }
    const std::uint64_t start = pty.Settle(), floor_start = floor.Bytes();
    pty.Type(std::string(1, static_cast<char>('0' + typed % 10)));
    pty.WaitFor(start + 1);
    const std::uint64_t end = pty.Settle();
    per_key.push_back(static_cast<double>(end - start));
    floor_per_key.push_back(static_cast<double>(floor.Bytes() - floor_start));
    ++typed;
  }
  kill(getpid(), SIGTERM);  // the program ends as on a signal
  program.join();
  std::filesystem::current_path(old_dir);
  std::filesystem::remove_all(dir);
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["bytes_per_key"] = median(per_key);
  state.counters["floor_per_key"] = median(floor_per_key);
}
BENCHMARK(BM_MainWindowTypedDigit)->Iterations(60)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
