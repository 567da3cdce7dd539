#pragma once
// A terminal without a screen, for tests: the presented grid can be read
// as text, input is fed by the test, beeps are counted. The program runs
// on its own thread; when it waits for input with nothing queued and its
// deadline not reached on the clock, it is idle and the test may look and
// act. Time moves only when the test moves the clock.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "forms/terminal.h"
#include "forms/terminal_signals.h"

namespace forms {

class HeadlessTerminal : public Terminal {
 public:
  HeadlessTerminal(int width = 80, int height = 25);

  // Terminal.
  int Width() const override;
  int Height() const override;
  void Present(const CellGrid& grid, const Caret& caret) override;
  void SetCursor(int x, int y, bool visible) override;
  // The grid alone, the cursor where it was.
  void Present(const CellGrid& grid);
  bool WaitInput(InputEvent& event, std::optional<platform::Nanos> deadline) override;
  bool InputPending() override;
  // Waits as WaitInput does, idle when nothing is due, and looks at the
  // descriptor every 10 ms of real time.
  Wake WaitDescriptor(int fd, short events, std::optional<platform::Nanos> deadline) override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  void Shutdown() override;

  // Test side (another thread).
  void Push(const InputEvent& event);
  // Requests to end the program (SIGTERM, SIGHUP), as the real terminal's
  // signal handler takes them, one after the other before the program
  // runs again: the first is handed to the program as an Interrupt, a
  // second one does what StopRequests says (a program ended "at once"
  // ends at its next wait, before it takes anything queued).
  void Stop(const std::vector<int>& signals);
  // Blocks until the program is idle and not waiting on a descriptor (a
  // print command at work), or has ended. Returns false when it has ended.
  bool WaitIdleOutsideDescriptorWait();
  void Resize(int width, int height);  // queues a Resize event
  // Blocks until the program waits for input with nothing queued and its
  // deadline not due, or has ended. Returns false when it has ended.
  bool WaitIdle();
  // The deadline the idle program waits for (nullopt: none).
  std::optional<platform::Nanos> IdleDeadline();
  // Wakes the program after the clock moved.
  void Wake();
  // Makes the program's next wait throw ProgramEnd (to stop a test run).
  void Kill();
  // Marks the program as ended (called by the program thread at exit).
  void MarkEnded();
  bool Ended();

  CellGrid Grid();
  // Rows joined by "\n": one code-page byte a cell ('?' for a character
  // the code page lacks), or the characters as UTF-8 (a wide character
  // once, for its two cells).
  std::string Text();
  std::string Utf8Text();
  int Beeps();
  int Suspends();
  int CursorX();
  int CursorY();
  bool CursorVisible();

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<InputEvent> queue_;
  CellGrid grid_;
  int width_, height_;
  int beeps_ = 0, suspends_ = 0;
  int cursor_x_ = 0, cursor_y_ = 0;
  bool cursor_visible_ = false;
  bool idle_ = false, ended_ = false, killed_ = false;
  bool descriptor_wait_ = false;
  int end_status_ = -9;            // the status a kill ends the program with
  bool end_at_next_wait_ = false;  // a repeated request to end while ending
  StopRequests stops_;
  std::optional<platform::Nanos> idle_deadline_;
  std::uint64_t wake_generation_ = 0;
};

}  // namespace forms
