/*
 * Drives one non-blocking TCP control connection, from address lookup to decoded messages. A
 * numeric host starts connecting in the constructor, while a name goes first to a detached thread
 * whose result is shared under a mutex. After that, progress comes from repeated Poll calls: they
 * collect the addresses, try them one by one, send queued commands and turn received bytes into
 * messages through the netstring reader. Any failure ends in kClosed, which an engine never
 * leaves, so a new attempt needs a new engine. The service functions at the end choose between the
 * real connections and an installed replacement.
 */
#include "platform/sipengine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace platform {

namespace {

// Null means the real TCP service; GetSipEngines makes that choice at each call.
std::atomic<SipEngines*> installed_engines{nullptr};

// The addresses a host name stands for, found on a thread of its own so
// that a slow name server never holds up the program. The thread keeps
// the result alive after the connection that asked has gone.
// A byte on the pipe tells that it is done.
struct Resolution {
  // If no pipe can be made both ends are -1: Resolve then skips the wake-up byte, and the lookup
  // is noticed only when Poll looks at done.
  Resolution() {
    if (pipe2(done_pipe, O_CLOEXEC | O_NONBLOCK) != 0) done_pipe[0] = done_pipe[1] = -1;
  }
  // Runs when the last owner lets go, so the pipe stays open for the thread's write even if the
  // engine was destroyed meanwhile.
  ~Resolution() {
    for (const int fd : done_pipe)
      if (fd >= 0) close(fd);
  }
  std::mutex mutex;
  bool done = false;
  std::vector<sockaddr_storage> addresses;
  // Parallel to addresses: entry i is the length of addresses[i].
  std::vector<socklen_t> lengths;
  std::string error;
  int done_pipe[2];
};

void Resolve(const std::shared_ptr<Resolution>& result, const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the same address would be listed once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
  // Locked only after the lookup has returned; otherwise Poll, which takes the same mutex, would
  // wait for the name server.
  std::lock_guard<std::mutex> guard(result->mutex);
  if (rc != 0) {
    result->error = gai_strerror(rc);
  } else {
    for (addrinfo* a = list; a; a = a->ai_next) {
      sockaddr_storage storage{};
      // Copied because freeaddrinfo releases the list; sockaddr_storage has room for either
      // address family.
      std::memcpy(&storage, a->ai_addr, a->ai_addrlen);
      result->addresses.push_back(storage);
      result->lengths.push_back(a->ai_addrlen);
    }
    freeaddrinfo(list);
  }
  result->done = true;
  // Written after done is set, so whoever is woken by the byte finds the result complete once it
  // has the mutex.
  if (result->done_pipe[1] >= 0) (void)!write(result->done_pipe[1], "x", 1);
}

class TcpSipEngine : public SipEngine {
 public:
  TcpSipEngine(const std::string& host, int port) : address_(EngineAddressText(host, port)) {
    started_ = GetClock().Monotonic();
    sockaddr_storage numeric{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&numeric);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&numeric);
    if (port < 1 || port > 65535) {
      Fail("Cannot reach baresip at " + address_ + ": the port is not between 1 and 65535.");
    } else if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
      v4->sin_family = AF_INET;
      v4->sin_port = htons(static_cast<uint16_t>(port));
      candidates_.push_back({numeric, sizeof(sockaddr_in)});
      NextAddress();
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
      v6->sin6_family = AF_INET6;
      v6->sin6_port = htons(static_cast<uint16_t>(port));
      candidates_.push_back({numeric, sizeof(sockaddr_in6)});
      NextAddress();
    } else {
      // The thread gets its own copies of the shared pointer, host and port, so it needs nothing
      // from this object and can be detached.
      resolution_ = std::make_shared<Resolution>();
      std::thread(Resolve, resolution_, host, port).detach();
    }
  }
  ~TcpSipEngine() override { CloseSocket(); }

  State GetState() const override { return state_; }
  const std::string& Error() const override { return error_; }
  const std::string& Address() const override { return address_; }
  // The descriptor changes along the way, from the lookup's pipe to the socket of each address
  // tried, so a caller must ask again after a Poll rather than keep the old value.
  int PollDescriptor() const override {
    if (state_ == State::kClosed) return -1;
    if (resolution_) return resolution_->done_pipe[0];
    return fd_;
  }

  // Each step can change state_, hence the fresh test before each: one call may finish the
  // connect, send the queue and read answers. Messages read before a failure are returned even
  // though the state is then kClosed.
  std::vector<EngineMessage> Poll() override {
    std::vector<EngineMessage> messages;
    if (state_ == State::kConnecting) Connecting();
    if (state_ == State::kConnected) Flush();
    if (state_ == State::kConnected && Readable()) Read(&messages);
    return messages;
  }

  std::string SendCommand(const std::string& command, const std::string& params) override {
    if (state_ == State::kClosed) return "";
    // Tokens count up from "1" within one engine. The token is returned even when Flush then loses
    // the connection, so a token does not prove that the command was sent.
    const std::string token = std::to_string(++last_token_);
    out_ += NetstringEncode(EngineCommandJson(command, params, token));
    if (state_ == State::kConnected) Flush();
    return token;
  }

  // Unlike Fail this leaves no error text. A lookup still running goes on with its own reference
  // and its result is dropped.
  void Close() override {
    CloseSocket();
    resolution_.reset();
    state_ = State::kClosed;
    error_.clear();
    out_.clear();
  }

 private:
  struct Candidate {
    sockaddr_storage address;
    socklen_t length;
  };

  // Leaves resolution_ alone on purpose: TimeOut can get here while Connecting holds the mutex
  // inside it, and releasing it could destroy a locked mutex.
  void Fail(const std::string& why) {
    CloseSocket();
    state_ = State::kClosed;
    error_ = why;
    out_.clear();
  }

  void CloseSocket() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  // Starts connecting to the next candidate address; with none left the
  // last failure is the error.
  void NextAddress() {
    CloseSocket();
    while (next_candidate_ < candidates_.size()) {
      const Candidate& c = candidates_[next_candidate_++];
      fd_ = socket(c.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd_ < 0) {
        last_errno_ = errno;
        continue;
      }
      // Commands are small and each wants its answer now.
      const int one = 1;
      setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      if (connect(fd_, reinterpret_cast<const sockaddr*>(&c.address), c.length) == 0) {
        state_ = State::kConnected;
        return;
      }
      // The socket stays open and state_ stays kConnecting. An interrupted connect also carries on
      // in the background, so it must not be started again.
      if (errno == EINPROGRESS || errno == EINTR) return;  // Poll finishes it
      last_errno_ = errno;
      CloseSocket();
    }
    Fail("Cannot reach baresip at " + address_ + ": " + std::strerror(last_errno_) +
         ". Is it running, with its ctrl_tcp module listening there?");
  }

  void Connecting() {
    if (resolution_) {
      std::string failure;
      {
        std::lock_guard<std::mutex> guard(resolution_->mutex);
        if (!resolution_->done) return TimeOut();
        failure = resolution_->error;
        for (std::size_t i = 0; i < resolution_->addresses.size(); ++i)
          candidates_.push_back({resolution_->addresses[i], resolution_->lengths[i]});
      }
      // Released only after the guard's block has ended, since this may destroy the mutex. It also
      // makes PollDescriptor switch to the socket.
      resolution_.reset();
      if (!failure.empty()) return Fail("Cannot reach baresip at " + address_ + ": " + failure + ".");
      // The error reported if the lookup gave no address at all; a real failure in NextAddress
      // overwrites it.
      last_errno_ = EADDRNOTAVAIL;
      NextAddress();
      if (state_ != State::kConnecting) return;
    }
    if (fd_ >= 0) {
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, 0) > 0) {
        int err = 0;
        socklen_t length = sizeof err;
        // A socket turns writable when its connect fails as well as when it succeeds; SO_ERROR
        // tells which.
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &length) != 0) err = errno;
        if (err == 0) {
          state_ = State::kConnected;
          return;
        }
        last_errno_ = err;
        NextAddress();
        if (state_ != State::kConnecting) return;
      }
    }
    TimeOut();
  }

  // One deadline covers the lookup and all addresses together: with 5 seconds in total, a lookup
  // that took 2 leaves 3 for every candidate, not 3 for each.
  void TimeOut() {
    const auto waited = GetClock().Monotonic() - started_;
    if (waited >= std::chrono::seconds(kEngineConnectSeconds)) {
      Fail("Cannot reach baresip at " + address_ + ": it does not answer within " +
           std::to_string(kEngineConnectSeconds) + " seconds.");
    }
  }

  void Flush() {
    while (!out_.empty()) {
      // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; otherwise SIGPIPE would by
      // default end the program.
      const ssize_t n = send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        // Only the bytes taken are removed. If 12 of 30 go out, the other 18 stay in front of
        // later commands, which keeps the frames whole and in order.
        out_.erase(0, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest at the next Poll
      Lost(n < 0 ? errno : EPIPE);
      return;
    }
  }

  void Lost(int err) {
    if (err == EPIPE || err == ECONNRESET)
      Fail("The connection to baresip at " + address_ + " was closed by baresip.");
    else
      Fail("The connection to baresip at " + address_ + " was lost: " + std::strerror(err) + ".");
  }

  // Something to read (or the end of the connection), asked without
  // reading, so that a poll with nothing new costs no read.
  bool Readable() const {
    pollfd p{fd_, POLLIN, 0};
    // Any event counts, including hang-up and error, so that Read meets the failure and reports
    // it.
    return poll(&p, 1, 0) > 0 && p.revents != 0;
  }

  // Reads until nothing is waiting, a read comes up short or the connection ends. An end that
  // follows a short read is found by the next Poll.
  void Read(std::vector<EngineMessage>* messages) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n <= 0) {
        // What came before the end is still given.
        if (n == 0)
          Fail("The connection to baresip at " + address_ + " was closed by baresip.");
        else
          Lost(errno);
        return;
      }
      std::vector<std::string> frames;
      const bool framed = reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), &frames);
      for (const std::string& frame : frames) {
        // A frame that is not a message we know is passed over: the
        // framing holds, so the next one is read as usual.
        if (auto message = ParseEngineMessage(frame, nullptr)) messages->push_back(std::move(*message));
      }
      // Tested after the loop above, so complete frames that came before the fault still reach the
      // caller.
      if (!framed) {
        Fail("The connection to baresip at " + address_ + " was given up: " + reader_.Error());
        return;
      }
      // A read that did not fill the buffer took all there was.
      if (static_cast<std::size_t>(n) < sizeof buffer) return;
    }
  }

  std::string address_;
  State state_ = State::kConnecting;
  std::string error_;
  int fd_ = -1;
  Nanos started_{0};
  std::vector<Candidate> candidates_;
  std::size_t next_candidate_ = 0;
  // Errno of the latest failed attempt. With several addresses only the last one's reason appears
  // in the error.
  int last_errno_ = ECONNREFUSED;
  std::shared_ptr<Resolution> resolution_;
  std::string out_;  // encoded commands not yet written
  // Keeps a partly received frame from one Poll to the next.
  NetstringReader reader_;
  long last_token_ = 0;
};

