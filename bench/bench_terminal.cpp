// The curses terminal on a pseudo-terminal pair: bytes sent to the terminal
// for a small change against a full redraw, and processor time while idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "forms/curses_terminal.h"
#include "forms/forms.h"
#include "platform/clock.h"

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
    char c = 'x';
    ssize_t r = write(stop_[1], &c, 1);
    (void)r;
    reader_.join();
    close(stop_[0]);
    close(stop_[1]);
    close(slave_);
    close(master_);
  }

  int Slave() const { return slave_; }

  // Sends bytes to the program as typed keys.
  void Type(const std::string& bytes) {
    ssize_t r = write(master_, bytes.data(), bytes.size());
    (void)r;
  }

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

// One character typed into a text box: each frame differs from the one
// before in one cell.
void BM_PresentOneCellChanged(benchmark::State& state) {
  PtySink pty;
  auto term = forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), "xterm-256color");
  forms::CellGrid grid = SampleScreen();
  term->Present(grid);
  const std::uint64_t start = pty.Settle();
  std::int64_t i = 0;
  for (auto _ : state) {
    const int pos = static_cast<int>(i % 40);
    const bool erase_round = (i / 40) % 2 == 1;
    grid.At(20 + pos, 6).ch = erase_round ? ' ' : static_cast<std::uint8_t>('a' + i % 26);
    term->Present(grid);
    ++i;
  }
  const std::uint64_t bytes = pty.Settle() - start;
  term->Shutdown();
  state.counters["bytes_per_present"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentOneCellChanged);

// Every cell changes, in character and colours.
void BM_PresentFullRedraw(benchmark::State& state) {
  PtySink pty;
  auto term = forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), "xterm-256color");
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
  term->Present(frames[1]);
  const std::uint64_t start = pty.Settle();
  std::int64_t i = 0;
  for (auto _ : state) {
    term->Present(frames[i % 2]);
    ++i;
  }
  const std::uint64_t bytes = pty.Settle() - start;
  term->Shutdown();
  state.counters["bytes_per_present"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentFullRedraw);

// Waiting for input with nothing coming: about three seconds of one-second
// waits, and the processor time the process spent meanwhile.
void BM_IdleWait(benchmark::State& state) {
  PtySink pty;
  auto term = forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), "xterm-256color");
  term->Present(SampleScreen());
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
// screen, the screen composed and only the changed cells sent.
void BM_EventLoopTypedCharacter(benchmark::State& state) {
  PtySink pty;
  auto term = forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), "xterm-256color");
  forms::Runtime& rt = forms::Runtime::Get();
  rt.Attach(term.get());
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
    const std::uint64_t start = pty.Settle();
    std::int64_t typed = 0;
    for (auto _ : state) {
      pty.Type("x");
      // Wait for the key to arrive, then let the loop dispatch and draw it.
      while (text.Text().size() < static_cast<std::size_t>(typed + 1)) rt.RunOnce();
      if (!rt.GetTerminal()) break;
      rt.Redraw();
      ++typed;
    }
    const std::uint64_t bytes = pty.Settle() - start;
    state.counters["bytes_per_key"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    // A full redraw of the same screen for comparison.
    term->Present(forms::CellGrid(80, 25));
    pty.Settle();
    const std::uint64_t before_full = pty.Settle();
    rt.Invalidate();
    rt.Redraw();
    state.counters["bytes_full_redraw"] = static_cast<double>(pty.Settle() - before_full);
    form.Unload();
  }
  rt.Detach();
  term->Shutdown();
}
BENCHMARK(BM_EventLoopTypedCharacter)->Iterations(200);

// The event loop while idle, with a window whose one-second timer keeps
// running: processor time per second of wall time.
void BM_EventLoopIdleWithTimer(benchmark::State& state) {
  PtySink pty;
  auto term = forms::MakeCursesTerminalOn(pty.Slave(), pty.Slave(), "xterm-256color");
  forms::Runtime& rt = forms::Runtime::Get();
  rt.Attach(term.get());
  platform::Clock& clock = platform::GetClock();
  double cpu_seconds = 0, wall_seconds = 0;
  int ticks = 0;
  for (auto _ : state) {
    forms::Form form("Idle");
    form.Move(10, 3, 60, 17);
    forms::Control& timer = form.Add(forms::Kind::Timer, "Timer1");
    timer.SetInterval(1000);
    timer.OnTimer = [&] {
      if (++ticks % 3 == 0) rt.End(0);
    };
    form.Show();
    const auto wall_start = clock.Monotonic();
    const double cpu_start = ProcessCpuSeconds();
    rt.Run();
    cpu_seconds += ProcessCpuSeconds() - cpu_start;
    wall_seconds += std::chrono::duration<double>(clock.Monotonic() - wall_start).count();
    form.Unload();
  }
  rt.Detach();
  term->Shutdown();
  state.counters["cpu_ms_per_second"] = cpu_seconds * 1000.0 / wall_seconds;
  state.counters["ticks"] = ticks;
}
BENCHMARK(BM_EventLoopIdleWithTimer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
