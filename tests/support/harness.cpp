/*
 * Runs a program body on a second thread against a headless terminal and lets the test drive it
 * step by step. The constructor installs the fakes, Start launches the thread, and input goes
 * through Push, which queues one event and waits for idle, so the two threads take turns. Advance
 * moves the fake clock from one deadline of the idle terminal to the next. The destructor ends the
 * thread before it takes down what that thread uses.
 */
#include "support/harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/telvox.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/sound.h"
#include "platform/utf8.h"

namespace testsupport {

TempDir::TempDir() {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) old_cwd_ = cwd;
  std::string tmpl = (std::filesystem::temp_directory_path() / "telvox-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a zero
  // byte.
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("Cannot make a temporary directory.");
  path_ = buf.data();
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("Cannot enter " + path_);
}

TempDir::~TempDir() {
  // The directory is left before it is deleted. A failure here is ignored, as a destructor must
  // not throw; the calls below take an error code for the same reason.
  if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) {
  }
  std::error_code ec;
  // Make everything writable again so that tests may leave read-only files.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A folder gets its rights back before the next increment goes down into it.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

// An unset variable is kept as nullopt, apart from one set to an empty text, so the destructor can
// unset it again.
TestLocale::TestLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE"}) {
    const char* value = getenv(name);
    kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  // LC_ALL overrides LC_CTYPE, so Set would have no effect while it is present.
  unsetenv("LC_ALL");
  Set("C");
}

TestLocale::~TestLocale() {
  for (const auto& [name, value] : kept_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

void TestLocale::Set(const std::string& name) { setenv("LC_CTYPE", name.c_str(), 1); }

Harness::Harness(int width, int height) : terminal_(width, height) {
  platform::SetClock(&clock_);
  platform::SetPrinter(&printer_);
  platform::SetProcesses(&processes_);
  platform::SetSound(&sound_);
}

Harness::~Harness() {
  if (thread_.joinable()) {
    // join would otherwise wait for a program that is itself waiting for input.
    if (!terminal_.Ended()) terminal_.Kill();
    thread_.join();
  }
  // The session goes only after the join, because the program thread works on it. The services are
  // unset last, since the fakes are members and are destroyed right after this body.
  session_.reset();
  forms::Runtime::Get().Detach();
  platform::SetClock(nullptr);
  platform::SetPrinter(nullptr);
  platform::SetProcesses(nullptr);
  platform::SetSound(nullptr);
}

void Harness::Start(std::function<int()> body) {
  started_ = true;
  thread_ = std::thread([this, body] {
    forms::Runtime::Get().Attach(&terminal_);
    try {
      exit_status_ = body();
    } catch (const forms::ProgramEnd& end) {
      exit_status_ = end.status;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "The program thread ended with an error: " << e.what();
      exit_status_ = -2;
    }
    // Comes after exit_status_ is set, so a test that sees the program ended can read the status.
    terminal_.MarkEnded();
  });
  WaitIdle();
}

void Harness::StartTelvox() {
  // Made before the thread starts, because the body uses it at once.
  session_ = std::make_unique<common::Session>();
  Start([this] { return app::RunTelvoxOn(terminal_, *session_); });
}

common::Session& Harness::Session() {
  if (!session_) {
    ADD_FAILURE() << "No Telvox was started.";
    // A reference must be returned, so after recording the failure there is nothing to do but
    // throw.
    throw std::logic_error("No Telvox was started.");
  }
  return *session_;
}

void Harness::WaitIdle() {
  if (started_) terminal_.WaitIdle();
}

bool Harness::Running() { return started_ && !terminal_.Ended(); }

void Harness::Push(const forms::InputEvent& e) {
  if (!Running()) {
    ADD_FAILURE() << "Input sent to a program that is not running.";
    return;
  }
  terminal_.Push(e);
  WaitIdle();
}

// Each byte is one key event with its own wait for idle. A letter carries its uppercase key code:
// "a" gives key code 65 with character 97, and "A" gives 65 with character 65 and shift. Byte 130
// has no key code of its own and is sent as the character U+00E9.
void Harness::Type(const std::string& text) {
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    forms::InputEvent e;
    e.type = forms::InputType::Key;
    // A key types a character, which a byte of the code page stands for.
    e.ch = b < 128 ? b : platform::Cp437ToUnicode(b);
    if (b < 128 && std::isalpha(b))
      e.key_code = std::toupper(b);
    else if (b < 128 && std::isdigit(b))
      e.key_code = b;
    else if (b == ' ')
      e.key_code = forms::kKeySpace;
    else if (b == 13)
      e.key_code = forms::kKeyReturn;
    else if (b == 8)
      e.key_code = forms::kKeyBack;
    else if (b == 9)
      e.key_code = forms::kKeyTab;
    else if (b == 27)
      e.key_code = forms::kKeyEscape;
    else
      e.key_code = forms::kKeyOther;
    // Only capital letters set shift; a sign such as "!" is sent without it.
    if (b < 128 && std::isupper(b)) e.shift = forms::kShift;
    Push(e);
  }
}

void Harness::TypeUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = platform::Utf8Step(text, i, &cp);
    // ASCII goes through Type to get its proper key code. Other characters carry only the code
    // point, and i then skips all bytes of the sequence.
    if (cp < 128) {
      Type(text.substr(i, 1));
    } else {
      forms::InputEvent e;
      e.type = forms::InputType::Key;
      e.key_code = forms::kKeyOther;
      e.ch = cp;
      Push(e);
    }
    i += length;
  }
}

