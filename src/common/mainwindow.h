#pragma once
// The main window as the modules reach it (Session::Main()): its controls
// by what they are, and the events of the key pad, the number display, the
// timers and the Prev/Next buttons handed to the module that acts on them
// (Session::main_hooks). The program sets the main window at start-up.
#include <functional>

namespace forms {
class Control;
class Form;
}  // namespace forms

namespace common {

// Elements of the key pad `DialKey`: 0 to 9 the digits, then these.
enum PadKey : int {
  kPadStar = 10,
  kPadHash = 11,
  kPadClear = 12,
  kPadUnused = 13,
  kPadDial = 14,
  kPadStart = 15,
  kPadStop = 16
};

class MainWindow {
 public:
  virtual ~MainWindow() = default;
  virtual forms::Form& Window() = 0;
  virtual forms::Control& NameDisplay() = 0;
  virtual forms::Control& NumberDisplay() = 0;
  virtual forms::Control& PadKey(int index) = 0;
  virtual forms::Control& PrevButton() = 0;
  virtual forms::Control& NextButton() = 0;
  virtual forms::Control& ElapsedWindow() = 0;
  virtual forms::Control& CallStatus() = 0;
  virtual forms::Control& ModemStatus() = 0;
  virtual forms::Control& PasswordStatus() = 0;
  virtual forms::Control& DateWindow() = 0;
  virtual forms::Control& TimeWindow() = 0;
  // The status line of the line's calls (the missed ones); null in a
  // window without one.
  virtual forms::Control* LineStatus() { return nullptr; }
  // Empties the name and number, hides Prev, Next, Clear and Dial, and
  // forgets the shown entry.
  virtual void Clear() = 0;
  // Gives the window and its controls the scheme colours (after the
  // scheme changed); nothing while the window is not loaded.
  virtual void Colour() = 0;
};

// The main window's events, each handled by the module that owns it.
struct MainWindowHooks {
  std::function<void(int index)> dial_key_click;         // DialKey(index) Click
  std::function<void(int& key_ascii)> number_key_press;  // NumberDisplay KeyPress
  std::function<void()> number_change;                   // NumberDisplay Change
  std::function<void()> timer1;                          // Timer1, 1000 ms
  std::function<void()> timer2;                          // Timer2, 500 ms
  std::function<void(int step)> browse_step;             // Prev -1, Next +1
  std::function<void()> password_check;                  // Resize: shown, or its state changed
};
}  // namespace common
