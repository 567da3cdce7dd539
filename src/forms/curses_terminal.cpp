// The real terminal: the curses display, the signals and exit handling and
// the input decoder put together. Telvox reads the terminal's bytes itself,
// from a non-blocking descriptor, so nothing a terminal or a person types
// can hold up the timers or the signals: input waits in poll() on the
// terminal and on the wake-up pipe of the signal handlers, with a time-out
// that is the caller's deadline or the decoder's, whichever comes first.
#include "forms/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "forms/curses_display.h"
#include "forms/forms.h"
#include "forms/input_decoder.h"
#include "forms/terminal_signals.h"
#include "platform/clock.h"
#include "platform/sound.h"

namespace forms {
namespace {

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

class CursesTerminal;
CursesTerminal* g_active = nullptr;

class CursesTerminal : public Terminal {
 public:
  CursesTerminal(int in_fd, int out_fd, const char* term_type)
      : in_fd_(in_fd), standard_streams_(in_fd == STDIN_FILENO && out_fd == STDOUT_FILENO) {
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
    CheckTerminalType(term_type, out_fd);
    EnsureUtf8Locale();

    TerminalRestore restore;
    restore.in_fd = in_fd;
    restore.out_fd = out_fd;
    termios modes{};
    if (tcgetattr(in_fd, &modes) == 0) restore.modes = modes;
    in_flags_ = fcntl(in_fd, F_GETFL);
    restore.in_flags = in_flags_;

    signals_.emplace();  // notes the handlers before curses puts its own
    display_.emplace(in_fd, out_fd, term_type);
    for (const TerminfoKey& key : display_->Keys()) decoder_.AddSequence(key.bytes, key.key_code, key.shift);
    restore.reset = display_->ResetSequence();
    signals_->Install(restore);
    SetNonBlocking(true);
    signals_->SetScreenActive(true);

    g_active = this;
    TerminalSignals::SetExitHook([] {
      if (g_active) g_active->Shutdown();
    });
    owner_ = std::this_thread::get_id();
    platform::SetBellHandler([this] { RingFromAnyThread(); });
  }

  ~CursesTerminal() override { Shutdown(); }

  int Width() const override { return display_->Width(); }
  int Height() const override { return display_->Height(); }

  void Present(const CellGrid& grid, const Caret& caret) override {
    if (shut_) return;
    Service(false);
    display_->Present(grid, caret);
  }

  void PresentRows(const CellGrid& grid, const Caret& caret, int top, int bottom) override {
    if (shut_) return;
    Service(false);
    display_->PresentRows(grid, caret, top, bottom);
  }

  void SetCursor(int x, int y, bool visible) override {
    if (shut_) return;
    display_->SetCursor(Caret{x, y, visible});
  }

  bool WaitInput(InputEvent& event, std::optional<platform::Nanos> deadline) override {
    platform::Clock& clock = platform::GetClock();
    for (;;) {
      Service(true);
      if (PopEvent(event)) return true;
      ReadInput();
      if (PopEvent(event)) return true;

      const platform::Nanos now = clock.Monotonic();
      if (deadline && now >= *deadline) return false;
      std::optional<platform::Nanos> wake = deadline;
      if (const auto held = decoder_.Deadline(); held && InputUsable()) {
        if (!wake || *held < *wake) wake = held;
      }
      int timeout_ms = -1;
      if (wake) {
        const auto left = *wake > now ? (*wake - now).count() : 0;
        const auto ms = (left + 999999) / 1000000;
        timeout_ms =
            ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
      }
      pollfd fds[2] = {{signals_->WakeFd(), POLLIN, 0}, {in_fd_, POLLIN, 0}};
      const nfds_t count = InputUsable() ? 2 : 1;
      const int ready = poll(fds, count, timeout_ms);
      if (ready < 0 && errno != EINTR) {
        // poll itself failed: wait out the deadline on the clock rather than spin.
        const platform::Nanos at = clock.Monotonic();
        if (!wake) {
          clock.Sleep(std::chrono::milliseconds(100));
        } else if (at < *wake) {
          clock.Sleep(*wake - at);
        }
        continue;
      }
      wake_ready_ = ready > 0 && (fds[0].revents & POLLIN);
      readable_ = ready > 0 && count == 2 && (fds[1].revents & POLLIN);
      if (ready > 0 && count == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) &&
          !(fds[1].revents & POLLIN)) {
        TerminalGone();
      }
    }
  }

