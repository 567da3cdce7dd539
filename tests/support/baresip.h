#pragma once
// Real baresip processes for the end-to-end tests, on the loopback
// interface only: each with a configuration directory of its own (SIP on
// its own UDP and TCP port, ctrl_tcp on its own port, no sound device: a
// sine tone as the source and no player), accounts that never register
// and talk straight to 127.0.0.1. Started directly (never through a
// shell) and stopped by the test; ports are chosen free.
#include <sys/types.h>

#include <memory>
#include <string>
#include <thread>

namespace testsupport {

// A free TCP port of 127.0.0.1 (free when asked; the caller takes it at
// once).
int FreeLoopbackPort();
// A port p free for SIP: UDP and TCP on p, and TCP on p + 1, where
// baresip listens for SIP over TLS.
int FreeSipPort();

class BaresipProcess {
 public:
  // Writes DIR/config and DIR/accounts (accounts: one line per account)
  // and starts "baresip -f DIR"; returns when it says it is ready (or has
  // failed: see Failure()). Its output goes to DIR/baresip.log.
  BaresipProcess(const std::string& dir, const std::string& accounts, int sip_port, int ctrl_port);
  ~BaresipProcess();  // stops it
  // Ends it as the system would: SIGTERM, then SIGKILL if it lingers.
  void Stop();
  BaresipProcess(const BaresipProcess&) = delete;
  BaresipProcess& operator=(const BaresipProcess&) = delete;

  bool Ready() const { return failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  int SipPort() const { return sip_port_; }
  int CtrlPort() const { return ctrl_port_; }
  std::string Log() const;  // what it wrote so far

 private:
  std::string dir_;
  int sip_port_;
  int ctrl_port_;
  pid_t pid_ = -1;
  int output_ = -1;  // the read end of its standard output and error
  std::thread drain_;
  std::string failure_;
};

// Telvox's engine and a far end, in a temporary directory of their own:
// - near: the account "Telvox" <sip:telvox@127.0.0.1:FAR>, so that a
//   number dialed goes to the far end; it answers nothing by itself.
// - far: "Far End" <sip:5551234@...> answers by itself (answermode=auto);
//   "Busy Line" <sip:5550000@...> rings until the test rejects it (a hang
//   up there gives the caller "486 Rejected"); any other number is "404
//   Not Found".
class BaresipPair {
 public:
  BaresipPair();
  ~BaresipPair();
  bool Ready() const { return near_->Ready() && far_->Ready(); }
  std::string Failure() const { return near_->Failure() + far_->Failure(); }
  BaresipProcess& Near() { return *near_; }
  BaresipProcess& Far() { return *far_; }
  // The near engine's own address, for calls from the far end.
  std::string NearUri() const;
  std::string FarUri(const std::string& user) const;

 private:
  std::string dir_;
  std::unique_ptr<BaresipProcess> near_;
  std::unique_ptr<BaresipProcess> far_;
};

}  // namespace testsupport
