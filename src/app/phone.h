#pragma once
// The main window `Phone`.
#include <functional>

#include "forms/forms.h"

namespace app {

class PhoneForm : public forms::Form {
 public:
  PhoneForm();
  void Build() override;
};

// The main window; it stays loaded for the whole run.
PhoneForm& Phone();
// A fresh main window for a new run of the program (start-up calls it).
void ResetPhone();

// Hooks through which the dialing and browsing modules take the main
// window's key pad, number display, timers and Prev/Next buttons.
struct PhoneHooks {
  std::function<void(int index)> dial_key_click;         // DialKey(index) Click
  std::function<void(int& key_ascii)> number_key_press;  // NumberDisplay KeyPress
  std::function<void()> number_change;                   // NumberDisplay Change
  std::function<void()> timer1;                          // Timer1, 1000 ms
  std::function<void()> timer2;                          // Timer2, 500 ms
  std::function<void(int step)> browse_step;             // Prev -1, Next +1
  std::function<void()> password_check;                  // Resize, normal state
};
PhoneHooks& Hooks();

void ClearMainWindow();
void ColourMainWindow();

}  // namespace app