  Wake WaitDescriptor(int fd, short events, std::optional<platform::Nanos> deadline) override {
    platform::Clock& clock = platform::GetClock();
    for (;;) {
      Service(true);
      ReadInput();  // what is typed meanwhile waits in the queue
      if (std::any_of(queue_.begin(), queue_.end(),
                      [](const InputEvent& e) { return e.type == InputType::Interrupt; }))
        return Wake::kStop;
      const platform::Nanos now = clock.Monotonic();
      if (deadline && now >= *deadline) return Wake::kDeadline;
      int timeout_ms = -1;
      if (deadline) {
        const auto ms = ((*deadline - now).count() + 999999) / 1000000;
        timeout_ms = static_cast<int>(std::min<long long>(ms, 1000));
      }
      pollfd fds[3] = {{signals_->WakeFd(), POLLIN, 0}, {fd, events, 0}, {in_fd_, POLLIN, 0}};
      const nfds_t count = InputUsable() ? 3 : 2;
      const int ready = poll(fds, count, timeout_ms);
      if (ready < 0 && errno != EINTR) return Wake::kReady;  // the caller's next call says what is wrong
      if (ready <= 0) continue;
      wake_ready_ = fds[0].revents & POLLIN;
      if (fd >= 0 && fds[1].revents != 0) return Wake::kReady;
      readable_ = count == 3 && (fds[2].revents & POLLIN);
      if (count == 3 && (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[2].revents & POLLIN))
        TerminalGone();
    }
  }

  bool InputPending() override {
    Service(false);
    if (!queue_.empty()) return true;
    if (InputUsable() && !readable_) {
      pollfd fd{in_fd_, POLLIN, 0};
      readable_ = poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
    }
    ReadInput();
    return !queue_.empty();
  }

  void Bell() override {
    if (shut_) return;
    display_->Bell();
  }

  void Suspend() override {
    if (shut_ || display_->Suspended()) return;
    display_->Suspend();
    signals_->SetScreenActive(false);
    SetNonBlocking(false);
    decoder_.Reset();
  }

  void Resume() override {
    if (shut_ || !display_->Suspended()) return;
    SetNonBlocking(true);
    display_->Resume();
    signals_->SetScreenActive(true);
    if (display_->CheckSize()) QueueResize();
  }

  bool SharesStandardStreams() const override { return standard_streams_; }

  void Shutdown() override {
    if (shut_) return;
    shut_ = true;
    signals_->SetScreenActive(false);
    platform::SetBellHandler([] {});
    display_->Close();
    SetNonBlocking(false);
    signals_->Uninstall();
    if (g_active == this) g_active = nullptr;
  }

 private:
  bool InputUsable() const { return !shut_ && !display_->Suspended() && !input_gone_; }

  void SetNonBlocking(bool on) {
    if (in_flags_ < 0) return;
    fcntl(in_fd_, F_SETFL, on ? (in_flags_ | O_NONBLOCK) : in_flags_);
  }

  // What the signal handlers and other threads left for the event loop.
  // waiting: the program is about to wait for input.
  void Service(bool waiting) {
    if (shut_) return;
    // The pipe only wakes the wait; what the handlers left is in their
    // flags, read below at every call.
    if (wake_ready_) {
      signals_->Drain();
      wake_ready_ = false;
    }
    if (const int sig = signals_->RepeatedStop(); sig != 0 && waiting) {
      // Asked again to end while ending, and waiting for input as it ends:
      // the program ends now, through its own unwinding.
      throw ProgramEnd{128 + sig};
    }
    if (signals_->TakeSuspendRequest()) StopProcess();
    if (signals_->TakeWindowChange()) {
      // Bytes that came before the change belong to the size before it.
      readable_ = true;
      ReadInput();
      if (display_->CheckSize()) QueueResize();
    }
    if (bells_.exchange(0) > 0) display_->Bell();
    const int sig = signals_->PendingStop();
    if (sig != 0 && !interrupt_queued_) {
      InputEvent e;
      e.type = InputType::Interrupt;
      e.signal = sig;
      queue_.push_back(e);
      interrupt_queued_ = true;
    }
  }

