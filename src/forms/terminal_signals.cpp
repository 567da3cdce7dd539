// Signals and exit handling of the real terminal. See terminal_signals.h.
// The handlers use plain values and async-signal-safe calls only.
#include "forms/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>

namespace forms {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGHUP};
// Faults: handled whatever was there before (that handler runs after ours).
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Signals whose default is to end the program: handled where they would
// end it (not where they are ignored or someone else handles them).
constexpr int kEndingSignals[] = {
    SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU,   SIGXFSZ, SIGPIPE, SIGIO,   SIGPWR,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

constexpr int kMaxSignal = 65;

// Everything the handlers read.
volatile sig_atomic_t g_pipe_write = -1;
volatile sig_atomic_t g_in_fd = -1;
volatile sig_atomic_t g_out_fd = -1;
volatile sig_atomic_t g_in_flags = -1;
volatile sig_atomic_t g_screen_active = 0;
volatile sig_atomic_t g_have_modes = 0;
StopRequests g_stops;
volatile sig_atomic_t g_winch = 0;
volatile sig_atomic_t g_suspend = 0;
termios g_modes;
char g_reset[512];
volatile sig_atomic_t g_reset_length = 0;

// The handlers as they were, by signal number; which ones we replaced.
struct sigaction g_before[kMaxSignal];
bool g_noted[kMaxSignal];
bool g_replaced[kMaxSignal];

TerminalSignals* g_instance = nullptr;
void (*g_exit_hook)() = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

// Gives the terminal back without curses.
void EmergencyRestore() {
  if (!g_screen_active) return;
  g_screen_active = 0;
  const int out = g_out_fd;
  if (out >= 0 && g_reset_length > 0) {
    // In a signal handler: one plain write (WriteAll is not
    // async-signal-safe); a terminal takes these few bytes whole.
    ssize_t r = write(out, g_reset, static_cast<std::size_t>(g_reset_length));
    (void)r;
  }
  const int in = g_in_fd;
  if (in >= 0) {
    if (g_have_modes) tcsetattr(in, TCSANOW, &g_modes);
    if (g_in_flags >= 0) fcntl(in, F_SETFL, static_cast<int>(g_in_flags));
  }
}

void OnWindowChange(int) {
  const int saved = errno;
  g_winch = 1;
  TerminalSignals::Wake();
  errno = saved;
}

long MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return static_cast<long>(now.tv_sec);
}

void OnStopSignal(int sig) {
  const int saved = errno;
  switch (g_stops.Request(sig, MonotonicSeconds())) {
    case StopRequests::Action::kEndNow:
      EmergencyRestore();
      _exit(128 + sig);
    case StopRequests::Action::kHandOver:
    case StopRequests::Action::kSame:
    case StopRequests::Action::kEndAtNextWait:
      break;
  }
  TerminalSignals::Wake();
  errno = saved;
}

void OnSuspendSignal(int) {
  const int saved = errno;
  g_suspend = 1;
  TerminalSignals::Wake();
  errno = saved;
}

// A crash or another ending signal: the terminal back, then the signal
// takes its course with the handler that was there before ours.
void OnEndingSignal(int sig) {
  EmergencyRestore();
  if (sig > 0 && sig < kMaxSignal) sigaction(sig, &g_before[sig], nullptr);
  raise(sig);  // delivered once this handler returns
}

void Note(int sig) {
  if (sig <= 0 || sig >= kMaxSignal || g_noted[sig]) return;
  if (sigaction(sig, nullptr, &g_before[sig]) == 0) g_noted[sig] = true;
}

bool WasDefault(int sig) {
  return sig > 0 && sig < kMaxSignal && g_noted[sig] && !(g_before[sig].sa_flags & SA_SIGINFO) &&
         g_before[sig].sa_handler == SIG_DFL;
}

void Take(int sig, void (*handler)(int), int flags, const int* also_blocked = nullptr,
          int blocked_count = 0) {
  if (sig <= 0 || sig >= kMaxSignal || !g_noted[sig]) return;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  for (int i = 0; i < blocked_count; ++i) sigaddset(&sa.sa_mask, also_blocked[i]);
  sa.sa_flags = flags;
  sa.sa_handler = handler;
  if (sigaction(sig, &sa, nullptr) == 0) g_replaced[sig] = true;
}

void ClearRequests() {
  g_stops.Clear();
  g_winch = 0;
  g_suspend = 0;
}

void ExitHook() {
  if (g_exit_hook) g_exit_hook();
}

