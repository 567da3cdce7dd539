// The curses terminal on a pseudo-terminal pair: the bytes sent to the
// terminal for a small change against a full redraw and against the floor
// of the changed cells, and processor time while idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/telvox.h"
#include "bench_pty.h"
#include "bench_support.h"
#include "forms/curses_terminal.h"
#include "forms/forms.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/descriptor.h"

namespace {

using bench::FloorMeter;
using bench::MeteredTerminal;
using bench::PtySink;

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
  bench::StartClean();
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
  bench::StartClean();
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
  bench::StartClean();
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
  bench::StartClean();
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

// The real main window while idle: the program on the curses terminal of a
// pseudo-terminal, in a fresh directory of its own, past its splash, left
// alone for five seconds. Its thread's processor time per second of wall
// time, its wake-ups (voluntary context switches) and read calls per
// second (the thread's own, from /proc), and the bytes each tick of the
// clock sends against the floor of the cells that changed.
void BM_MainWindowIdle(benchmark::State& state) {
  bench::StartClean();
  char dir_template[] = "/tmp/telvox-bench-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  PtySink pty;
  FloorMeter floor;
  MeteredTerminal term(OpenOn(pty), floor);
  std::atomic<pid_t> tid{0};
  std::thread program([&] {
    tid = static_cast<pid_t>(syscall(SYS_gettid));
    app::RunTelvoxOn(term);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  pty.Settle();
  clockid_t cpu_clock{};
  pthread_getcpuclockid(program.native_handle(), &cpu_clock);
  const auto cpu_seconds = [&] {
    timespec ts{};
    clock_gettime(cpu_clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  };
  const auto task_figure = [&](const char* file, const char* field) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid.load()) + "/" + file);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field)));
    return 0.0;
  };
  double cpu = 0, wall = 0, wakeups = 0, reads = 0;
  std::uint64_t bytes = 0, floor_bytes = 0;
  for (auto _ : state) {
    const double cpu_start = cpu_seconds();
    const double wakeups_start = task_figure("status", "voluntary_ctxt_switches:");
    const double reads_start = task_figure("io", "syscr:");
    const std::uint64_t bytes_start = pty.Settle(), floor_start = floor.Bytes();
    const auto wall_start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    cpu += cpu_seconds() - cpu_start;
    wakeups += task_figure("status", "voluntary_ctxt_switches:") - wakeups_start;
    reads += task_figure("io", "syscr:") - reads_start;
    bytes += pty.Settle() - bytes_start;
    floor_bytes += floor.Bytes() - floor_start;
  }
  kill(getpid(), SIGTERM);  // the program ends as on a signal
  program.join();
  std::filesystem::current_path(old_dir);
  std::filesystem::remove_all(dir);
  state.counters["cpu_ms_per_s"] = cpu * 1000.0 / wall;
  state.counters["wakeups_per_s"] = wakeups / wall;
  state.counters["reads_per_s"] = reads / wall;
  state.counters["bytes_per_tick"] = static_cast<double>(bytes) / wall;  // one tick a second
  state.counters["floor_per_tick"] = static_cast<double>(floor_bytes) / wall;
}
BENCHMARK(BM_MainWindowIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The curses terminal keeping every frame it shows, with the bytes it sent
// for it (the pseudo-terminal settled after each) and when.
class RecordingTerminal : public bench::ForwardingTerminal {
 public:
  struct Frame {
    forms::CellGrid grid;
    forms::Caret caret;
    std::uint64_t bytes = 0;
    std::chrono::steady_clock::time_point at;
  };
  RecordingTerminal(std::unique_ptr<forms::Terminal> inner, PtySink& pty)
      : ForwardingTerminal(std::move(inner)), pty_(pty) {}
  // A frame of some rows is kept as the whole frame it makes.
  void PresentRows(const forms::CellGrid& grid, const forms::Caret& caret, int, int) override {
    Present(grid, caret);
  }
  void Present(const forms::CellGrid& grid, const forms::Caret& caret) override {
    const std::uint64_t before = pty_.Settle();
    ForwardingTerminal::Present(grid, caret);
    const std::uint64_t sent = pty_.Settle() - before;
    std::lock_guard<std::mutex> lock(mu_);
    frames_.push_back({grid, caret, sent, std::chrono::steady_clock::now()});
  }
  std::vector<Frame> Frames() {
    std::lock_guard<std::mutex> lock(mu_);
    return frames_;
  }

 private:
  PtySink& pty_;
  std::mutex mu_;
  std::vector<Frame> frames_;
};

// The splash giving way to the main window at start-up: the bytes of every
// frame the program shows from the one after the splash until the main
// window stands (the frames of the next 300 ms; the clock's first tick comes
// a second later), against a bare ncurses screen making the same change,
// from the splash's frame to the main window's last.
void BM_SplashToMainWindow(benchmark::State& state) {
  bench::StartClean();
  double bytes = 0, floor_bytes = 0, frames = 0;
  for (auto _ : state) {
    char dir_template[] = "/tmp/telvox-bench-XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    const std::filesystem::path old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::vector<RecordingTerminal::Frame> shown;
    {
      PtySink pty;
      RecordingTerminal term(OpenOn(pty), pty);
      std::thread program([&] { app::RunTelvoxOn(term); });
      std::this_thread::sleep_for(std::chrono::milliseconds(1700));
      kill(getpid(), SIGTERM);
      program.join();
      shown = term.Frames();
    }
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(dir);
    if (shown.size() < 2) {
      state.SkipWithError("no main window after the splash");
      break;
    }
    std::size_t last = 1;
    double sent = 0;
    for (std::size_t i = 1; i < shown.size() && shown[i].at - shown[1].at < std::chrono::milliseconds(300); ++i) {
      sent += static_cast<double>(shown[i].bytes);
      last = i;
    }
    bytes += sent;
    frames += static_cast<double>(last);
    floor_bytes += static_cast<double>(bench::BareCursesChangeBytes(shown[0].grid, shown[last].grid, shown[last].caret));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = bytes / n;
  state.counters["floor_bytes"] = floor_bytes / n;
  state.counters["frames"] = frames / n;
}
BENCHMARK(BM_SplashToMainWindow)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// A digit typed into the main window's number display: the real program on
// the curses terminal, in a fresh directory of its own. Reported per key as
// the median (the main window's clock ticks now and then in between).
void BM_MainWindowTypedDigit(benchmark::State& state) {
  bench::StartClean();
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
