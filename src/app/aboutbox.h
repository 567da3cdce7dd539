#pragma once
// The About box `Aboutbox`, also shown as the splash at start-up.
#include "forms/forms.h"

namespace app {

class AboutForm : public forms::Form {
 public:
  AboutForm();
  void Build() override;
};

AboutForm& AboutBox();

// The splash: the About box without its OK button, on the screen for one
// second, then unloaded.
void ShowSplash();

// Makes fresh windows for a new run of the program (start-up calls it).
void ResetAboutBox();

}  // namespace app
