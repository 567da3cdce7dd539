#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>

#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/lineport.h"
#include "platform/sipengine.h"

namespace platform {

namespace {

// How long a write may make no progress before the port counts as dead.
constexpr int kWriteStallMillis = 5000;

std::atomic<SerialPorts*> installed_ports{nullptr};

// The lock files this process holds, so that a lock file naming this
// process that no open port holds (left by an earlier process of the same
// id) counts as stale.
std::mutex held_mutex;
std::set<std::string>& HeldLocks() {
  static std::set<std::string> held;
  return held;
}

std::string InUseBy(const std::string& device_path, const std::string& holder) {
  return "The serial device " + device_path + " is in use by " + holder + ".";
}

// One line of a small file of the system's (/proc), without its line
// end; empty when it cannot be read.
std::string FirstLine(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (!file) return "";
  char buffer[256];
  std::string line;
  if (std::fgets(buffer, sizeof buffer, file)) line = buffer;
  std::fclose(file);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// "process 1234 (minicom)", the name left out when it cannot be read.
std::string ProcessText(pid_t pid) {
  std::string text = "process " + std::to_string(pid);
  std::string name = FirstLine("/proc/" + std::to_string(pid) + "/comm");
  if (!name.empty()) {
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    text += " (" + name + ")";
  }
  return text;
}

bool ProcessAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// The process holding an flock on the file (from /proc/locks), or 0.
pid_t FlockHolder(const struct stat& st) {
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return 0;
  pid_t holder = 0;
  char line[512];
  while (holder == 0 && std::fgets(line, sizeof line, locks)) {
    if (std::strstr(line, "->")) continue;  // a waiter, not a holder
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
    char type[32], mode[32], access[32], where[64];
    long pid = 0;
    if (std::sscanf(line, "%*s %31s %31s %31s %ld %63s", type, mode, access, &pid, where) != 5 ||
        std::strcmp(type, "FLOCK") != 0)
      continue;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where, "%x:%x:%llu", &major_number, &minor_number, &inode) != 3) continue;
    if (major_number == major(st.st_dev) && minor_number == minor(st.st_dev) && inode == st.st_ino && pid > 0)
      holder = static_cast<pid_t>(pid);
  }
  std::fclose(locks);
  return holder;
}

std::string HolderText(pid_t pid) { return pid > 0 ? ProcessText(pid) : "another program"; }

std::string DefaultLockDirectory() {
  if (const char* dir = std::getenv("TELVOX_LOCK_DIR"); dir && *dir) return dir;
  struct stat st {};
  if (stat("/run/lock", &st) == 0 && S_ISDIR(st.st_mode)) return "/run/lock";
  return "/var/lock";
}

// The process id in a lock file: ten characters and a newline, or the
// four-byte binary number of older programs; 0 when it holds neither.
// Four bytes that read as a number in text ("996\n") are text.
pid_t LockFilePid(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return 0;
  char buffer[64];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  const auto text_like = [&] {
    for (ssize_t i = 0; i < n; ++i)
      if (!(buffer[i] == ' ' || buffer[i] == '\n' || (buffer[i] >= '0' && buffer[i] <= '9'))) return false;
    return true;
  };
  if (n == 4 && !text_like()) {
    std::int32_t binary = 0;
    std::memcpy(&binary, buffer, 4);
    return binary > 0 ? static_cast<pid_t>(binary) : 0;
  }
  if (n <= 0) return 0;
  const std::string text(buffer, static_cast<std::size_t>(n));
  std::size_t at = text.find_first_not_of(' ');
  long pid = 0;
  int digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 10; ++at, ++digits)
    pid = pid * 10 + (text[at] - '0');
  return digits > 0 && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// Takes the UUCP lock file of the device: returns its path, or "" when
// the lock directory cannot be written (the port is then locked by flock
// alone). Throws std::runtime_error naming the holder when a live process
// holds it; a lock of a process that has ended is removed.
std::string TakeLockFile(const std::string& lock_directory, const std::string& device_path) {
  if (access(lock_directory.c_str(), W_OK | X_OK) != 0) return "";
  const std::string lock = SerialLockFileName(lock_directory, device_path);
  char content[16];
  std::snprintf(content, sizeof content, "%10ld\n", static_cast<long>(getpid()));
  const std::size_t length = std::strlen(content);
  // The lock is written whole under a name of its own and then linked to
  // the lock's name, so that nobody reads a lock file half written.
  const std::string temp = lock_directory + "/LTMP." + std::to_string(getpid());
  unlink(temp.c_str());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return "";
  const bool written = WriteAll(fd, std::string_view(content, length)) == 0;
  fchmod(fd, 0644);  // readable by every serial program, whatever the umask
  close(fd);
  if (!written) {
    unlink(temp.c_str());
    return "";
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (link(temp.c_str(), lock.c_str()) == 0) {
      unlink(temp.c_str());
      std::lock_guard<std::mutex> guard(held_mutex);
      HeldLocks().insert(lock);
      return lock;
    }
    if (errno != EEXIST) {
      unlink(temp.c_str());
      return "";
    }
    const pid_t holder = LockFilePid(lock);
    bool ours_unheld = false;
    if (holder == getpid()) {
      std::lock_guard<std::mutex> guard(held_mutex);
      ours_unheld = HeldLocks().count(lock) == 0;
    }
    if (ProcessAlive(holder) && !ours_unheld) {
      unlink(temp.c_str());
      throw std::runtime_error(InUseBy(device_path, ProcessText(holder)));
    }
    // Stale: its process has ended, or it names none.
    unlink(lock.c_str());
  }
  unlink(temp.c_str());
  throw std::runtime_error(InUseBy(device_path, "another program"));
}

void ReleaseLockFile(const std::string& lock) {
  if (lock.empty()) return;
  {
    std::lock_guard<std::mutex> guard(held_mutex);
    HeldLocks().erase(lock);
  }
  // Only a lock that is still ours is removed.
  if (LockFilePid(lock) == getpid()) unlink(lock.c_str());
}

class DeviceSerialPort : public SerialPort {
 public:
  DeviceSerialPort(int fd, std::string path, std::string lock)
      : fd_(fd), path_(std::move(path)), lock_(std::move(lock)) {}
  ~DeviceSerialPort() override { Close(); }