  // SIGTSTP: the terminal given back, the process stopped; when it goes on,
  // the screen comes back.
  void StopProcess() {
    const bool was_suspended = display_->Suspended();
    Suspend();
    kill(getpid(), SIGSTOP);
    if (!was_suspended) Resume();
  }

  bool PopEvent(InputEvent& event) {
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    if (event.type == InputType::Interrupt) {
      signals_->StopTaken();
      interrupt_queued_ = false;
    }
    return true;
  }

  // Reads the bytes waiting, without blocking, when the last wait found
  // some (no read comes back empty on a wake-up for a timer), and queues
  // what they decode to, with the keys held back whose time has come.
  void ReadInput() {
    if (!InputUsable()) return;
    platform::Clock& clock = platform::GetClock();
    char buf[4096];
    for (int rounds = 0; readable_ && rounds < 16; ++rounds) {
      const ssize_t n = read(in_fd_, buf, sizeof buf);
      if (n > 0) {
        empty_reads_ = 0;
        decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), clock.Monotonic());
        if (static_cast<std::size_t>(n) < sizeof buf) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // Readable with nothing to read time after time, or an error: the
      // terminal is gone. (Nothing to read when poll did not say readable
      // is a line discipline that returns at once.)
      if (n == 0 && (!readable_ || ++empty_reads_ <= 100)) break;
      TerminalGone();
      break;
    }
    readable_ = false;
    const platform::Nanos now = clock.Monotonic();
    InputEvent e;
    while (decoder_.Poll(e, now)) {
      // While the notice stands in for the windows, a key typed blind or a
      // click would act on a window the user cannot see.
      if (display_->TooSmall()) continue;
      // A report from past the screen's edge (the terminal grew meanwhile)
      // has no cell to land on.
      if (e.type != InputType::Key && (e.x >= display_->Width() || e.y >= display_->Height())) continue;
      queue_.push_back(e);
    }
  }

  void QueueResize() {
    InputEvent e;
    e.type = InputType::Resize;
    e.x = display_->Width();
    e.y = display_->Height();
    queue_.push_back(e);
  }

  void TerminalGone() {
    if (input_gone_) return;
    input_gone_ = true;
    InputEvent e;
    e.type = InputType::Interrupt;
    e.signal = SIGHUP;
    queue_.push_back(e);
  }

  // Tunes are rung in the background, from threads of their own.
  void RingFromAnyThread() {
    if (std::this_thread::get_id() == owner_) {
      Bell();
      return;
    }
    bells_.fetch_add(1);
    TerminalSignals::Wake();
  }

  int in_fd_;
  bool standard_streams_;  // on the program's standard input and output
  int in_flags_ = -1;
  std::optional<TerminalSignals> signals_;
  std::optional<CursesDisplay> display_;
  InputDecoder decoder_;
  std::deque<InputEvent> queue_;
  std::thread::id owner_;
  std::atomic<int> bells_{0};
  int empty_reads_ = 0;
  bool readable_ = false;  // the last poll found the terminal readable
  bool wake_ready_ = true;  // the last poll found the wake-up pipe readable
  bool shut_ = false, input_gone_ = false, interrupt_queued_ = false;
};

}  // namespace

std::unique_ptr<Terminal> MakeCursesTerminalOn(int in_fd, int out_fd, const char* term_type) {
  return std::make_unique<CursesTerminal>(in_fd, out_fd, term_type);
}

std::unique_ptr<Terminal> MakeCursesTerminal() {
  return MakeCursesTerminalOn(STDIN_FILENO, STDOUT_FILENO, nullptr);
}

}  // namespace forms
