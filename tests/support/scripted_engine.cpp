/*
 * Runs a small TCP server on a thread of its own, which takes one client, cuts its bytes into
 * frames, records each command and answers it from the scripted replies. The test's thread
 * scripts, sends and waits through the public methods. A single mutex guards the state both
 * threads share, the condition variable reports new clients, lost clients and commands, and a byte
 * in the wake pipe gets the server out of poll when the test has changed something. The free
 * functions at the end drive the other side, polling the engine under test until the expected
 * messages have come.
 */
#include "support/scripted_engine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/sipprotocol.h"

namespace testsupport {

namespace {

// How long a test waits for what should come at once; only a failing test
// waits that long.
constexpr auto kGiveUp = std::chrono::seconds(10);

using Json = nlohmann::json;

}  // namespace

// The text is put together by hand because a Json object would sort its keys and lose the order.
// Passing each value through Json(...).dump() adds the quotes and escapes. A type that starts with
// "REGISTER" gets the class "register", any other gets "call".
std::string EngineEvent(const std::string& type, const std::string& call_id, const std::string& peer_uri,
                        const std::string& param, bool incoming, const std::string& peer_name) {
  // The fields in baresip's order.
  std::string text = "{\"event\":true,\"type\":" + Json(type).dump() + ",\"class\":" +
                     Json(type.rfind("REGISTER", 0) == 0 ? "register" : "call").dump() +
                     ",\"accountaor\":\"sip:telvox@127.0.0.1:5060\",\"direction\":" +
                     Json(incoming ? "incoming" : "outgoing").dump() + ",\"peeruri\":" + Json(peer_uri).dump();
  if (!peer_name.empty()) text += ",\"peerdisplayname\":" + Json(peer_name).dump();
  if (!call_id.empty()) text += ",\"id\":" + Json(call_id).dump();
  text += ",\"param\":" + Json(param).dump() + "}";
  return text;
}

ScriptedEngine::ScriptedEngine() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, 4) != 0 || getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("The scripted engine cannot listen on 127.0.0.1.");
  }
  port_ = ntohs(address.sin_port);
  // Started last, since Serve uses the listening socket and the wake pipe from its first pass.
  thread_ = std::thread([this] { Serve(); });
}

ScriptedEngine::~ScriptedEngine() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Set before the wake byte is written, so that Serve finds it when poll returns. The guard
    // ends before the join, because Serve needs the mutex to see the flag, and the descriptors are
    // closed only after the thread has ended.
    stopping_ = true;
  }
  (void)!write(wake_[1], "x", 1);
  thread_.join();
  std::lock_guard<std::mutex> guard(mutex_);
  CloseClientLocked();
  if (listen_fd_ >= 0) close(listen_fd_);
  close(wake_[0]);
  close(wake_[1]);
}

std::string ScriptedEngine::Setting() const { return "baresip:" + host_ + ":" + std::to_string(port_); }

void ScriptedEngine::OnCommand(const std::string& command, Reply reply) {
  std::lock_guard<std::mutex> guard(mutex_);
  replies_[command] = std::move(reply);
}

bool ScriptedEngine::Send(const std::string& json) { return SendRaw(platform::NetstringEncode(json)); }

bool ScriptedEngine::SendRaw(const std::string& bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  return SendLocked(bytes);
}

// The caller holds the mutex, which keeps frames from the two threads from mixing. A short send
// continues where it stopped, and MSG_NOSIGNAL turns a vanished client into a false result instead
// of a SIGPIPE that would end the test program.
bool ScriptedEngine::SendLocked(const std::string& bytes) {
  if (client_fd_ < 0) return false;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(client_fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

void ScriptedEngine::CloseClientLocked() {
  if (client_fd_ >= 0) close(client_fd_);
  client_fd_ = -1;
}

bool ScriptedEngine::WaitForClient() {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, kGiveUp, [this] { return client_fd_ >= 0; });
}

std::optional<ScriptedEngine::Command> ScriptedEngine::WaitForCommand(std::size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Commands are only ever appended, so the n-th one keeps its place; a copy is returned because
  // the vector may grow once the lock is gone.
  if (!changed_.wait_for(lock, kGiveUp, [&] { return commands_.size() >= n; })) return std::nullopt;
  return commands_[n - 1];
}

std::vector<ScriptedEngine::Command> ScriptedEngine::Commands() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return commands_;
}

int ScriptedEngine::Connections() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return connections_;
}

void ScriptedEngine::DropClient() {
  std::lock_guard<std::mutex> guard(mutex_);
  // Serve may be polling this descriptor, so the wake byte that follows makes it build its list
  // again without it.
  CloseClientLocked();
  (void)!write(wake_[1], "x", 1);
}

void ScriptedEngine::StopListening() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (listen_fd_ >= 0) close(listen_fd_);
  listen_fd_ = -1;
  (void)!write(wake_[1], "x", 1);
}