  void Write(const std::string& bytes) override {
    if (fd_ < 0) throw std::runtime_error("The serial device " + path_ + " is not open.");
    WriteOptions options;
    options.stall_limit = std::chrono::milliseconds(kWriteStallMillis);
    const int err = WriteAll(fd_, bytes, options);
    if (err == ETIMEDOUT)
      throw std::runtime_error("Cannot write to the serial device " + path_ +
                               ": the device does not accept data.");
    if (err != 0)
      throw std::runtime_error("Cannot write to the serial device " + path_ + ": " + std::strerror(err) +
                               ".");
  }

  std::string ReadAvailable() override {
    std::string bytes;
    if (fd_ < 0) return bytes;
    char buffer[2048];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // nothing more waiting, end of input or an error: what came is all
    }
    return bytes;
  }

  void Close() override {
    if (fd_ < 0) return;
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
    ReleaseLockFile(lock_);
    lock_.clear();
  }

 private:
  int fd_;
  std::string path_;
  std::string lock_;  // the UUCP lock file, "" when none was made
};

DeviceSerialPorts& TheDevicePorts() {
  static DeviceSerialPorts ports;
  return ports;
}

}  // namespace

std::string SerialDevicePath(const std::string& port_name) {
  // The port's variable may name a SIP line instead, or nothing usable.
  const PortLine line = PortLineOf(port_name);
  return line.kind == PortLine::Kind::kSerial ? line.device : std::string();
}

SerialPorts& GetSerialPorts() {
  SerialPorts* ports = installed_ports.load();
  return ports ? *ports : TheDevicePorts();
}

