#pragma once
// A modem in memory for the scenario tests: installed as the program's
// serial ports, it takes the opens of its own device path, records every
// line the program writes with the (fake) clock's monotonic time at which
// it was written, and answers with result codes when the test tells it to
// (or at once to a scripted line). It can refuse opens and writes as a
// device would. Nothing waits in real time: the bytes are there as soon as
// they are written.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial.h"

namespace testsupport {

class MemoryModem : public platform::SerialPorts {
 public:
  struct Line {
    std::string text;      // without the CR that ended it
    platform::Nanos time;  // platform::GetClock().Monotonic() when it was written
  };

  // Installs itself as the program's serial ports; the destructor puts the
  // real ones back.
  explicit MemoryModem(std::string device_path = "/dev/ttyTelvoxModem");
  ~MemoryModem() override;
  MemoryModem(const MemoryModem&) = delete;
  MemoryModem& operator=(const MemoryModem&) = delete;

  // The device path that opens this modem (set TELVOX_COM1 to it). Any
  // other path "does not exist".
  const std::string& DevicePath() const;

  std::unique_ptr<platform::SerialPort> Open(const std::string& device_path) override;

  // Puts an answer (such as "7\r") in the receive buffer of the open port.
  // As on a real line, what arrives while the port is closed is gone when
  // it is opened again.
  void Send(const std::string& text);
  // A written line starting with prefix is answered with reply at once;
  // the longest matching prefix wins.
  void ScriptReply(const std::string& prefix, const std::string& reply);

  // Another program has the port (opens say so) until Release.
  void Hold();
  void Release();
  // Opens (or writes) fail with this sentence; empty lets them work again.
  void FailOpens(const std::string& error);
  void FailWrites(const std::string& error);

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts() const;  // only the texts of Lines()
  // Every byte written since the last call, as it came.
  std::string RawBytes();
  bool PortOpen() const;
  int Opens() const;  // successful opens so far

 private:
  struct State;
  class Port;
  std::shared_ptr<State> state_;
};

}  // namespace testsupport
