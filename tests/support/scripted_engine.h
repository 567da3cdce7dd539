#pragma once
// A SIP engine for the tests: a TCP server on 127.0.0.1 speaking the
// netstring JSON of baresip's ctrl_tcp module. It answers every command
// with a response at once (ok and empty unless the test scripted another),
// sends the events the test scripted for that command, and sends what the
// test tells it to, whole or in pieces. Like baresip it serves one client
// at a time; a new connection replaces the old. Nothing in it sleeps: its
// thread waits on its sockets, the test waits on what it records (with a
// bound in real time that only a failing test reaches).
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sipengine.h"

namespace testsupport {

// An event as baresip 1.0 sends it (see platform/sipprotocol.h): the
// account "sip:telvox@127.0.0.1:5060"; peer_name only when not empty; no
// "id" when call_id is empty.
std::string EngineEvent(const std::string& type, const std::string& call_id, const std::string& peer_uri,
                        const std::string& param, bool incoming = false, const std::string& peer_name = "");

class ScriptedEngine {
 public:
  struct Command {
    std::string command;
    std::string params;
    std::string token;
  };
  // What the engine does on a command: its response, and events sent
  // before it (as baresip sends CALL_LOCAL_SDP before the dial's
  // response) and after it.
  struct Reply {
    bool ok = true;
    std::string data;
    std::vector<std::string> events_before;
    std::vector<std::string> events_after;
  };

  ScriptedEngine();  // listening on a free port of 127.0.0.1
  ~ScriptedEngine();
  ScriptedEngine(const ScriptedEngine&) = delete;
  ScriptedEngine& operator=(const ScriptedEngine&) = delete;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  std::string Setting() const;  // "baresip:127.0.0.1:PORT", for TELVOX_COMn

  // The reply to every later command of that name.
  void OnCommand(const std::string& command, Reply reply);
  // Sends one event (or any JSON text) in a frame, or raw bytes, to the
  // client; false when none is connected.
  bool Send(const std::string& json);
  bool SendRaw(const std::string& bytes);

  // Waits until a client is connected.
  bool WaitForClient();
  // Waits until the n-th command (from 1) has come and returns it.
  std::optional<Command> WaitForCommand(std::size_t n);
  std::vector<Command> Commands() const;
  int Connections() const;

  // The engine gone: closes the client's connection.
  void DropClient();
  // Stops listening: later connections are refused.
  void StopListening();

 private:
  void Serve();
  void Handle(const std::string& frame);
  bool SendLocked(const std::string& bytes);
  void CloseClientLocked();

  std::string host_ = "127.0.0.1";
  int port_ = 0;
  int listen_fd_ = -1;
  int client_fd_ = -1;
  int wake_[2] = {-1, -1};
  bool stopping_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Reply> replies_;
  std::vector<Command> commands_;
  int connections_ = 0;
  std::thread thread_;
};

// Polls the engine, waiting on its descriptor between polls, until done
// says the messages so far are enough or about ten seconds have passed;
// every message polled is added to *messages. Returns done's last answer.
bool PollEngineUntil(platform::SipEngine& engine, std::vector<platform::EngineMessage>* messages,
                     const std::function<bool(const std::vector<platform::EngineMessage>&)>& done);

// Polls until the engine has connected, or failed to; its state then
// (messages polled meanwhile are added to *messages).
platform::SipEngine::State WaitUntilConnected(platform::SipEngine& engine,
                                              std::vector<platform::EngineMessage>* messages);

// Polls until an event of that kind has come (among *messages, which it
// adds to); the first such event, or nullopt.
std::optional<platform::SipEvent> WaitForEvent(platform::SipEngine& engine,
                                                std::vector<platform::EngineMessage>* messages,
                                                platform::SipEvent::Kind kind);

}  // namespace testsupport
