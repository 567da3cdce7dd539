#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Why a program that FindExecutable did not find cannot be run: a path
// may name a directory or a file that is not executable; a name is not
// on PATH.
std::string NotRunnable(const std::string& name) {
  const std::string program = "The program " + name;
  struct stat st {};
  if (name.find('/') == std::string::npos || stat(name.c_str(), &st) != 0) {
    if (name.find('/') == std::string::npos || errno == ENOENT || errno == ENOTDIR)
      return program + " was not found.";
    return program + " cannot be run: " + std::strerror(errno) + ".";
  }
  if (S_ISDIR(st.st_mode)) return program + " cannot be run: it is a directory.";
  if (!S_ISREG(st.st_mode)) return program + " cannot be run: it is not a regular file.";
  return program + " cannot be run: it is not executable.";
}

}  // namespace

pid_t SpawnProgram(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd,
                   std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "No program was given to start.";
    return -1;
  }
  // Everything the child needs is prepared before fork: after it, only
  // calls that are safe in a copy of a threaded program are made.
  const std::string program = FindExecutable(argv[0]);
  if (program.empty()) {
    if (error) *error = NotRunnable(argv[0]);
    return -1;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC) != 0) {
    if (error) *error = "Cannot start " + argv[0] + ": " + std::strerror(errno) + ".";
    return -1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    const int err = errno;
    close(status_pipe[0]);
    close(status_pipe[1]);
    if (error) *error = "Cannot start " + argv[0] + ": " + std::strerror(err) + ".";
    return -1;
  }
  if (pid == 0) {
    const int fds[3] = {in_fd, out_fd, err_fd};
    for (int target = 0; target < 3; ++target) {
      if (fds[target] >= 0 && fds[target] != target) dup2(fds[target], target);
      if (fds[target] == target) fcntl(target, F_SETFD, 0);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD, SIGTERM, SIGHUP, SIGWINCH,
                    SIGALRM, SIGUSR1, SIGUSR2}) {
      sigaction(sig, &dfl, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(program.c_str(), args.data());
    const int err = errno;
    // The child of a fork may make async-signal-safe calls only: one plain
    // write of the error number (a pipe takes it whole), not WriteAll.
    ssize_t ignored = write(status_pipe[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(status_pipe[1]);
  int child_errno = 0;
  ssize_t n;
  do {
    n = read(status_pipe[0], &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  close(status_pipe[0]);
  if (n == static_cast<ssize_t>(sizeof child_errno)) {
    WaitForChild(pid);
    if (error) {
      if (child_errno == ENOENT)
        *error = "The program " + argv[0] + " was not found.";
      else
        *error = "Cannot start " + argv[0] + ": " + std::strerror(child_errno) + ".";
    }
    return -1;
  }
  return pid;
}

std::string FindExecutable(const std::string& name) {
  if (name.empty()) return "";
  auto executable = [](const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return executable(name) ? name : "";
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path.find(':', start);
    const std::size_t length = colon == std::string::npos ? path.size() - start : colon - start;
    // An empty entry of PATH is the current directory.
    std::string candidate = length == 0 ? std::string(".") : path.substr(start, length);
    candidate += '/';
    candidate += name;
    if (executable(candidate)) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "";
}

int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace platform
