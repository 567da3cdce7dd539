// The headless terminal of the tests.
#include "forms/headless_terminal.h"

#include <poll.h>

#include "forms/forms.h"
#include "platform/clock.h"

namespace forms {

// The program thread and the test thread meet here on one mutex and one condition variable. The
// program presents grids and blocks in WaitInput or WaitDescriptor, which publish idleness and the
// deadline before sleeping. The test waits for that idleness, reads the screen or the counters,
// then queues an event, requests an end or wakes the program after moving the clock.
HeadlessTerminal::HeadlessTerminal(int width, int height) : width_(width), height_(height) {
  grid_.Resize(width, height);
}

int HeadlessTerminal::Width() const {
  std::lock_guard<std::mutex> lock(mu_);
  return width_;
}

int HeadlessTerminal::Height() const {
  std::lock_guard<std::mutex> lock(mu_);
  return height_;
}

void HeadlessTerminal::Present(const CellGrid& grid, const Caret& caret) {
  std::lock_guard<std::mutex> lock(mu_);
  grid_ = grid;
  cursor_x_ = caret.x;
  cursor_y_ = caret.y;
  cursor_visible_ = caret.visible;
}

void HeadlessTerminal::Present(const CellGrid& grid) {
  std::lock_guard<std::mutex> lock(mu_);
  grid_ = grid;
}

void HeadlessTerminal::SetCursor(int x, int y, bool visible) {
  std::lock_guard<std::mutex> lock(mu_);
  cursor_x_ = x;
  cursor_y_ = y;
  cursor_visible_ = visible;
}

bool HeadlessTerminal::WaitInput(InputEvent& event, std::optional<platform::Nanos> deadline) {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    // Tested before the queue, so an end wins over events still queued. The flags are cleared
    // before the throw, so one request ends one wait.
    if (killed_ || end_at_next_wait_) {
      killed_ = false;
      end_at_next_wait_ = false;
      throw ProgramEnd{end_status_};
    }
    if (!queue_.empty()) {
      event = queue_.front();
      queue_.pop_front();
      if (event.type == InputType::Interrupt) stops_.Taken();
      // The size changes when the program takes the event, not when Resize queues it: with 100
      // columns queued on an 80-column terminal, Width still returns 80 until then.
      if (event.type == InputType::Resize) {
        width_ = event.x;
        height_ = event.y;
      }
      idle_ = false;
      return true;
    }
    // Comes after the queue, so an event already queued is delivered even when the deadline has
    // passed.
    if (deadline && platform::GetClock().Monotonic() >= *deadline) {
      idle_ = false;
      return false;
    }
    idle_ = true;
    idle_deadline_ = deadline;
    // The condition variable knows nothing of the test's clock. With a deadline of 500 ms, the
    // test moves the clock to 500 and calls Wake; the changed generation satisfies the predicate,
    // and the next pass finds the deadline reached and returns false.
    std::uint64_t gen = wake_generation_;
    cv_.notify_all();
    cv_.wait(lock, [&] { return killed_ || !queue_.empty() || wake_generation_ != gen; });
    idle_ = false;
  }
}

Terminal::Wake HeadlessTerminal::WaitDescriptor(int fd, short events,
                                                std::optional<platform::Nanos> deadline) {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    if (killed_) {
      killed_ = false;
      throw ProgramEnd{end_status_};
    }
    // The interrupt stays queued for a later WaitInput to deliver. Other events don't end this
    // wait.
    for (const InputEvent& e : queue_)
      if (e.type == InputType::Interrupt) return Wake::kStop;
    if (fd >= 0) {
      // A zero timeout, because mu_ is held and a blocking poll would lock out the test thread. A
      // hang-up or error on the descriptor also counts as ready.
      pollfd p{fd, events, 0};
      if (poll(&p, 1, 0) > 0) return Wake::kReady;
    }
    if (deadline && platform::GetClock().Monotonic() >= *deadline) return Wake::kDeadline;
    idle_ = true;
    descriptor_wait_ = true;
    idle_deadline_ = deadline;
    const std::uint64_t gen = wake_generation_;
    cv_.notify_all();
    // Nothing notifies cv_ when the descriptor becomes ready, hence the short timed wait. The
    // predicate ignores the queue, so a queued interrupt is noticed on the next pass.
    cv_.wait_for(lock, std::chrono::milliseconds(10), [&] { return killed_ || wake_generation_ != gen; });
    idle_ = false;
    descriptor_wait_ = false;
    cv_.notify_all();
  }
}

bool HeadlessTerminal::InputPending() {
  std::lock_guard<std::mutex> lock(mu_);
  return !queue_.empty();
}

void HeadlessTerminal::Bell() {
  std::lock_guard<std::mutex> lock(mu_);
  ++beeps_;
}

void HeadlessTerminal::Suspend() {
  std::lock_guard<std::mutex> lock(mu_);
  ++suspends_;
}

