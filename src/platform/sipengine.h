#pragma once
// The SIP engine's control connection: a running baresip whose ctrl_tcp
// module listens on HOST:PORT (the protocol is in platform/sipprotocol.h).
// Nothing here blocks: the connection is made without waiting, reads take
// what is there, and what cannot be written at once waits for the next
// Poll. The program polls from its timers (or when PollDescriptor() is
// readable) and acts on the messages Poll returns.
//
// Connecting goes through the SipEngines service, which tests replace as
// they replace the serial ports and the clock.
#include <memory>
#include <string>
#include <vector>

#include "platform/sipprotocol.h"

namespace platform {

// "HOST:PORT", an IPv6 address in brackets ("[::1]:4444").
std::string EngineAddressText(const std::string& host, int port);

class SipEngine {
 public:
  enum class State {
    kConnecting,  // the connection is being made; commands wait for it
    kConnected,
    kClosed,      // failed or gone: Error() says why
  };

  virtual ~SipEngine() = default;
  virtual State GetState() const = 0;
  // Why the connection failed or ended, a sentence naming the address
  // ("Cannot reach baresip at 127.0.0.1:4444: Connection refused.").
  // Empty while it works and after Close().
  virtual const std::string& Error() const = 0;
  // "HOST:PORT".
  virtual const std::string& Address() const = 0;

  // Finishes the connect, sends what waits and reads what came; returns
  // the events and responses completed since the last call, in order.
  // After a failure the state is kClosed and later calls return nothing.
  virtual std::vector<EngineMessage> Poll() = 0;
  // A descriptor that becomes readable (or writable while connecting)
  // when Poll has work; -1 when closed.
  virtual int PollDescriptor() const = 0;

  // Sends a command (or keeps it until the connection is made); returns
  // its token, which the response carries. Commands given while closed
  // are dropped and return "".
  virtual std::string SendCommand(const std::string& command, const std::string& params) = 0;
  virtual void Close() = 0;

  // The commands Telvox uses.
  // Calls the target: a number (the engine adds the account's domain) or
  // a SIP address. An empty target is refused (returns "") because the
  // engine takes an empty dial as "redial the last number"; so is one
  // holding control bytes.
  std::string Dial(const std::string& target);
  std::string Answer() { return SendCommand("accept", ""); }
  // Ends the current call; a ringing incoming call is rejected (486).
  std::string HangUp() { return SendCommand("hangup", ""); }
  // Sends tones in the current call: only 0-9, *, #, A-D are sent (others
  // are dropped); returns "" when none is left.
  std::string SendTones(const std::string& digits);
};

// Opens control connections.
class SipEngines {
 public:
  virtual ~SipEngines() = default;
  // Starts connecting to the engine; never blocks. A failure shows as the
  // engine's state kClosed with its Error().
  virtual std::unique_ptr<SipEngine> Connect(const std::string& host, int port) = 0;
};

// Real TCP connections.
class TcpSipEngines : public SipEngines {
 public:
  std::unique_ptr<SipEngine> Connect(const std::string& host, int port) override;
};

// How long a connection may take before the engine counts as not
// answering, on the program's clock (platform::GetClock()).
constexpr int kEngineConnectSeconds = 5;

// The service the program uses; the real connections unless a test
// installed another.
SipEngines& GetSipEngines();
void SetSipEngines(SipEngines* engines);  // nullptr restores the real one

}  // namespace platform
