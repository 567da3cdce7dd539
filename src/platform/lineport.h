#pragma once
// What a port "COM1:" to "COM4:" is: the variable TELVOX_COMn names either
// a serial device (a path such as /dev/ttyACM0; /dev/ttyS0 ... /dev/ttyS3
// without it) or a SIP line served by a running baresip whose ctrl_tcp
// module listens on HOST:PORT:
//
//   TELVOX_COM1=baresip:127.0.0.1:4444
//   TELVOX_COM2=baresip:[::1]:4444
//   TELVOX_COM3=baresip:pbx.example.org:4444
//
// The word "baresip" is taken in any case; blanks around the value are
// dropped. Telvox does not start baresip: it talks to one that the user
// runs (as a service, or "baresip -d"), with the user's account and
// configuration, which also takes calls while Telvox is not running.
#include <string>

namespace platform {

struct PortLine {
  enum class Kind {
    kSerial,     // device
    kSipEngine,  // host and port of the engine's control socket
    kInvalid,    // error says what is wrong and how to write it
  };
  Kind kind = Kind::kInvalid;
  std::string device;
  std::string host;
  int port = 0;
  std::string error;
};

// Reads the value of a port's variable (variable is its name, for the
// messages; default_device is the device used when the value is empty).
PortLine ParsePortSetting(const std::string& variable, const std::string& value,
                          const std::string& default_device);

// The line of a port name such as "COM1:" (trailing blanks and the colon
// optional), from the environment. kInvalid for a name that is not COM1 to
// COM4.
PortLine PortLineOf(const std::string& port_name);

}  // namespace platform