void SetSerialPorts(SerialPorts* ports) { installed_ports.store(ports); }

std::unique_ptr<SerialPort> OpenSerialPort(const std::string& port_name) {
  const PortLine line = PortLineOf(port_name);
  if (line.kind == PortLine::Kind::kSipEngine)
    throw std::runtime_error(platform::RTrim(port_name) + " is a SIP line (baresip at " +
                             EngineAddressText(line.host, line.port) + "), not a serial port.");
  if (line.kind != PortLine::Kind::kSerial) {
    // A name that is no port keeps the old sentence; a port whose variable
    // names nothing usable says what is wrong with it.
    if (line.error.find(" is not a port name") != std::string::npos)
      throw std::runtime_error(port_name + " is not a serial port name (COM1: to COM4:).");
    throw std::runtime_error(line.error);
  }
  return GetSerialPorts().Open(line.device);
}

std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device_path) {
  return GetSerialPorts().Open(device_path);
}

std::string SerialLockFileName(const std::string& lock_directory, const std::string& device_path) {
  // The device itself, whatever link led to it.
  std::string device = device_path;
  if (char* real = realpath(device_path.c_str(), nullptr)) {
    device = real;
    std::free(real);
  }
  if (device.compare(0, 5, "/dev/") == 0) {
    device.erase(0, 5);
  } else if (const std::size_t slash = device.rfind('/'); slash != std::string::npos) {
    device.erase(0, slash + 1);
  }
  for (char& c : device)
    if (c == '/') c = '_';
  return lock_directory + "/LCK.." + device;
}

DeviceSerialPorts::DeviceSerialPorts(std::string lock_directory)
    : lock_directory_(std::move(lock_directory)) {}

std::unique_ptr<SerialPort> DeviceSerialPorts::Open(const std::string& device_path) {
  struct stat st {};
  if (stat(device_path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    throw std::runtime_error("The serial device " + device_path + " does not exist.");
  const std::string lock =
      TakeLockFile(lock_directory_.empty() ? DefaultLockDirectory() : lock_directory_, device_path);
  const int fd = open(device_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    ReleaseLockFile(lock);
    if (err == ENOENT || err == ENXIO || err == ENODEV)
      throw std::runtime_error("The serial device " + device_path + " does not exist.");
    if (err == EBUSY) throw std::runtime_error(InUseBy(device_path, HolderText(FlockHolder(st))));
    if (err == EACCES || err == EPERM)
      throw std::runtime_error("You have no permission to use the serial device " + device_path + ".");
    throw std::runtime_error("Cannot open the serial device " + device_path + ": " + std::strerror(err) +
                             ".");
  }
  auto fail = [fd, &lock](const std::string& text) {
    close(fd);
    ReleaseLockFile(lock);
    throw std::runtime_error(text);
  };
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK || err == EINTR) {
      struct stat opened {};
      fail(InUseBy(device_path, HolderText(fstat(fd, &opened) == 0 ? FlockHolder(opened) : 0)));
    }
    fail("Cannot lock the serial device " + device_path + ": " + std::strerror(err) + ".");
  }
  // Keeps programs that do not lock from opening it too; not every device
  // supports it.
  ioctl(fd, TIOCEXCL);

  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    const int err = errno;
    ioctl(fd, TIOCNXCL);
    if (err == ENOTTY) fail("The device " + device_path + " is not a serial port.");
    fail("Cannot set up the serial device " + device_path + ": " + std::strerror(err) + ".");
  }
  cfmakeraw(&tio);
  cfsetispeed(&tio, B2400);
  cfsetospeed(&tio, B2400);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    const int err = errno;
    ioctl(fd, TIOCNXCL);
    fail("Cannot set up the serial device " + device_path + ": " + std::strerror(err) + ".");
  }
  // The port starts with an empty receive buffer, as after power-up.
  tcflush(fd, TCIFLUSH);
  return std::make_unique<DeviceSerialPort>(fd, device_path, lock);
}

}  // namespace platform
