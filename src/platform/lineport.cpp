/*
 * Turns a port name into either a serial device or the host and port of a baresip control socket.
 * PortLineOf checks the name, reads the matching environment variable and hands its text to
 * ParsePortSetting, which decides the kind and checks a baresip address piece by piece. The first
 * check that fails ends the parse through Invalid, so a caller gets one complete message and no
 * half-filled address. Nothing is opened or connected here.
 */
#include "platform/lineport.h"

#include <cstdlib>

namespace platform {

namespace {

const char kEngineWord[] = "baresip";
constexpr std::size_t kEngineWordLength = sizeof kEngineWord - 1;

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The word must end the value or be followed by a colon, so "baresip2" counts as a device name.
// The bare word is accepted so that it is reported as lacking an address. Setting bit 0x20 folds
// ASCII capitals to small letters.
bool StartsWithEngineWord(const std::string& value) {
  if (value.size() < kEngineWordLength) return false;
  for (std::size_t i = 0; i < kEngineWordLength; ++i)
    if ((value[i] | 0x20) != kEngineWord[i]) return false;
  return value.size() == kEngineWordLength || value[kEngineWordLength] == ':';
}

// What a message shows of the value: control bytes as "?".
std::string Shown(const std::string& value) {
  std::string shown = value;
  // The cast keeps bytes above 127 as they are; as signed chars they would count as below 32.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return shown;
}

PortLine Invalid(const std::string& variable, const std::string& value, const std::string& why) {
  PortLine line;
  line.kind = PortLine::Kind::kInvalid;
  line.error = variable + "=" + Shown(value) + " names no SIP line: " + why +
               ". Write baresip:HOST:PORT with the address that baresip's ctrl_tcp module listens on, "
               "for example baresip:127.0.0.1:4444.";
  return line;
}

// A colon can only come from a bracketed address, since ParsePortSetting refuses it in an
// unbracketed host before this check.
bool ValidHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == ':' || c == '%';
}

}  // namespace

PortLine ParsePortSetting(const std::string& variable, const std::string& raw_value,
                          const std::string& default_device) {
  const std::string value = Trim(raw_value);
  PortLine line;
  if (!StartsWithEngineWord(value)) {
    line.kind = PortLine::Kind::kSerial;
    line.device = value.empty() ? default_device : value;
    return line;
  }
  // Telvox does not start the engine itself: it talks to one that runs.
  if (value.size() <= kEngineWordLength + 1)
    return Invalid(variable, value, "the address is missing (Telvox does not start baresip; start it first)");
  // The size check above leaves at least one character here, so rest[0] exists.
  const std::string rest = value.substr(kEngineWordLength + 1);
  std::string host;
  std::string port_text;
  bool has_port = false;
  if (rest[0] == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string::npos) return Invalid(variable, value, "the \"[\" before the address is not closed");
    host = rest.substr(1, close - 1);
    // "[::1]" with nothing after it leaves has_port false and is reported below as a missing port.
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') return Invalid(variable, value, "a \":\" and the port must follow the \"]\"");
      has_port = true;
      port_text = rest.substr(close + 2);
    }
    if (host.find(':') == std::string::npos)
      return Invalid(variable, value, "only an IPv6 address is written in brackets");
  } else {
    // Splitting at the last colon turns "::1:4444" into host "::1", whose remaining colons show
    // that brackets are needed.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos) {
      host = rest;
    } else {
      host = rest.substr(0, colon);
      port_text = rest.substr(colon + 1);
      has_port = true;
    }
    if (host.find(':') != std::string::npos)
      return Invalid(variable, value, "an IPv6 address is written in brackets, as in [::1]");
  }
  if (host.empty()) return Invalid(variable, value, "the host is missing");
  for (const char c : host)
    if (!ValidHostCharacter(c)) return Invalid(variable, value, "\"" + Shown(host) + "\" is not a host name or address");
  if (!has_port || port_text.empty()) return Invalid(variable, value, "the port is missing");
  long port = 0;
  for (const char c : port_text) {
    // Testing port before the multiplication keeps it at 655359 or less, however many digits
    // follow. A value such as 70000 leaves the loop intact and fails the range check below.
    if (c < '0' || c > '9' || port > 65535) {
      port = -1;
      break;
    }
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535)
    return Invalid(variable, value, "the port \"" + Shown(port_text) + "\" is not a number from 1 to 65535");
  line.kind = PortLine::Kind::kSipEngine;
  line.host = host;
  line.port = static_cast<int>(port);
  return line;
}

PortLine PortLineOf(const std::string& port_name) {
  std::string name = port_name;
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  if (!name.empty() && name.back() == ':') name.pop_back();
  // The length test comes first and guards name[3] and the loop's indexing.
  bool com = name.size() == 4 && name[3] >= '1' && name[3] <= '4';
  for (int i = 0; com && i < 3; ++i) com = (name[i] | 0x20) == "com"[i];
  if (!com) {
    // kind is already kInvalid by default, so only the message is filled in.
    PortLine line;
    line.error = Shown(port_name) + " is not a port name (COM1: to COM4:).";
    return line;
  }
  const char digit = name[3];
  const std::string variable = std::string("TELVOX_COM") + digit;
  const char* value = std::getenv(variable.c_str());
  // An unset variable reads like an empty one and gives the default device, numbered one lower
  // than the port: COM1 gives /dev/ttyS0.
  return ParsePortSetting(variable, value ? value : "", std::string("/dev/ttyS") + static_cast<char>(digit - 1));
}

}  // namespace platform
