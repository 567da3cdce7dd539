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

enum class LockProblem {
  kNone,
  kHeld,        // another process holds the lock
  kImpossible,  // no lock can be had here at all
};

// Takes the lock of a directory ("." for the current one) for as long as
// the returned object lives. The lock file is opened for writing where it
// may be written (and then names the holder), else for reading: flock
// needs no write permission, so a lock file another user left locks all
// the same. Without the lock the result is empty, *problem says why and
// *why holds a sentence: the holder ("Telvox (process 1234) is already
// running in /home/ann/phone."), or why no lock can be had at all (a
// directory where the lock file cannot be made, a lock file that cannot
// be opened): then nothing would keep a second Telvox away, and the
// caller must not write the directory's books.
std::unique_ptr<DirectoryLock> LockDirectory(const std::string& dir, const std::string& who, std::string* why,
                                             LockProblem* problem = nullptr);

// Whether another process holds the lock of a directory; *why names it.
bool DirectoryLocked(const std::string& dir, std::string* why);

}  // namespace platform