void Harness::Key(int key_code, int shift, char32_t ch) {
  forms::InputEvent e;
  e.type = forms::InputType::Key;
  e.key_code = key_code;
  e.shift = shift;
  e.ch = ch;
  Push(e);
}

void Harness::Enter() { Key(forms::kKeyReturn, 0, 13); }
void Harness::Esc() { Key(forms::kKeyEscape, 0, 27); }
void Harness::Tab(bool backwards) {
  if (backwards)
    Key(forms::kKeyTab, forms::kShift, 0);
  else
    Key(forms::kKeyTab, 0, 9);
}
void Harness::Ctrl(char letter) {
  int up = std::toupper(static_cast<unsigned char>(letter));
  // The low five bits give the control character: "c" becomes "C", 67, and 67 & 31 is 3.
  Key(up, forms::kCtrl, static_cast<std::uint8_t>(up & 0x1f));
}
void Harness::Alt(char letter) { Key(std::toupper(static_cast<unsigned char>(letter)), forms::kAlt, 0); }
void Harness::F10() { Key(forms::kKeyF10); }

void Harness::Click(int x, int y, int button) {
  forms::InputEvent e;
  e.type = forms::InputType::MouseDown;
  e.x = x;
  e.y = y;
  e.button = button;
  Push(e);
  // Push reports input to an ended program as a test failure, so the release is left out.
  if (!Running()) return;  // the press ended the program
  e.type = forms::InputType::MouseUp;
  Push(e);
}

void Harness::DoubleClick(int x, int y) {
  Click(x, y);
  Click(x, y);
}

void Harness::ClickControl(const std::string& form, const std::string& control, int index) {
  forms::Control& c = Ctl(form, control, index);
  // Aims at the middle: a width of 10 gives the left edge plus 5. The clamp keeps a width of 0 on
  // the left edge.
  int x = c.ScreenLeft() + std::max(0, std::min(c.Width() - 1, c.Width() / 2));
  int y = c.ScreenTop();
  if (c.GetKind() == forms::Kind::CheckBox || c.GetKind() == forms::Kind::OptionButton)
    x = c.ScreenLeft() + 1;
  Click(x, y);
}

void Harness::Signal(int signal) { Signals({signal}); }

void Harness::Signals(const std::vector<int>& signals) {
  if (!Running()) {
    ADD_FAILURE() << "A signal sent to a program that is not running.";
    return;
  }
  terminal_.Stop(signals);
  WaitIdle();
}

void Harness::WaitOutsideDescriptorWait() {
  if (started_) terminal_.WaitIdleOutsideDescriptorWait();
}

// Goes in steps so that each timer sees its own time. With 1000 ms to go and a deadline at 300 ms,
// the clock first moves 300 and the program is woken; if no further deadline falls within the
// span, the last step moves 700. The target is fixed at the start, so time the program sleeps away
// counts towards it.
void Harness::Advance(platform::Nanos d) {
  platform::Nanos target = clock_.Monotonic() + d;
  // The guard bounds the rounds, in case the program keeps setting deadlines that are already due.
  for (int guard = 0; guard < 10000000; ++guard) {
    if (!Running()) return;
    WaitIdle();
    // Asked again because the program may have ended while it was settling.
    if (!Running()) return;
    platform::Nanos now = clock_.Monotonic();
    if (now >= target) return;
    auto deadline = terminal_.IdleDeadline();
    if (deadline && *deadline <= target) {
      // A deadline already reached needs no clock movement, only the wake.
      if (*deadline > now) clock_.Advance(*deadline - now);
      terminal_.Wake();
    } else {
      clock_.Advance(target - now);
      terminal_.Wake();
      WaitIdle();
      return;
    }
  }
}

void Harness::AdvanceSeconds(double seconds) {
  Advance(std::chrono::duration_cast<platform::Nanos>(std::chrono::duration<double>(seconds)));
}

std::string Harness::Screen() { return terminal_.Text(); }

std::string Harness::Utf8Screen() { return terminal_.Utf8Text(); }

bool Harness::ScreenHas(const std::string& text) { return Screen().find(text) != std::string::npos; }

forms::Form* Harness::FindForm(const std::string& name) { return forms::Runtime::Get().FindForm(name); }

forms::Form& Harness::Form(const std::string& name) {
  forms::Form* f = FindForm(name);
  if (!f) {
    ADD_FAILURE() << "No form named " << name;
    throw std::runtime_error("No form named " + name);
  }
  return *f;
}

forms::Control& Harness::Ctl(const std::string& form, const std::string& control, int index) {
  forms::Control* c = Form(form).Find(control, index);
  if (!c) {
    ADD_FAILURE() << "No control " << control << " on " << form;
    throw std::runtime_error("No control " + control + " on " + form);
  }
  return *c;
}

forms::Form* Harness::ActiveForm() { return forms::Runtime::Get().ActiveForm(); }

// Beeps can arrive by two ways, the terminal and the sound service, so both counts are added.
int Harness::Beeps() { return terminal_.Beeps() + sound_.Beeps(); }

}  // namespace testsupport
