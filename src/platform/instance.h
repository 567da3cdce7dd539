#pragma once
// One Telvox per data directory: a running Telvox holds a lock on the
// directory it keeps its books in, so that a second Telvox, or a tool
// that rewrites the books, can tell and keep away.
#include <memory>
#include <string>

namespace platform {

// The lock file inside a data directory.
inline const std::string kDirectoryLockName = ".telvox.lock";

class DirectoryLock {
 public:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_;
};

// Takes the lock of a directory ("." for the current one) for as long as
// the returned object lives. Without it (another process holds it) the
// result is empty and *why holds a sentence naming the holder, for example
// "Telvox (process 1234) is already running in /home/ann/phone.". A
// directory where no lock file can be made (read-only) is not locked; the
// lock is then given without a file, and the books themselves refuse what
// cannot be written.
std::unique_ptr<DirectoryLock> LockDirectory(const std::string& dir, const std::string& who, std::string* why);

// Whether another process holds the lock of a directory; *why names it.
bool DirectoryLocked(const std::string& dir, std::string* why);

}  // namespace platform
