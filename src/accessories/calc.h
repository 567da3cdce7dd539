#pragma once
// The calculator `frmCalc`, a window beside the main window.
#include <memory>

#include "accessories/calculator.h"
#include "forms/forms.h"

namespace accessories {

class CalcForm : public forms::Form {
 public:
  CalcForm();
  void Build() override;

  const Calculator& Rules() const { return *calc_; }

 private:
  // After an action: the readout and memory shown, the message or beep,
  // the keys back to the key trap.
  void Done(const Calculator::Outcome& outcome);
  void ShowReadout();
  void UpdatePaste();

  std::unique_ptr<Calculator> calc_ = std::make_unique<Calculator>();
};

CalcForm& Calc();
// A fresh, unloaded calculator (at start-up).
void ResetCalc();
// The main window's Calculator command: shows the calculator, restored
// when it was minimized.
void ShowCalc();

}  // namespace accessories
