#pragma once
// The calculator `frmCalc`, a window beside the main window.
#include <memory>

#include "accessories/calculator.h"
#include "forms/forms.h"

namespace common {
class Session;
}

namespace accessories {

class CalcForm : public forms::Form {
 public:
  explicit CalcForm(common::Session& session);
  void Build() override;

  const Calculator& Rules() const { return *calc_; }

 private:
  // After an action: the readout and memory shown, the message or beep,
  // the keys back to the key trap.
  void Done(const Calculator::Outcome& outcome);
  void ShowReadout();
  void UpdatePaste();

  common::Session& session_;
  std::unique_ptr<Calculator> calc_ = std::make_unique<Calculator>();
};

CalcForm& Calc(common::Session& session);
// The main window's Calculator command: shows the calculator, restored
// when it was minimized.
void ShowCalc(common::Session& session);

}  // namespace accessories
