#pragma once
// The main window `Phone`.
#include <array>
#include <map>
#include <optional>

#include "common/commands.h"
#include "common/mainwindow.h"
#include "forms/forms.h"

namespace common {
class Session;
}

namespace app {

class PhoneForm : public forms::Form, public common::MainWindow {
 public:
  // The session's main window from now on.
  explicit PhoneForm(common::Session& session);
  ~PhoneForm() override;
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
  forms::Control* LineStatus() override;
  forms::Control& DateWindow() override;
  forms::Control& TimeWindow() override;
  // ClearMainWindow and ColourMainWindow.
  void Clear() override;
  void Colour() override;

  // The command an item of the menu tree runs; none for the items that
  // open a menu and for separators.
  std::optional<common::Command> CommandOf(const forms::MenuItem& item) const;

 private:
  // The control, the window loaded first, as reaching into a form does.
  forms::Control& Reach(forms::Control* const& control);
  void ShowDateAndTime();

  common::Session& session_;
  forms::Control* date_window_ = nullptr;
  forms::Control* time_window_ = nullptr;
  forms::Control* name_display_ = nullptr;
  forms::Control* number_display_ = nullptr;
  forms::Control* prev_button_ = nullptr;
  forms::Control* next_button_ = nullptr;
  forms::Control* label3_ = nullptr;
  forms::Control* elapsed_window_ = nullptr;
  forms::Control* call_status_ = nullptr;
  forms::Control* modem_status_ = nullptr;
  forms::Control* password_status_ = nullptr;
  forms::Control* line_status_ = nullptr;
  forms::Control* label1_ = nullptr;
  std::array<forms::Control*, 17> keys_{};
  std::map<const forms::MenuItem*, common::Command> commands_;
};

// The main window of the session; it stays loaded for the whole run.
PhoneForm& Phone(common::Session& session);

}  // namespace app
