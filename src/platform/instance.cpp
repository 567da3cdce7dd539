#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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
  return who + (pid.empty() ? "" : " (process " + pid + ")") + " is already running in " + Absolute(dir) + ".";
}

}  // namespace

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

std::unique_ptr<DirectoryLock> LockDirectory(const std::string& dir, const std::string& who, std::string* why) {
  const std::string path = LockPath(dir);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    // No lock file can be made here: nothing to share the directory with.
    return std::make_unique<DirectoryLock>(-1);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (why) *why = Holder(fd, dir);
    close(fd);
    return nullptr;
  }
  const std::string text = who + " " + std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    const ssize_t n = pwrite(fd, text.data(), text.size(), 0);
    (void)n;  // the lock itself is what counts; the text only names the holder
  }
  return std::make_unique<DirectoryLock>(fd);
}

bool DirectoryLocked(const std::string& dir, std::string* why) {
  const int fd = open(LockPath(dir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (locked && why) *why = Holder(fd, dir);
  close(fd);
  return locked;
}

}  // namespace platform
