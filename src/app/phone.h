#pragma once
// The main window `Phone`.
#include "common/mainwindow.h"
#include "forms/forms.h"

namespace app {

class PhoneForm : public forms::Form, public common::MainWindow {
 public:
  PhoneForm();
  void Build() override;

  // What the modules reach of the main window.
  forms::Form& Window() override { return *this; }
  forms::Control& NameDisplay() override;
  forms::Control& NumberDisplay() override;
  forms::Control& PadKey(int index) override;
  forms::Control& PrevButton() override;
  forms::Control& NextButton() override;
  forms::Control& ElapsedWindow() override;
  forms::Control& CallStatus() override;
  forms::Control& ModemStatus() override;
  forms::Control& PasswordStatus() override;
  forms::Control& DateWindow() override;
  forms::Control& TimeWindow() override;
  void Clear() override;
  void Colour() override;
};

// The main window; it stays loaded for the whole run.
PhoneForm& Phone();
// A fresh main window for a new run of the program (start-up calls it).
void ResetPhone();

void ClearMainWindow();
void ColourMainWindow();

}  // namespace app
