#include "platform/instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/descriptor.h"

namespace platform {

namespace {

std::string LockPath(const std::string& dir) { return (dir.empty() ? std::string(".") : dir) + "/" + kDirectoryLockName; }

std::string Absolute(const std::string& dir) {
  char* real = realpath(dir.empty() ? "." : dir.c_str(), nullptr);
  if (!real) return dir;
  std::string path = real;
  std::free(real);
  return path;
}

// What the holder wrote into the lock file: "NAME PID".
std::string Holder(int fd, const std::string& dir) {
  char buffer[128];
  const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
  std::string text = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  const std::size_t blank = text.rfind(' ');
  std::string who = "Telvox", pid;
  if (blank != std::string::npos) {
    who = text.substr(0, blank);
    pid = text.substr(blank + 1);
  }
  for (char& c : who)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  for (char c : pid)
    if (c < '0' || c > '9') pid.clear();
  // A lock file that could not be written names an earlier holder: a
  // process that has ended is not named.
  if (!pid.empty() && pid.size() < 10 && kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
    pid.clear();
  return who + (pid.empty() ? "" : " (process " + pid + ")") + " is already running in " + Absolute(dir) + ".";
}

}  // namespace

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

std::unique_ptr<DirectoryLock> LockDirectory(const std::string& dir, const std::string& who, std::string* why,
                                             LockProblem* problem) {
  auto fail = [&](LockProblem kind, const std::string& text) -> std::unique_ptr<DirectoryLock> {
    if (why) *why = text;
    if (problem) *problem = kind;
    return nullptr;
  };
  if (problem) *problem = LockProblem::kNone;
  const std::string path = LockPath(dir);
  // Opened without blocking (a FIFO in its place cannot hold the start),
  // for writing where the lock file may be written, else for reading: a
  // lock file left by another user (root) locks as well, as flock needs
  // no write permission.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  bool writable = true;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  int open_error = fd < 0 ? errno : 0;
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    writable = false;
    fd = open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno != ENOENT) open_error = errno;
  }
  if (fd < 0) {
    struct stat there {};
    const bool exists = lstat(path.c_str(), &there) == 0;
    return fail(LockProblem::kImpossible,
                "no lock can be taken in " + Absolute(dir) + ": " + kDirectoryLockName + " cannot be " +
                    (exists ? "opened" : "created") + " (" + std::strerror(open_error) + ").");
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail(LockProblem::kImpossible, "no lock can be taken in " + Absolute(dir) + ": " +
                                              kDirectoryLockName + " is not a regular file.");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      const std::string holder = Holder(fd, dir);
      close(fd);
      return fail(LockProblem::kHeld, holder);
    }
    close(fd);
    return fail(LockProblem::kImpossible, "no lock can be taken in " + Absolute(dir) + " (" +
                                              kDirectoryLockName + ": " + std::strerror(err) + ").");
  }
  if (writable) {
    const std::string text = who + " " + std::to_string(getpid()) + "\n";
    // The lock itself is what counts; the text only names the holder (a
    // file-size limit or a full disk leaves it unwritten, harmlessly).
    if (ftruncate(fd, 0) == 0) WriteAll(fd, text, AtOffset(0));
  }
  return std::make_unique<DirectoryLock>(fd);
}

bool DirectoryLocked(const std::string& dir, std::string* why) {
  const int fd = open(LockPath(dir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (locked && why) *why = Holder(fd, dir);
  close(fd);
  return locked;
}

}  // namespace platform