void HeadlessTerminal::Resume() {}

void HeadlessTerminal::Shutdown() {}

void HeadlessTerminal::Push(const InputEvent& event) {
  std::lock_guard<std::mutex> lock(mu_);
  queue_.push_back(event);
  // Cleared by the test's own call, so that a WaitIdle right after it can't return on the idleness
  // from before the event.
  idle_ = false;
  cv_.notify_all();
}

void HeadlessTerminal::Stop(const std::vector<int>& signals) {
  std::lock_guard<std::mutex> lock(mu_);
  // Whole seconds, rounded down: 1.9 s is passed as 1.
  const long now = static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(platform::GetClock().Monotonic()).count());
  for (const int sig : signals) {
    switch (stops_.Request(sig, now)) {
      case StopRequests::Action::kHandOver: {
        InputEvent e;
        e.type = InputType::Interrupt;
        e.signal = sig;
        queue_.push_back(e);
        break;
      }
      case StopRequests::Action::kSame:
        break;
      case StopRequests::Action::kEndAtNextWait:
        end_at_next_wait_ = true;
        // The shell's convention for death by signal: SIGTERM, 15, gives 143.
        end_status_ = 128 + sig;
        break;
      case StopRequests::Action::kEndNow:
        killed_ = true;
        end_status_ = 128 + sig;
        break;
    }
  }
  idle_ = false;
  cv_.notify_all();
}

bool HeadlessTerminal::WaitIdleOutsideDescriptorWait() {
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [&] { return ended_ || (idle_ && queue_.empty() && !descriptor_wait_); });
  return !ended_;
}

void HeadlessTerminal::Resize(int width, int height) {
  InputEvent e;
  e.type = InputType::Resize;
  e.x = width;
  e.y = height;
  Push(e);
}

bool HeadlessTerminal::WaitIdle() {
  std::unique_lock<std::mutex> lock(mu_);
  // The queue is tested too, because WaitDescriptor can go idle with a key still queued.
  cv_.wait(lock, [&] { return ended_ || (idle_ && queue_.empty()); });
  return !ended_;
}

std::optional<platform::Nanos> HeadlessTerminal::IdleDeadline() {
  std::lock_guard<std::mutex> lock(mu_);
  // Not cleared when a wait ends, so it is meaningful only while the program is idle, as after
  // WaitIdle returned true.
  return idle_deadline_;
}

void HeadlessTerminal::Wake() {
  std::lock_guard<std::mutex> lock(mu_);
  ++wake_generation_;
  idle_ = false;
  cv_.notify_all();
}

void HeadlessTerminal::Kill() {
  std::lock_guard<std::mutex> lock(mu_);
  killed_ = true;
  end_status_ = -9;
  idle_ = false;
  cv_.notify_all();
}

void HeadlessTerminal::MarkEnded() {
  std::lock_guard<std::mutex> lock(mu_);
  // Never reset, so later idle waits return false at once instead of hanging.
  ended_ = true;
  cv_.notify_all();
}

bool HeadlessTerminal::Ended() {
  std::lock_guard<std::mutex> lock(mu_);
  return ended_;
}

CellGrid HeadlessTerminal::Grid() {
  std::lock_guard<std::mutex> lock(mu_);
  return grid_;
}

std::string HeadlessTerminal::Text() {
  std::lock_guard<std::mutex> lock(mu_);
  std::string out;
  for (int y = 0; y < grid_.Height(); ++y) {
    // One byte a cell plus the newline puts cell (x, y) at y * (width + 1) + x: in 80 columns, (3,
    // 2) is at 165.
    for (int x = 0; x < grid_.Width(); ++x) out += static_cast<char>(CodePageByte(grid_.At(x, y)));
    if (y + 1 < grid_.Height()) out += '\n';
  }
  return out;
}

std::string HeadlessTerminal::Utf8Text() {
  std::lock_guard<std::mutex> lock(mu_);
  std::string out;
  for (int y = 0; y < grid_.Height(); ++y) {
    for (int x = 0; x < grid_.Width(); ++x) out += CellUtf8(grid_.At(x, y));
    if (y + 1 < grid_.Height()) out += '\n';
  }
  return out;
}

int HeadlessTerminal::Beeps() {
  std::lock_guard<std::mutex> lock(mu_);
  return beeps_;
}

int HeadlessTerminal::Suspends() {
  std::lock_guard<std::mutex> lock(mu_);
  return suspends_;
}

int HeadlessTerminal::CursorX() {
  std::lock_guard<std::mutex> lock(mu_);
  return cursor_x_;
}

int HeadlessTerminal::CursorY() {
  std::lock_guard<std::mutex> lock(mu_);
  return cursor_y_;
}

bool HeadlessTerminal::CursorVisible() {
  std::lock_guard<std::mutex> lock(mu_);
  return cursor_visible_;
}

}  // namespace forms
