#pragma once
// The About box `Aboutbox`, also shown as the splash at start-up.
#include "forms/forms.h"

namespace common {
class Session;
}

namespace app {

class AboutForm : public forms::Form {
 public:
  AboutForm();
  void Build() override;
  // The splash over: the OK button visible and enabled again, the box
  // unloaded.
  void EndSplash();

 private:
  friend void ShowSplash(common::Session& session);
  forms::Control* ok_ = nullptr;  // `Cmd_OK`
};

AboutForm& AboutBox(common::Session& session);

// The splash: the About box without its OK button, on the screen for one
// second, then unloaded.
void ShowSplash(common::Session& session);

}  // namespace app
