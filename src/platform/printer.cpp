#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "platform/files.h"
#include "platform/spawn.h"

namespace platform {

namespace {

// Writes everything, or returns false with errno set. A reader that went
// away gives EPIPE here instead of ending the program with SIGPIPE.
bool WriteAll(int fd, const std::string& bytes) {
  sigset_t pipe_set, old_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  int err = 0;
  while (left > 0) {
    const ssize_t n = write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (err == EPIPE) {
    // Take the pending SIGPIPE before unblocking it.
    timespec zero{};
    while (sigtimedwait(&pipe_set, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  errno = err;
  return ok;
}

class FileJob : public PrinterJob {
 public:
  FileJob(int fd, std::string port, std::string path)
      : fd_(fd), port_(std::move(port)), path_(std::move(path)) {}
  ~FileJob() override {
    if (fd_ >= 0) close(fd_);
  }
  void Write(const std::string& bytes) override {
    if (fd_ < 0) throw std::runtime_error("The print job on " + port_ + " has already ended.");
    if (!WriteAll(fd_, bytes))
      throw std::runtime_error("Cannot print on " + port_ + " (" + path_ + "): " + std::strerror(errno) +
                               ".");
  }
  void Finish() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR)
      throw std::runtime_error("Cannot print on " + port_ + " (" + path_ + "): " + std::strerror(errno) +
                               ".");
  }

 private:
  int fd_;
  std::string port_, path_;
};

class CommandJob : public PrinterJob {
 public:
  CommandJob(pid_t pid, int fd, int err_fd, std::string port, std::string command)
      : pid_(pid), fd_(fd), err_fd_(err_fd), port_(std::move(port)), command_(std::move(command)) {}
  ~CommandJob() override {
    if (pid_ > 0) {
      close(fd_);
      WaitForChild(pid_);
    }
    if (err_fd_ >= 0) close(err_fd_);
  }
  void Write(const std::string& bytes) override {
    if (pid_ <= 0) throw std::runtime_error("The print job on " + port_ + " has already ended.");
    if (!WriteAll(fd_, bytes)) {
      if (errno == EPIPE)
        throw std::runtime_error("The printer command " + command_ + " for " + port_ +
                                 " stopped before it took all the output.");
      throw std::runtime_error("Cannot print on " + port_ + ": " + std::strerror(errno) + ".");
    }
  }
  void Finish() override {
    if (pid_ <= 0) return;
    close(fd_);
    fd_ = -1;
    const int status = WaitForChild(pid_);
    pid_ = -1;
    if (status == 0) return;
    std::string text = "The printer command " + command_ + " for " + port_ + " failed";
    if (status > 128)
      text += " (ended by signal " + std::to_string(status - 128) + ")";
    else
      text += " with exit status " + std::to_string(status);
    const std::string detail = FirstErrorLine();
    if (!detail.empty()) text += ": " + detail;
    throw std::runtime_error(text + ".");
  }

 private:
  // The first line the command wrote to its error output, if any.
  std::string FirstErrorLine() {
    if (err_fd_ < 0) return "";
    char buffer[512];
    const ssize_t n = pread(err_fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return "";
    std::string line(buffer, static_cast<std::size_t>(n));
    const std::size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.resize(end);
    while (!line.empty() && (line.back() == '.' || line.back() == ' ')) line.pop_back();
    return line;
  }

  pid_t pid_;
  int fd_;
  int err_fd_;
  std::string port_, command_;
};

// "LPT1:", "lpt2", ... as 1 to 3; 0 when the name is not a printer port.
int PortNumber(const std::string& port_name) {
  std::string name = port_name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name.empty() && name.back() == ':') name.pop_back();
  if (name.size() != 4) return 0;
  for (int i = 0; i < 3; ++i) {
    if ((name[i] | 0x20) != "lpt"[i]) return 0;
  }
  return (name[3] >= '1' && name[3] <= '3') ? name[3] - '0' : 0;
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Starts the command with a pipe to its input. Its output goes nowhere (it
// would spoil the screen); its error output is kept for the error message.
std::unique_ptr<PrinterJob> StartCommand(const std::vector<std::string>& argv, const std::string& port) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    throw std::runtime_error("Cannot start the printer command for " + port + ": " + std::strerror(errno) +
                             ".");
  // The command's output goes nowhere: a descriptor of -1 would hand it
  // the program's own terminal, to write over the screen.
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) {
    const int err = errno;
    close(fds[0]);
    close(fds[1]);
    throw std::runtime_error("Cannot start the printer command for " + port +
                             ": /dev/null cannot be opened: " + std::strerror(err) + ".");
  }
  FILE* err_file = std::tmpfile();
  const int err_fd = err_file ? dup(fileno(err_file)) : -1;
  if (err_file) std::fclose(err_file);
  if (err_fd >= 0) fcntl(err_fd, F_SETFD, FD_CLOEXEC);
  std::string error;
  // Without a file to collect its messages in, they go nowhere too (the
  // printer problem is still told by its exit status).
  const pid_t pid = SpawnProgram(argv, fds[0], null_fd, err_fd >= 0 ? err_fd : null_fd, &error);
  close(fds[0]);
  close(null_fd);
  if (pid < 0) {
    close(fds[1]);
    if (err_fd >= 0) close(err_fd);
    // The port's name ends in its colon: the reason, a sentence of its
    // own, follows it.
    throw std::runtime_error("Cannot print on " + port + " " + error);
  }
  return std::make_unique<CommandJob>(pid, fds[1], err_fd, port, argv[0]);
}

class RealPrinter : public PrinterService {
 public:
  std::unique_ptr<PrinterJob> Open(const std::string& port_name) override {
    const int n = PortNumber(port_name);
    if (n == 0) throw std::runtime_error(port_name + " is not a printer port (LPT1: to LPT3:).");
    const std::string port = "LPT" + std::to_string(n) + ":";
    const std::string variable = "TELVOX_LPT" + std::to_string(n);
    const char* value = std::getenv(variable.c_str());
    const std::string target = value ? value : "";
    if (!target.empty() && target[0] == '|') {
      const std::vector<std::string> argv = SplitAtBlanks(target.substr(1));
      if (argv.empty())
        throw std::runtime_error("The printer command in " + variable + " for " + port + " is empty.");
      return StartCommand(argv, port);
    }
    if (!target.empty()) {
      const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
      if (fd < 0)
        throw std::runtime_error("Cannot print on " + port + " (" + target + "): " + std::strerror(errno) +
                                 ".");
      return std::make_unique<FileJob>(fd, port, target);
    }
    if (FindExecutable("lp").empty())
      throw std::runtime_error("No printer is set up for " + port + ". Set " + variable +
                               " to a file, a device or |command.");
    return StartCommand({"lp", "-o", "raw"}, port);
  }
};

std::atomic<PrinterService*> installed{nullptr};

[[noreturn]] void FailFile(const std::string& path, int err) {
  throw std::runtime_error("Cannot print to the file " + path + ": " + std::strerror(err) + ".");
}

[[noreturn]] void NotRegular(const std::string& path) {
  throw std::runtime_error("Cannot print to " + path + ": it is not a regular file.");
}

}  // namespace

void PrinterService::PrintToFile(const std::string& path, const std::string& bytes, bool replace) {
  WritePrintFile(path, bytes, replace);
}

void WritePrintFile(const std::string& path, const std::string& bytes, bool replace) {
  if (path.empty()) throw std::runtime_error("No file name was given to print to.");
  const std::string target = ResolveName(path);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) NotRegular(path);
  if (replace) {
    try {
      ReplaceFile(target, bytes);
    } catch (const FileError& e) {
      throw std::runtime_error(e.what());
    }
    return;
  }
  // Opened without blocking: a pipe that appeared meanwhile fails at once
  // instead of holding the program.
  const int fd =
      open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) FailFile(path, errno);
  struct stat before {};
  if (fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
    close(fd);
    NotRegular(path);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bool ok = WriteAll(fd, bytes);
  int err = ok ? 0 : errno;
  if (ok && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    err = errno;
    ok = false;
  }
  // No half-written document stays behind. A tail that cannot be cut off
  // is left: the failure of the write is reported below all the same.
  if (!ok && ftruncate(fd, before.st_size) != 0) {
  }
  if (close(fd) != 0 && ok && errno != EINTR) {
    err = errno;
    ok = false;
  }
  if (!ok) FailFile(path, err);
}

PrinterService& GetPrinter() {
  static RealPrinter real;
  PrinterService* p = installed.load();
  return p ? *p : real;
}

void SetPrinter(PrinterService* printer) { installed.store(printer); }

}  // namespace platform
