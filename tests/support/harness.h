#pragma once
// Scenario-test harness: the whole program (or a small program of the
// test's own) runs on its own thread on the headless terminal, in a fresh
// temporary directory, with the fake clock, printer and processes. The
// test types, clicks, moves time and reads the screen, the controls and
// the files; each action returns when the program is idle again.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/session.h"
#include "forms/forms.h"
#include "forms/headless_terminal.h"
#include "support/fake_clock.h"
#include "support/fake_printer.h"
#include "support/fake_processes.h"
#include "support/fake_sound.h"

namespace testsupport {

// Makes a fresh temporary directory the current one for its lifetime.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string Read(const std::string& name) const;  // "" when missing
  void Write(const std::string& name, const std::string& bytes) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_, old_cwd_;
};

// The locale the program's new text files follow (LC_CTYPE, LC_ALL
// unset) for a test's lifetime: "C" unless the test says otherwise, so
// that no test depends on the locale it was started in.
class TestLocale {
 public:
  TestLocale();
  ~TestLocale();
  TestLocale(const TestLocale&) = delete;
  TestLocale& operator=(const TestLocale&) = delete;
  void Set(const std::string& name);  // "C.UTF-8", "C", ...

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

class Harness {
 public:
  Harness(int width = 80, int height = 25);
  ~Harness();  // ends the program thread

  // Runs body on the program thread (it usually builds forms and calls
  // forms::Runtime::Get().Run()), then waits until it is idle.
  void Start(std::function<int()> body);
  // Starts Telvox itself (app::RunTelvoxOn) in a new session and waits
  // past the splash.
  void StartTelvox();
  // The session of the Telvox started (its state, during the run and after
  // it ended); fails the test when none was started.
  common::Session& Session();

  // Input; each waits for idle afterwards.
  void Type(const std::string& text);      // plain characters (code-page bytes)
  void TypeUtf8(const std::string& text);  // characters of UTF-8 text, as a UTF-8 terminal types them
  void Key(int key_code, int shift = 0, char32_t ch = 0);
  void Enter();
  void Esc();
  void Tab(bool backwards = false);
  void Ctrl(char letter);
  void Alt(char letter);
  void F10();
  void Click(int x, int y, int button = 1);
  void DoubleClick(int x, int y);
  void ClickControl(const std::string& form, const std::string& control, int index = -1);
  void Signal(int signal);  // SIGTERM, SIGHUP as the terminal reports them
  // Several, one after the other before the program runs again (closing
  // a terminal window sends SIGHUP twice), taken as the real terminal's
  // signal handler takes them.
  void Signals(const std::vector<int>& signals);
  // Waits until the program is idle and no longer waits on a descriptor
  // (a print command it waits for has ended).
  void WaitOutsideDescriptorWait();
  // Moves time forward; timers fire at their own times on the way.
  void Advance(platform::Nanos d);
  void AdvanceSeconds(double seconds);
  void WaitIdle();

  bool Running();
  int ExitStatus() const { return exit_status_; }

  // Output (valid while the program is idle).
  std::string Screen();      // one code-page byte a cell
  std::string Utf8Screen();  // the characters shown, as UTF-8
  bool ScreenHas(const std::string& text);
  forms::Form* FindForm(const std::string& name);
  forms::Form& Form(const std::string& name);  // fails the test when missing
  forms::Control& Ctl(const std::string& form, const std::string& control, int index = -1);
  // The topmost visible form (modal ones first).
  forms::Form* ActiveForm();
  int Beeps();

  TempDir& Dir() { return dir_; }
  // The user's locale as the program sees it ("C" until set); set before
  // the program starts.
  void SetLocale(const std::string& name) { locale_.Set(name); }
  FakeClock& Clock() { return clock_; }
  FakePrinter& Printer() { return printer_; }
  FakeProcesses& Processes() { return processes_; }
  FakeSound& Sound() { return sound_; }
  forms::HeadlessTerminal& Terminal() { return terminal_; }

 private:
  void Push(const forms::InputEvent& e);
  TestLocale locale_;
  TempDir dir_;
  FakeClock clock_;
  FakePrinter printer_;
  FakeProcesses processes_;
  FakeSound sound_;
  forms::HeadlessTerminal terminal_;
  // Destroyed after the program thread has ended (its windows with it).
  std::unique_ptr<common::Session> session_;
  std::thread thread_;
  int exit_status_ = -1;
  bool started_ = false;
};

}  // namespace testsupport