// Each pass lists the descriptors under the mutex, polls without it so that the test can send or
// script meanwhile, then takes it again to act on what is ready.
void ScriptedEngine::Serve() {
  platform::NetstringReader reader;
  for (;;) {
    pollfd fds[3];
    int count = 0;
    int client = -1;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (stopping_) return;
      fds[count++] = {wake_[0], POLLIN, 0};
      if (listen_fd_ >= 0) fds[count++] = {listen_fd_, POLLIN, 0};
      client = client_fd_;
      if (client >= 0) fds[count++] = {client, POLLIN, 0};
    }
    if (poll(fds, static_cast<nfds_t>(count), -1) < 0 && errno != EINTR) return;
    char drain[64];
    // The pipe is non-blocking, so this empties it and ends; several wake bytes cost one pass.
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) return;
    for (int i = 1; i < count; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // Compared with the current members, since the test may have closed a socket during the
      // poll; its member is then -1 and the entry matches neither branch.
      if (fds[i].fd == listen_fd_) {
        const int accepted = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) continue;
        const int one = 1;  // each answer at once, as the program waits for it
        setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The old socket is still open during accept4, so the new one has a different number and
        // the old client's entry, later in the list, is passed over.
        CloseClientLocked();  // one client at a time, as baresip
        client_fd_ = accepted;
        ++connections_;
        // Half a frame left by the former client must not be joined to the first bytes of this
        // one.
        reader = platform::NetstringReader();
        changed_.notify_all();
      } else if (fds[i].fd == client_fd_) {
        char buffer[4096];
        // The mutex is held here, so a blocking read would stop every method of the test that
        // needs it.
        const ssize_t n = recv(client_fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
          CloseClientLocked();
          changed_.notify_all();
          continue;
        }
        std::vector<std::string> frames;
        reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), &frames);
        for (const std::string& frame : frames) Handle(frame);
        changed_.notify_all();
      }
    }
  }
}

// Called with the mutex held.
void ScriptedEngine::Handle(const std::string& frame) {
  // With exceptions off, broken JSON gives a value that is not an object, and the frame is dropped
  // without a record or an answer.
  const Json object = Json::parse(frame, nullptr, false);
  if (!object.is_object()) return;
  Command command;
  if (object.contains("command") && object["command"].is_string()) command.command = object["command"];
  if (object.contains("params") && object["params"].is_string()) command.params = object["params"];
  if (object.contains("token") && object["token"].is_string()) command.token = object["token"];
  // The mutex is held until the answer has been sent, so WaitForCommand returns a command only
  // after its response went out.
  commands_.push_back(command);
  // A command without a script keeps the defaults: ok true and empty data.
  Reply reply;
  if (const auto it = replies_.find(command.command); it != replies_.end()) reply = it->second;
  for (const std::string& event : reply.events_before) SendLocked(platform::NetstringEncode(event));
  Json response = Json::object();
  response["response"] = true;
  response["ok"] = reply.ok;
  response["data"] = reply.data;
  if (!command.token.empty()) response["token"] = command.token;
  SendLocked(platform::NetstringEncode(response.dump()));
  for (const std::string& event : reply.events_after) SendLocked(platform::NetstringEncode(event));
}

bool PollEngineUntil(platform::SipEngine& engine, std::vector<platform::EngineMessage>* messages,
                     const std::function<bool(const std::vector<platform::EngineMessage>&)>& done) {
  const auto give_up = std::chrono::steady_clock::now() + kGiveUp;
  for (;;) {
    for (auto& m : engine.Poll()) messages->push_back(std::move(m));
    if (done(*messages)) return true;
    // A closed engine brings nothing more, so the answer is settled now instead of after the full
    // wait.
    if (engine.GetState() == platform::SipEngine::State::kClosed) return done(*messages);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{engine.PollDescriptor(), POLLIN, 0};
    // A connection attempt reports its end by making the socket writable, which POLLIN alone would
    // miss.
    if (engine.GetState() == platform::SipEngine::State::kConnecting) p.events |= POLLOUT;
    if (p.fd < 0) return done(*messages);
    // At most a second at a time, so the state is looked at again even when the descriptor stays
    // quiet.
    poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 1000)));
  }
}

platform::SipEngine::State WaitUntilConnected(platform::SipEngine& engine,
                                              std::vector<platform::EngineMessage>* messages) {
  PollEngineUntil(engine, messages, [&engine](const std::vector<platform::EngineMessage>&) {
    return engine.GetState() != platform::SipEngine::State::kConnecting;
  });
  return engine.GetState();
}

std::optional<platform::SipEvent> WaitForEvent(platform::SipEngine& engine,
                                                std::vector<platform::EngineMessage>* messages,
                                                platform::SipEvent::Kind kind) {
  // Searches from the start of the list, so an event collected by an earlier wait counts too. The
  // pointer is good only while the vector does not change, hence the second search after polling
  // and the copy that is returned.
  const auto find = [kind](const std::vector<platform::EngineMessage>& got) -> const platform::SipEvent* {
    for (const auto& m : got)
      if (m.kind == platform::EngineMessage::Kind::kEvent && m.event.kind == kind) return &m.event;
    return nullptr;
  };
  PollEngineUntil(engine, messages, [&](const auto& got) { return find(got) != nullptr; });
  if (const platform::SipEvent* event = find(*messages)) return *event;
  return std::nullopt;
}

}  // namespace testsupport
