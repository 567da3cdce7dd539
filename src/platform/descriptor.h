#pragma once
// Writing a whole buffer to a descriptor, the one way every writer of the
// program writes (files, printers, the backup, outside programs, the lock
// files, the serial port, the terminal), and waiting on a descriptor while
// the program goes on with its clock, its timers and its signals.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace platform {

struct WriteOptions {
  // Writes at this offset of the file (its position does not move);
  // without one, at the descriptor's position (the end for O_APPEND).
  std::optional<off_t> offset;
  // A descriptor opened without blocking may take nothing for a while (a
  // printer off line, a program that does not read): after this long
  // without progress, on the program's clock, the write gives up with
  // ETIMEDOUT. Without a limit it waits for as long as it takes.
  std::optional<Nanos> stall_limit;
  // Waits through WaitForDescriptor, so that the program's clock, timers
  // and signals go on while the other end is slow; a request to end the
  // program stops the write with ECANCELED.
  bool keep_program_going = false;
};

// Options for a write at an offset of a file.
inline WriteOptions AtOffset(off_t offset) {
  WriteOptions options;
  options.offset = offset;
  return options;
}

// Writes every byte; returns 0, or the error that stopped it (errno
// values). A reader that went away gives EPIPE and a file-size limit
// EFBIG here, whatever the program does with SIGPIPE and SIGXFSZ: the
// signal such a write raises is held back and taken away unseen, so that
// neither ends the program. Interrupted writes go on.
int WriteAll(int fd, std::string_view bytes, const WriteOptions& options = {});

enum class Readiness {
  kReady,     // the descriptor is ready (or has an error to report)
  kTimedOut,  // the deadline passed first
  kStopped,   // the program was asked to end meanwhile
};

// Waits until the descriptor is ready for the poll events, or the
// deadline on the program's monotonic clock passes (nullopt: no deadline).
// A negative descriptor only waits for the deadline. Where the program
// has put a waiter in place (the forms run time does), the waiter waits,
// running timers and noticing requests to end the program meanwhile.
Readiness WaitForDescriptor(int fd, short events, std::optional<Nanos> deadline);

using DescriptorWaiter = std::function<Readiness(int fd, short events, std::optional<Nanos> deadline)>;
// Puts the waiter in place; an empty function takes it away.
void SetDescriptorWaiter(DescriptorWaiter waiter);
// The plain wait: poll() on the descriptor, the deadline on the program's
// clock (looked at again at least every 50 ms, so that a clock moved by a
// test is noticed). Never kStopped.
Readiness PollDescriptor(int fd, short events, std::optional<Nanos> deadline);

}  // namespace platform