void TerminateHook() {
  if (g_exit_hook) g_exit_hook();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

StopRequests::Action StopRequests::Request(int sig, long now) {
  if (pending == 0 && taken == 0) {
    pending = sig;
    first = sig;
    first_at = now;
    return Action::kHandOver;
  }
  if (sig == first && now - first_at < kStopGraceSeconds) return Action::kSame;
  // Another kind of request, or one long after the first: the program
  // does not hear, or its rescue has had its time.
  if (taken == 0) return Action::kEndNow;
  if (repeated != 0) return Action::kEndNow;
  repeated = sig;
  return Action::kEndAtNextWait;
}

void StopRequests::Taken() {
  taken = 1;
  pending = 0;
}

void StopRequests::Clear() {
  pending = 0;
  taken = 0;
  repeated = 0;
  first = 0;
  first_at = 0;
}

TerminalSignals::TerminalSignals() {
  if (g_instance) throw std::logic_error("The terminal's signals are already taken.");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("The terminal could not be opened: " + std::string(std::strerror(errno)) + ".");
  }
  pipe_r_ = fds[0];
  pipe_w_ = fds[1];
  g_instance = this;
  for (int sig = 1; sig < kMaxSignal; ++sig) g_noted[sig] = g_replaced[sig] = false;
  for (int sig : kStopSignals) Note(sig);
  for (int sig : kCrashSignals) Note(sig);
  for (int sig : kEndingSignals) Note(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < kMaxSignal; ++sig) Note(sig);
  Note(SIGWINCH);
  Note(SIGTSTP);
}

TerminalSignals::~TerminalSignals() {
  Uninstall();
  close(pipe_r_);
  close(pipe_w_);
  g_instance = nullptr;
}

void TerminalSignals::Install(const TerminalRestore& restore) {
  const std::size_t length = std::min(restore.reset.size(), sizeof g_reset);
  std::memcpy(g_reset, restore.reset.data(), length);
  g_reset_length = static_cast<sig_atomic_t>(length);
  if (restore.modes) g_modes = *restore.modes;
  g_have_modes = restore.modes ? 1 : 0;
  g_in_flags = restore.in_flags;
  g_in_fd = restore.in_fd;
  g_out_fd = restore.out_fd;
  ClearRequests();
  g_pipe_write = pipe_w_;

  Take(SIGWINCH, OnWindowChange, SA_RESTART);
  // One stop request at a time: the handler of one waits for the other's.
  for (int sig : kStopSignals) Take(sig, OnStopSignal, SA_RESTART, kStopSignals, std::size(kStopSignals));
  for (int sig : kCrashSignals) Take(sig, OnEndingSignal, 0);
  for (int sig : kEndingSignals) {
    if (WasDefault(sig)) Take(sig, OnEndingSignal, 0);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < kMaxSignal; ++sig) {
    if (WasDefault(sig)) Take(sig, OnEndingSignal, 0);
  }
  if (WasDefault(SIGTSTP)) Take(SIGTSTP, OnSuspendSignal, SA_RESTART);
  installed_ = true;
}

void TerminalSignals::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  g_screen_active = 0;
  for (int sig = 1; sig < kMaxSignal; ++sig) {
    if (g_replaced[sig]) sigaction(sig, &g_before[sig], nullptr);
    g_replaced[sig] = false;
  }
  g_pipe_write = -1;
  g_in_fd = -1;
  g_out_fd = -1;
  ClearRequests();
}

void TerminalSignals::SetScreenActive(bool active) { g_screen_active = active ? 1 : 0; }

void TerminalSignals::Wake() {
  const int fd = g_pipe_write;
  if (fd >= 0) {
    const char c = 'w';
    ssize_t r = write(fd, &c, 1);
    (void)r;
  }
}

void TerminalSignals::Drain() {
  // A read that comes back short has emptied the pipe.
  char buf[64];
  while (read(pipe_r_, buf, sizeof buf) == static_cast<ssize_t>(sizeof buf)) {
  }
}

int TerminalSignals::PendingStop() const { return g_stops.pending; }

void TerminalSignals::StopTaken() { g_stops.Taken(); }

int TerminalSignals::RepeatedStop() const { return g_stops.repeated; }

bool TerminalSignals::TakeWindowChange() {
  if (!g_winch) return false;
  g_winch = 0;
  return true;
}

bool TerminalSignals::TakeSuspendRequest() {
  if (!g_suspend) return false;
  g_suspend = 0;
  return true;
}

void TerminalSignals::SetExitHook(void (*hook)()) {
  static bool registered = false;
  g_exit_hook = hook;
  if (registered) return;
  registered = true;
  std::atexit(ExitHook);
  g_previous_terminate = std::set_terminate(TerminateHook);
}

}  // namespace forms
