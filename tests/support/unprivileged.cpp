/*
 * Runs a function in a forked child and brings its string back through a pipe, so that changes to
 * the user, the limits or the memory end with the child. Both public entries share RunInChild and
 * differ in whether a root process first drops to an ordinary account.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/descriptor.h"

namespace testsupport {

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
}  // namespace

namespace {

std::string RunInChild(const std::function<std::string()>& fn, bool ordinary_user) {
  int fds[2];
  if (pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t pid = fork();
  if (pid < 0) return std::string("fork: ") + std::strerror(errno);
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    // The order matters: once setuid has given up root, the groups can no longer be changed.
    if (ordinary_user && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0)) {
      result = std::string("cannot drop to nobody: ") + std::strerror(errno);
    } else {
      try {
        result = fn();
      } catch (const std::exception& e) {
        result = std::string("exception: ") + e.what();
      } catch (...) {
        result = "unknown exception";
      }
    }
    platform::WriteAll(fds[1], result);
    close(fds[1]);
    // _exit skips the exit handlers and the flushing of stdio buffers inherited from the parent,
    // which would otherwise run twice.
    _exit(0);
  }
  // While the parent holds a write end open, the read loop below would never see the end of the
  // pipe.
  close(fds[1]);
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    out += " (the child ended with status " + std::to_string(status) + ")";
  return out;
}

}  // namespace

std::string AsOrdinaryUser(const std::function<std::string()>& fn) {
  struct stat st {};
  const bool have_dir = stat(".", &st) == 0;
  if (have_dir) chmod(".", 0777);
  const std::string out = RunInChild(fn, true);
  // RunInChild has waited for the child by now, so the old mode returns only after its work is
  // done.
  if (have_dir) chmod(".", st.st_mode & 07777);
  return out;
}

std::string InChild(const std::function<std::string()>& fn) { return RunInChild(fn, false); }

bool LimitFileSize(rlim_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes;  // the hard limit stays, so that it may be lifted again
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace testsupport
