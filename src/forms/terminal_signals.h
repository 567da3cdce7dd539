#pragma once
// Signals and exit handling of the real terminal.
//
// - SIGTERM and SIGHUP ask the program to end: they are handed to the event
//   loop (TakeStop), which ends the program in its own way. Asked again
//   before the loop took the first request, the program is busy and ends at
//   once; asked again while it is ending, its next wait for input ends it
//   (RepeatedStop), and a third request ends it at once.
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
#include <termios.h>

#include <optional>
#include <string>

namespace forms {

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
