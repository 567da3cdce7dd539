#pragma once
// The whole program with a SIP line on COM1: (TELVOX_COM1 names a SIP
// engine on the loopback interface). The engine runs in real time on a
// thread of its own, the program on the fake clock: Until() waits on the
// program's connection until the engine's words have come, then lets the
// main window's Timer2 read them, as often as it takes.
#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <string>
#include <vector>

#include "dialer/dialer.h"
#include "logdata/logline.h"
#include "support/book_builder.h"
#include "support/harness.h"
#include "support/scoped_env.h"

namespace siptest {

using testsupport::BookEntry;

// Book 1 on COM1:, redial volume Hi 3, Lo 1.
inline testsupport::BookSettings SipSettings() {
  testsupport::BookSettings s;
  s.port = "COM1:";
  s.no_modem = 0;
  s.redial_volume = 301;
  return s;
}

class SipProgram {
 public:
  explicit SipProgram(const std::string& com1) : env_("TELVOX_COM1", com1) {}

  void Start(const std::vector<BookEntry>& book1, const std::vector<BookEntry>& book2 = {},
             const testsupport::BookSettings& settings = SipSettings()) {
    h.Dir().Write("DialLst1.Dat", testsupport::Book1File(settings, book1));
    if (!book2.empty()) h.Dir().Write("DialLst2.Dat", testsupport::Book2File(book2));
    h.StartTelvox();
    ASSERT_TRUE(h.Running());
  }

  // Lets the line's reports reach the program until done() holds: each
  // round waits (in real time, briefly) for the program's connection to
  // have something to read, then moves the fake clock half a second so
  // that Timer2 reads it. False when it never held.
  bool Until(const std::function<bool()>& done, int rounds = 120) {
    for (int i = 0; i < rounds; ++i) {
      if (done()) return true;
      const int fd = dialer::LinePollDescriptor(h.Session());
      if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
      }
      h.AdvanceSeconds(0.5);
    }
    return done();
  }

  // Book1 on the menu bar, then the entry whose name starts with the
  // letter.
  void Pick(char letter, char book = '1') {
    h.F10();
    h.Type(std::string(1, book));
    ASSERT_EQ(h.ActiveForm()->Name(), "NameList") << h.Screen();
    h.Type(std::string(1, letter));
    h.Enter();
  }

  forms::Control& Phone(const std::string& name, int index = -1) { return h.Ctl("Phone", name, index); }
  void Dial() { h.ClickControl("Phone", "DialKey", 14); }
  void Stop() { h.ClickControl("Phone", "DialKey", 16); }
  bool Shown(const std::string& form) {
    forms::Form* f = h.FindForm(form);
    return f && f->Loaded() && f->Visible();
  }
  std::string Caption(const std::string& form, const std::string& control) {
    return h.Ctl(form, control).Caption();
  }
  std::string ActiveName() {
    forms::Form* f = h.ActiveForm();
    return f ? f->Name() : std::string();
  }
  // The message box's text, empty when none is on top.
  std::string Message() {
    if (ActiveName() != "MymsgboxForm") return "";
    return h.Ctl("MymsgboxForm", "Label1").Caption();
  }
  bool Timed() { return h.Session().call.TimingOn && Phone("CallStatus").Caption() == "Call in Progress"; }
  bool Idle() {
    return !h.Session().call.DialActive && !Shown("Connect") &&
           Phone("CallStatus").Caption() == "No Call in Progress";
  }
  std::string Log(int book = 1) { return h.Dir().Read("Telvox" + std::to_string(book) + ".txt"); }
  // The call lines of a log (after its six header lines).
  std::vector<std::string> LogLines(int book = 1) {
    std::vector<std::string> lines;
    const std::string log = Log(book);
    std::size_t at = 0;
    for (int n = 0; at < log.size(); ++n) {
      const std::size_t end = log.find("\r\n", at);
      const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (n >= 6) lines.push_back(line);
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return lines;
  }
  // What the status line says when a call is missed now.
  std::string MissedAt(const std::string& who) {
    return "Missed call at " + logdata::LogTime(h.Clock().Now()) + " from " + who;
  }

 private:
  testsupport::ScopedEnv env_;

 public:
  testsupport::Harness h;
};

}  // namespace siptest
