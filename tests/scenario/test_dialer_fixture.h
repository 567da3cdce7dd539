#pragma once
// The whole program with a modem on COM1:. DialerScenario's modem lives in
// memory (testsupport::MemoryModem): every line the program sends is
// recorded with the fake clock's time at which it was sent, and answers
// reach the program at once, so that nothing waits in real time.
// PtyDialerScenario puts the modem on a real pseudo-terminal pair instead
// (testsupport::PtyModem, the port opened through termios and locked in a
// lock directory of the test's own); the half-second pause after each line
// drains the master first.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "bookdata/bookfile.h"
#include "dialer/dialer.h"
#include "support/book_builder.h"
#include "support/harness.h"
#include "support/memory_modem.h"
#include "support/pty_modem.h"

namespace dialertest {

// Book 1 of the dialer tests: a modem on COM1:, redial volume Hi 3, Lo 1.
struct Config : testsupport::BookSettings {
  Config() {
    port = "COM1:";
    no_modem = 0;
    redial_volume = 301;
  }
};

struct Entry {
  std::string name{}, number{}, special{}, remarks{}, company{};
  int log_it = 1;
  int job_code = 0;
};

// Book 1 as the program keeps it: the two settings records, then entries.
inline std::string BookBytes(const Config& s, const std::vector<Entry>& entries) {
  std::vector<testsupport::BookEntry> book;
  for (const Entry& e : entries) {
    book.push_back({.name = e.name,
                    .number = e.number,
                    .company = e.company,
                    .special = e.special,
                    .remarks = e.remarks,
                    .log_it = e.log_it,
                    .job_code = e.job_code});
  }
  return testsupport::Book1File(s, book);
}

template <class Modem>
class DialerScenarioOn : public ::testing::Test {
 protected:
  static constexpr bool kRealLine = std::is_same_v<Modem, testsupport::PtyModem>;

  DialerScenarioOn() {
    setenv("TELVOX_COM1", modem.DevicePath().c_str(), 1);
    if constexpr (kRealLine) {
      // The port's lock file goes to a directory of the test's own.
      std::string dir = (std::filesystem::temp_directory_path() / "telvox-locks-XXXXXX").string();
      if (mkdtemp(dir.data())) lock_dir_ = dir;
      setenv("TELVOX_LOCK_DIR", lock_dir_.c_str(), 1);
      // Each line is followed by a pause: collect it, stamped with the time
      // it was sent. The pseudo-terminal passes bytes on asynchronously, so
      // wait a little (real time) for them.
      h.Clock().on_sleep = [this](platform::Nanos) {
        const platform::Nanos stamp = h.Clock().Monotonic();
        for (int tries = 0; tries < 100; ++tries) {
          if (modem.Drain(stamp) > 0) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Replies the script sent reach the program before it reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
      };
    }
  }
  ~DialerScenarioOn() override {
    unsetenv("TELVOX_COM1");
    if constexpr (kRealLine) {
      unsetenv("TELVOX_LOCK_DIR");
      std::error_code ec;
      if (!lock_dir_.empty()) std::filesystem::remove_all(lock_dir_, ec);
    }
  }

  void Start(const Config& setup, const std::vector<Entry>& entries = {}) {
    h.Dir().Write("DialLst1.Dat", BookBytes(setup, entries));
    h.StartTelvox();
    ASSERT_TRUE(h.Running());
  }

  // Book1 on the menu bar: F10, then its access key.
  void Book1() {
    h.F10();
    h.Type("1");
  }
  // Chooses the entry whose name starts with the letter from Book1.
  void Pick(char letter) {
    Book1();
    ASSERT_EQ(h.ActiveForm()->Name(), "NameList") << h.Screen();
    h.Type(std::string(1, letter));
    h.Enter();
  }

  forms::Control& Phone(const std::string& name, int index = -1) { return h.Ctl("Phone", name, index); }
  void Key(int index) { h.ClickControl("Phone", "DialKey", index); }
  void Dial() { Key(14); }
  void Stop() { Key(16); }
  void Connected() { h.ClickControl("Connect", "ConnectKey"); }
  void CancelDial() { h.ClickControl("Connect", "CancelKey"); }
  bool ConnectShown() {
    forms::Form* f = h.FindForm("Connect");
    return f && f->Loaded() && f->Visible();
  }
  std::string ConnectText(const std::string& control) { return h.Ctl("Connect", control).Caption(); }

  // Lets the modem's answers reach the program, then a poll or two happen.
  void Polls(double seconds = 1.0) {
    if constexpr (kRealLine) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    h.AdvanceSeconds(seconds);
  }

  // The message box is on top and its message holds the text.
  bool MessageShows(const std::string& text) {
    forms::Form* top = h.ActiveForm();
    if (!top || top->Name() != "MymsgboxForm") return false;
    return h.Ctl("MymsgboxForm", "Label1").Caption().find(text) != std::string::npos;
  }
  std::string MessageTitle() {
    forms::Form* top = h.ActiveForm();
    return top ? top->Caption() : "";
  }

  std::vector<std::string> Lines() { return modem.Texts(); }
  // Seconds (fake monotonic time) at which each line was sent.
  std::vector<double> Times() {
    std::vector<double> t;
    for (const auto& line : modem.Lines()) t.push_back(std::chrono::duration<double>(line.time).count());
    return t;
  }

  std::string lock_dir_;
  // The modem outlives the program, which may be inside a pause when the
  // harness ends it.
  Modem modem;
  testsupport::Harness h;
};

using DialerScenario = DialerScenarioOn<testsupport::MemoryModem>;
using PtyDialerScenario = DialerScenarioOn<testsupport::PtyModem>;

}  // namespace dialertest
