#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

// How long a write may make no progress before the port counts as dead.
constexpr int kWriteStallMillis = 5000;

class DeviceSerialPort : public SerialPort {
 public:
  DeviceSerialPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~DeviceSerialPort() override { Close(); }

  void Write(const std::string& bytes) override {
    if (fd_ < 0) throw std::runtime_error("The serial device " + path_ + " is not open.");
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    auto last_progress = std::chrono::steady_clock::now();
    while (left > 0) {
      const ssize_t n = write(fd_, data, left);
      if (n > 0) {
        data += n;
        left -= static_cast<std::size_t>(n);
        last_progress = std::chrono::steady_clock::now();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        throw std::runtime_error("Cannot write to the serial device " + path_ + ": " + std::strerror(errno) +
                                 ".");
      }
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - last_progress);
      if (waited.count() >= kWriteStallMillis) {
        throw std::runtime_error("Cannot write to the serial device " + path_ +
                                 ": the device does not accept data.");
      }
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 50);
    }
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
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

std::string SerialDevicePath(const std::string& port_name) {
  std::string name = port_name;
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  if (!name.empty() && name.back() == ':') name.pop_back();
  if (name.size() != 4) return "";
  for (int i = 0; i < 3; ++i) {
    if ((name[i] | 0x20) != "com"[i]) return "";
  }
  const char digit = name[3];
  if (digit < '1' || digit > '4') return "";
  const std::string variable = std::string("TELVOX_COM") + digit;
  if (const char* value = std::getenv(variable.c_str()); value && *value) return value;
  return std::string("/dev/ttyS") + static_cast<char>(digit - 1);
}

std::unique_ptr<SerialPort> OpenSerialPort(const std::string& port_name) {
  const std::string path = SerialDevicePath(port_name);
  if (path.empty()) throw std::runtime_error(port_name + " is not a serial port name (COM1: to COM4:).");
  return OpenSerialDevice(path);
}

std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device_path) {
  const std::string in_use = "The serial device " + device_path + " is in use by another program.";
  const int fd = open(device_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENXIO || err == ENODEV)
      throw std::runtime_error("The serial device " + device_path + " does not exist.");
    if (err == EBUSY) throw std::runtime_error(in_use);
    if (err == EACCES || err == EPERM)
      throw std::runtime_error("You have no permission to use the serial device " + device_path + ".");
    throw std::runtime_error("Cannot open the serial device " + device_path + ": " + std::strerror(err) +
                             ".");
  }
  auto fail = [fd](const std::string& text) {
    close(fd);
    throw std::runtime_error(text);
  };
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK || errno == EINTR) fail(in_use);
    fail("Cannot lock the serial device " + device_path + ": " + std::strerror(errno) + ".");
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
  return std::make_unique<DeviceSerialPort>(fd, device_path);
}

}  // namespace platform
