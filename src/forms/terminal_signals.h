#pragma once
// Signals and exit handling of the real terminal.
//
// - SIGTERM and SIGHUP ask the program to end: they are handed to the event
//   loop (PendingStop), which ends the program in its own way, keeping what
//   would be lost first (StopRequests below says what a second one does).
// - Every other signal that would end the program (SIGINT, SIGQUIT, SIGUSR1,
//   SIGUSR2, SIGALRM, SIGXFSZ, SIGXCPU, SIGPIPE, ... where they are not
//   ignored) and the crashes (SIGSEGV, SIGABRT, ...) give the terminal back
//   first and then take their course.
// - SIGTSTP is handed to the event loop (TakeSuspendRequest), which gives
//   the terminal back before the process stops.
// - SIGWINCH is noted for the event loop (TakeWindowChange).
// - exit() and an exception nobody catches run the exit hook, which gives
//   the terminal back through curses.
// Giving the terminal back in a signal handler, where curses cannot be
// called, is done with what Install was given: the bytes that end the
// program's screen modes, the line discipline and the descriptor flags of
// the terminal as they were.
#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>

namespace forms {

// Requests to end the program (SIGTERM, SIGHUP), one after the other, as
// the signal handler sees them; plain values only, so that the handler can
// keep them. The first is handed to the event loop, which keeps what would
// be lost (the call being timed, unsaved text) and ends the program. A
// request of the same kind within kStopGraceSeconds of the first is the same
// request again (closing a terminal window sends SIGHUP twice): it changes
// nothing, so the rescue is never cut short. Any other request means the
// program does not hear or takes too long: before the loop has taken the
// first, it ends the program at once; while the program ends, it ends the
// program at its next wait for input, and the one after that at once.
struct StopRequests {
  static constexpr long kStopGraceSeconds = 10;
  enum class Action { kHandOver, kSame, kEndAtNextWait, kEndNow };

  // A request of signal sig at the time now (whole seconds of a monotonic
  // clock).
  Action Request(int sig, long now);
  // The event loop has taken the request: the program is ending.
  void Taken();
  void Clear();

  volatile sig_atomic_t pending = 0;   // handed over, not yet taken: its signal
  volatile sig_atomic_t taken = 0;     // the program is ending
  volatile sig_atomic_t repeated = 0;  // a request while ending: its signal
  volatile sig_atomic_t first = 0;     // the signal of the first request
  volatile long first_at = 0;          // and when it came
};

struct TerminalRestore {
  int in_fd = -1;
  int out_fd = -1;
  std::string reset;             // escape sequences that end the program's modes
  std::optional<termios> modes;  // the line discipline before the program
  int in_flags = -1;             // the descriptor flags of in_fd before the program
};

// Only one may exist at a time.
class TerminalSignals {
 public:
  // Notes how each signal is handled now; call before curses starts, as
  // curses puts handlers of its own in place.
  TerminalSignals();
  ~TerminalSignals();  // Uninstall
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Takes the signals over.
  void Install(const TerminalRestore& restore);
  // Puts every handler back as it was before the constructor.
  void Uninstall();

  // Whether the program's screen is on the terminal, so that a signal
  // handler has something to give back.
  void SetScreenActive(bool active);

  // Readable when a signal came or Wake was called.
  int WakeFd() const { return pipe_r_; }
  // Wakes the event loop; safe from any thread and from signal handlers.
  static void Wake();
  // Empties the wake-up pipe.
  void Drain();

  // A stop request (SIGTERM, SIGHUP) not yet handed out: its signal, or 0.
  int PendingStop() const;
  // The event loop has taken the stop request: the program is ending.
  void StopTaken();
  // A stop request that came after the first was taken: its signal, or 0.
  int RepeatedStop() const;
  bool TakeWindowChange();
  bool TakeSuspendRequest();

  // The hook that exit() and std::terminate run (once registered, for the
  // rest of the process; nullptr for none).
  static void SetExitHook(void (*hook)());

 private:
  int pipe_r_ = -1, pipe_w_ = -1;
  bool installed_ = false;
};

}  // namespace forms
