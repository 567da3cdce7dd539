#include "support/baresip.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "platform/spawn.h"

namespace testsupport {

namespace {

// How long baresip may take to start or stop; only a failing run waits
// that long.
constexpr auto kGiveUp = std::chrono::seconds(10);
// baresip ends by itself after this long, should a crashed test leave it.
constexpr int kLifetimeSeconds = 300;

// Binds a socket of the type to the port of 127.0.0.1 (0: any free one);
// returns the descriptor (the caller closes it) and the port.
int BindLoopback(int type, int port, int* bound) {
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  if (bound) *bound = ntohs(address.sin_port);
  return fd;
}

// Ports handed out by this process, so that two asked one after the
// other differ.
std::set<int>& Given() {
  static std::set<int> given;
  return given;
}

std::string Config(int sip_port, int ctrl_port) {
  std::ostringstream c;
  c << "poll_method epoll\n"
    << "sip_listen 127.0.0.1:" << sip_port << "\n"
    << "call_local_timeout 120\n"
    << "call_max_calls 4\n"
    // No sound device: a sine tone is the microphone, nothing plays.
    << "audio_source ausine,440\n"
    << "ausrc_srate 48000\n"
    << "auplay_srate 48000\n"
    << "ausrc_channels 2\n"
    << "auplay_channels 2\n"
    << "module_path /usr/lib/baresip/modules\n"
    << "module g711.so\n"
    << "module ausine.so\n"
    << "module_tmp account.so\n"
    << "module_app menu.so\n"
    << "module_app ctrl_tcp.so\n"
    << "ctrl_tcp_listen 127.0.0.1:" << ctrl_port << "\n";
  return c.str();
}

void RemoveTree(const std::string& dir) {
  nftw(
      dir.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

}  // namespace

// Ports are taken below the range the system gives to outgoing
// connections (from 32768 on Linux), where a client's own end of a
// connection could stand on them, and at random, so that tests running
// side by side seldom pick the same; a start that finds its port taken
// after all is tried again with others (BaresipPair).
int RandomPort() {
  static std::mt19937 random(static_cast<unsigned>(getpid()) ^
                             static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int>(20000, 32000)(random);
}

int FreeLoopbackPort() {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int port = RandomPort();
    if (Given().count(port)) continue;
    const int fd = BindLoopback(SOCK_STREAM, port, nullptr);
    if (fd < 0) continue;
    close(fd);
    Given().insert(port);
    return port;
  }
  return 0;
}

int FreeSipPort() {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int port = RandomPort();
    if (Given().count(port) || Given().count(port + 1)) continue;
    const int tcp = BindLoopback(SOCK_STREAM, port, nullptr);
    const int udp = BindLoopback(SOCK_DGRAM, port, nullptr);
    const int tls = BindLoopback(SOCK_STREAM, port + 1, nullptr);
    for (const int fd : {tcp, udp, tls})
      if (fd >= 0) close(fd);
    if (tcp >= 0 && udp >= 0 && tls >= 0) {
      Given().insert(port);
      Given().insert(port + 1);
      return port;
    }
  }
  return 0;
}

BaresipProcess::BaresipProcess(const std::string& dir, const std::string& accounts, int sip_port, int ctrl_port)
    : dir_(dir), sip_port_(sip_port), ctrl_port_(ctrl_port) {
  std::ofstream(dir_ + "/config") << Config(sip_port, ctrl_port);
  std::ofstream(dir_ + "/accounts") << accounts;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    failure_ = "No pipe for baresip's output.";
    return;
  }
  const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  std::string error;
  pid_ = platform::SpawnProgram({"baresip", "-f", dir_, "-t", std::to_string(kLifetimeSeconds)}, null_in,
                                out[1], out[1], &error);
  close(null_in);
  close(out[1]);
  output_ = out[0];
  if (pid_ < 0) {
    failure_ = error + " (the set-up script installs the package baresip-core)";
    return;
  }
  // Ready when it says so; its control socket listens by then.
  std::string seen;
  const auto give_up = std::chrono::steady_clock::now() + kGiveUp;
  while (seen.find("baresip is ready.") == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now()).count();
    pollfd p{output_, POLLIN, 0};
    char buffer[4096];
    ssize_t n = 0;
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 || (n = read(output_, buffer, sizeof buffer)) <= 0) {
      failure_ = "baresip did not get ready; it said:\n" + seen;
      break;
    }
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  // A port taken after all: the engine may say it is ready without its
  // SIP transport or its control socket.
  if (failure_.empty() && (seen.find("Address already in use") != std::string::npos ||
                           seen.find("failed to listen") != std::string::npos)) {
    failure_ = "baresip found a port taken; it said:\n" + seen;
  }
  std::ofstream(dir_ + "/baresip.log") << seen;
  // The rest of its output goes to the log, so that it never blocks on a
  // full pipe.
  drain_ = std::thread([fd = output_, log = dir_ + "/baresip.log"] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
      std::ofstream(log, std::ios::app).write(buffer, n);
    }
  });
}

BaresipProcess::~BaresipProcess() { Stop(); }

void BaresipProcess::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    const auto give_up = std::chrono::steady_clock::now() + kGiveUp;
    int status = 0;
    for (;;) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) break;
      if (std::chrono::steady_clock::now() > give_up) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      // It has ended when its output closes (or the wait is over).
      pollfd p{output_, POLLHUP, 0};
      poll(&p, 1, 100);
    }
    pid_ = -1;
  }
  if (drain_.joinable()) drain_.join();
  if (output_ >= 0) close(output_);
  output_ = -1;
}

std::string BaresipProcess::Log() const {
  std::ifstream in(dir_ + "/baresip.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

BaresipPair::BaresipPair() {
  std::string dir = (std::filesystem::temp_directory_path() / "telvox-baresip-XXXXXX").string();
  dir_ = mkdtemp(dir.data()) ? dir : "";
  mkdir((dir_ + "/near").c_str(), 0700);
  mkdir((dir_ + "/far").c_str(), 0700);
  for (int attempt = 0; attempt < 5; ++attempt) {
    near_.reset();
    far_.reset();
    const int near_sip = FreeSipPort(), far_sip = FreeSipPort();
    const int near_ctrl = FreeLoopbackPort(), far_ctrl = FreeLoopbackPort();
    const std::string far_host = "127.0.0.1:" + std::to_string(far_sip);
    near_ = std::make_unique<BaresipProcess>(
        dir_ + "/near", "\"Telvox\" <sip:telvox@" + far_host + ">;regint=0;answermode=manual\n", near_sip,
        near_ctrl);
    far_ = std::make_unique<BaresipProcess>(dir_ + "/far",
                                            "\"Far End\" <sip:5551234@" + far_host +
                                                ">;regint=0;answermode=auto\n"
                                                "\"Busy Line\" <sip:5550000@" +
                                                far_host + ">;regint=0;answermode=manual\n",
                                            far_sip, far_ctrl);
    const auto taken = [](const BaresipProcess& p) {
      return p.Failure().find("found a port taken") != std::string::npos;
    };
    if (!taken(*near_) && !taken(*far_)) break;
  }
}

BaresipPair::~BaresipPair() {
  near_.reset();
  far_.reset();
  if (!dir_.empty()) RemoveTree(dir_);
}

std::string BaresipPair::NearUri() const { return "sip:telvox@127.0.0.1:" + std::to_string(near_->SipPort()); }

std::string BaresipPair::FarUri(const std::string& user) const {
  return "sip:" + user + "@127.0.0.1:" + std::to_string(far_->SipPort());
}

}  // namespace testsupport