TcpSipEngines& TheTcpEngines() {
  static TcpSipEngines engines;
  return engines;
}

}  // namespace

// A colon in the host is taken as the mark of IPv6: "::1" with 4444 gives "[::1]:4444".
std::string EngineAddressText(const std::string& host, int port) {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string SipEngine::Dial(const std::string& target) {
  if (target.empty()) return "";
  // Compared as unsigned, because where char is signed the bytes of UTF-8 letters are negative and
  // would be refused as control bytes.
  for (const char c : target)
    if (static_cast<unsigned char>(c) < 32) return "";  // would end the engine's command line
  return SendCommand("dial", target);
}

// Filters rather than refuses: "12-3a#" sends "123#", the lower-case letter being dropped too.
std::string SipEngine::SendTones(const std::string& digits) {
  std::string tones;
  for (const char c : digits) {
    if ((c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'D')) tones += c;
  }
  if (tones.empty()) return "";
  return SendCommand("sndcode", tones);
}

std::unique_ptr<SipEngine> TcpSipEngines::Connect(const std::string& host, int port) {
  return std::make_unique<TcpSipEngine>(host, port);
}

SipEngines& GetSipEngines() {
  SipEngines* engines = installed_engines.load();
  return engines ? *engines : TheTcpEngines();
}

// Only the pointer is stored, so the caller keeps ownership and must restore nullptr before
// destroying the object.
void SetSipEngines(SipEngines* engines) { installed_engines.store(engines); }

}  // namespace platform
