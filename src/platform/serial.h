#pragma once
// Serial ports "COM1:" to "COM4:". Each maps to the device named by
// TELVOX_COM1 ... TELVOX_COM4, else /dev/ttyS0 ... /dev/ttyS3. Opened raw,
// 2400 bit/s, 8N1, no flow control, modem-control lines ignored, without
// becoming the controlling terminal, exclusively; reads never block.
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

// Opens the port; throws std::runtime_error with a sentence saying why
// (missing device, in use by another program, no permission).
std::unique_ptr<SerialPort> OpenSerialPort(const std::string& port_name);

// Opens a device path directly (used by OpenSerialPort).
std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device_path);

}  // namespace platform
