#include "platform/descriptor.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace platform {

namespace {

std::mutex waiter_mutex;
DescriptorWaiter& Waiter() {
  static DescriptorWaiter waiter;
  return waiter;
}

// While it lives, SIGPIPE and SIGXFSZ are held back in this thread, so
// that a write to a reader that went away or past the file-size limit
// fails with EPIPE or EFBIG instead of ending the program. The signal
// such a write raised is taken away unseen before they are let through
// again; one that was waiting already stays for the program.
class WriteSignalsHeld {
 public:
  WriteSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGPIPE);
    sigaddset(&held, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &held, &old_mask_);
    sigemptyset(&before_);
    sigpending(&before_);
  }
  ~WriteSignalsHeld() {
    if (raised_ != 0 && sigismember(&before_, raised_) != 1) {
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, raised_);
      const timespec none{0, 0};
      while (sigtimedwait(&one, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  WriteSignalsHeld(const WriteSignalsHeld&) = delete;
  WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;

  // The write failed with this error.
  void Failed(int err) { raised_ = err == EPIPE ? SIGPIPE : err == EFBIG ? SIGXFSZ : 0; }

 private:
  sigset_t old_mask_, before_;
  int raised_ = 0;
};

}  // namespace

int WriteAll(int fd, std::string_view bytes, const WriteOptions& options) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  off_t offset = options.offset.value_or(0);
  Clock& clock = GetClock();
  Nanos last_progress = options.stall_limit ? clock.Monotonic() : Nanos{0};
  while (left > 0) {
    ssize_t n;
    int err = 0;
    {
      WriteSignalsHeld held;
      n = options.offset ? pwrite(fd, data, left, offset) : write(fd, data, left);
      if (n < 0) {
        err = errno;
        held.Failed(err);
      }
    }
    if (n > 0) {
      data += n;
      left -= static_cast<std::size_t>(n);
      offset += n;
      if (options.stall_limit) last_progress = clock.Monotonic();
      continue;
    }
    if (n == 0) return EIO;  // nothing taken and no reason given: no end to waiting for it
    if (err == EINTR) continue;
    if (err != EAGAIN && err != EWOULDBLOCK) return err;
    // Nothing taken (a full pipe, a device that is not ready): wait until
    // the other end takes data again.
    std::optional<Nanos> deadline;
    if (options.stall_limit) deadline = last_progress + *options.stall_limit;
    const Readiness ready = options.keep_program_going ? WaitForDescriptor(fd, POLLOUT, deadline)
                                                       : PollDescriptor(fd, POLLOUT, deadline);
    if (ready == Readiness::kTimedOut) return ETIMEDOUT;
    if (ready == Readiness::kStopped) return ECANCELED;
  }
  return 0;
}

Readiness PollDescriptor(int fd, short events, std::optional<Nanos> deadline) {
  Clock& clock = GetClock();
  for (;;) {
    int timeout_ms = deadline ? 50 : -1;
    if (deadline) {
      const Nanos now = clock.Monotonic();
      if (now >= *deadline) return Readiness::kTimedOut;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now).count() + 1;
      timeout_ms = static_cast<int>(std::min<long long>(left, 50));
    } else if (fd < 0) {
      return Readiness::kTimedOut;  // nothing to wait for, and no end to it
    }
    pollfd p{fd, events, 0};
    const int r = poll(&p, fd < 0 ? 0 : 1, timeout_ms);
    if (r > 0) return Readiness::kReady;
    if (r < 0 && errno != EINTR) return Readiness::kReady;  // the write says what is wrong
  }
}

Readiness WaitForDescriptor(int fd, short events, std::optional<Nanos> deadline) {
  DescriptorWaiter waiter;
  {
    std::lock_guard<std::mutex> lock(waiter_mutex);
    waiter = Waiter();
  }
  if (waiter) return waiter(fd, events, deadline);
  return PollDescriptor(fd, events, deadline);
}

void SetDescriptorWaiter(DescriptorWaiter waiter) {
  std::lock_guard<std::mutex> lock(waiter_mutex);
  Waiter() = std::move(waiter);
}

}  // namespace platform
