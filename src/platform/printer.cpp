#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/clock.h"
#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/spawn.h"

namespace platform {

namespace {

// How long a printer may take nothing, or a printer command take to end
// once it has all the output, before the printing counts as failed.
constexpr Nanos kPrinterPatience = std::chrono::seconds(30);

std::string Seconds(Nanos n) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(n).count());
}

// The sentence for a write to a printer that failed with err.
std::string PrinterWriteProblem(const std::string& port, const std::string& what, int err) {
  if (err == ETIMEDOUT)
    return "The printer on " + port + " (" + what + ") took no output for " + Seconds(kPrinterPatience) +
           " seconds: it may be off line, out of paper or not switched on.";
  if (err == ECANCELED) return "The printing on " + port + " was given up: Telvox was asked to end.";
  // A file-size limit is a full disk to the user, as for every file.
  return "Cannot print on " + port + " (" + what + "): " + std::strerror(err == EFBIG ? ENOSPC : err) + ".";
}

WriteOptions PrinterWrite() {
  WriteOptions options;
  options.stall_limit = kPrinterPatience;
  options.keep_program_going = true;
  return options;
}

class FileJob : public PrinterJob {
 public:
  FileJob(int fd, std::string port, std::string path)
      : fd_(fd), port_(std::move(port)), path_(std::move(path)) {
    struct stat st {};
    if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) start_ = st.st_size;
  }
  ~FileJob() override {
    if (fd_ >= 0) close(fd_);
  }
  void Write(const std::string& bytes) override {
    if (fd_ < 0) throw std::runtime_error("The print job on " + port_ + " has already ended.");
    if (const int err = WriteAll(fd_, bytes, PrinterWrite()); err != 0) {
      // A port that is a file keeps no half printout.
      if (start_ >= 0 && ftruncate(fd_, start_) != 0) {
      }
      throw std::runtime_error(PrinterWriteProblem(port_, path_, err));
    }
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
  off_t start_ = -1;  // the length of a file the job adds to
};

// A descriptor that becomes readable when the child ends (-1 where the
// system has none: the end is then looked for every 50 ms).
int ChildEndFd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  return -1;
}

// The child's status once it has ended, or nullopt while it runs.
std::optional<int> EndedChild(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return std::nullopt;
  if (r < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

class CommandJob : public PrinterJob {
 public:
  CommandJob(pid_t pid, int fd, int err_fd, std::string port, std::string command)
      : pid_(pid),
        fd_(fd),
        err_fd_(err_fd),
        end_fd_(ChildEndFd(pid)),
        port_(std::move(port)),
        command_(std::move(command)) {}
  ~CommandJob() override {
    if (fd_ >= 0) close(fd_);
    // Given up before its end: the command is stopped, so that no half
    // printout goes on and nothing is left running.
    if (pid_ > 0) StopCommand();
    if (end_fd_ >= 0) close(end_fd_);
    if (err_fd_ >= 0) close(err_fd_);
  }
  void Write(const std::string& bytes) override {
    if (pid_ <= 0) throw std::runtime_error("The print job on " + port_ + " has already ended.");
    if (const int err = WriteAll(fd_, bytes, PrinterWrite()); err != 0) {
      if (err == EPIPE)
        throw std::runtime_error("The printer command " + command_ + " for " + port_ +
                                 " stopped before it took all the output.");
      throw std::runtime_error(PrinterWriteProblem(port_, "the command " + command_, err));
    }
  }
  void Finish() override {
    if (pid_ <= 0) return;
    close(fd_);
    fd_ = -1;
    // The command ends in its own time; the program's clock, timers and
    // signals go on meanwhile.
    const Nanos until = GetClock().Monotonic() + kPrinterPatience;
    std::optional<int> ended;
    while (!(ended = EndedChild(pid_))) {
      const Nanos now = GetClock().Monotonic();
      if (now >= until)
        throw std::runtime_error("The printer command " + command_ + " for " + port_ +
                                 " did not end within " + Seconds(kPrinterPatience) +
                                 " seconds after it had all the output.");
      const Nanos next = end_fd_ >= 0 ? until : std::min(until, now + std::chrono::milliseconds(50));
      if (WaitForDescriptor(end_fd_, POLLIN, next) == Readiness::kStopped)
        throw std::runtime_error("The printing on " + port_ + " was given up: Telvox was asked to end.");
    }
    pid_ = -1;
    const int status = *ended;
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
  // Asks the command to end, and makes it after two seconds.
  void StopCommand() {
    kill(pid_, SIGTERM);
    for (int tick = 0; tick < 40; ++tick) {
      if (EndedChild(pid_)) return;
      pollfd p{end_fd_, POLLIN, 0};
      poll(&p, end_fd_ >= 0 ? 1 : 0, 50);
    }
    if (EndedChild(pid_)) return;
    kill(pid_, SIGKILL);
    WaitForChild(pid_);
  }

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
  int end_fd_;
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
  // Written without blocking: a command that does not read cannot hold
  // the program (the write waits with the program going on).
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  if (null_fd >= 0) close(null_fd);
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
      // A pipe is no printer: opening one waits for a reader, and what
      // it takes is nobody's printout.
      auto refuse_pipe = [&] {
        return std::runtime_error("Cannot print on " + port + " (" + target +
                                  "): it is a pipe (FIFO), not a " + "printer. Set " + variable +
                                  " to a file, a device or |command.");
      };
      struct stat st {};
      if (stat(target.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) throw refuse_pipe();
      // Opened without blocking: a device that is not ready (a printer
      // off line) cannot hold the program; writes wait for it with the
      // program going on, and for a limited time.
      const int fd =
          open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
      if (fd < 0)
        throw std::runtime_error("Cannot print on " + port + " (" + target + "): " + std::strerror(errno) +
                                 ".");
      if (fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        close(fd);
        throw refuse_pipe();
      }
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
  // A file-size limit is a full disk to the user, as for every file.
  throw std::runtime_error("Cannot print to the file " + path + ": " +
                           std::strerror(err == EFBIG ? ENOSPC : err) + ".");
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
  int err = WriteAll(fd, bytes);
  bool ok = err == 0;
  if (ok) {
    err = SyncFile(fd, target);
    ok = err == 0 || err == EINVAL || err == EROFS;
    if (ok) err = 0;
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
