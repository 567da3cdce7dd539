#pragma once
// Serial ports "COM1:" to "COM4:". Each maps to the device named by
// TELVOX_COM1 ... TELVOX_COM4, else /dev/ttyS0 ... /dev/ttyS3. Opened raw,
// 2400 bit/s, 8N1, no flow control, modem-control lines ignored, without
// becoming the controlling terminal; reads never block.
//
// A port is locked as Linux serial programs expect: a UUCP lock file
// ("LCK..ttyS0" holding the process id as ten characters and a newline)
// in the lock directory when that directory may be written, flock on the
// open device, and TIOCEXCL. The lock directory is TELVOX_LOCK_DIR when
// set, else /run/lock, else /var/lock.
//
// Opening goes through the SerialPorts service, which tests replace as
// they replace the clock.
#include <memory>
#include <string>

namespace platform {

// Device path for a port name such as "COM1:" or "COM2"; empty when the
// name is not one of COM1 to COM4.
std::string SerialDevicePath(const std::string& port_name);

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual void Write(const std::string& bytes) = 0;  // throws std::runtime_error
  virtual std::string ReadAvailable() = 0;           // bytes waiting, maybe none
  virtual void Close() = 0;
};

// Opens serial devices.
class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  // Opens the device; throws std::runtime_error with a sentence saying why
  // (missing device, in use by another program, no permission).
  virtual std::unique_ptr<SerialPort> Open(const std::string& device_path) = 0;
};

// The real devices through termios.
class DeviceSerialPorts : public SerialPorts {
 public:
  // lock_directory: where the UUCP lock files go; empty for the default.
  explicit DeviceSerialPorts(std::string lock_directory = "");
  std::unique_ptr<SerialPort> Open(const std::string& device_path) override;

 private:
  std::string lock_directory_;
};

// The service the program uses; the real devices unless a test installed
// another.
SerialPorts& GetSerialPorts();
void SetSerialPorts(SerialPorts* ports);  // nullptr restores the real devices

// Opens the port through the service; throws std::runtime_error with a
// sentence saying why it cannot be opened.
std::unique_ptr<SerialPort> OpenSerialPort(const std::string& port_name);

// Opens a device path directly through the service.
std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device_path);

// The UUCP lock file of a device in a lock directory: "LCK.." and the
// device's name below /dev, "/" written as "_" ("LCK..ttyS0",
// "LCK..pts_3").
std::string SerialLockFileName(const std::string& lock_directory, const std::string& device_path);

}  // namespace platform
