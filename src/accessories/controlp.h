#pragma once
// The control panel `frmControlPanel`: the colours of every part of the
// screen, the wallpaper, the three-D look and the shadows, one by one or
// from four samples, stored in "FonCtrlP.ini".
#include <memory>

#include "common/scheme.h"
#include "forms/forms.h"

namespace common {
class Session;
}

namespace accessories {

inline const std::string kStoreFailed = "Error writing to FonCtrlP.INI file. Cannot save current settings.";
inline const std::string kStoreQuestion = "Save current settings in FonCtrlP.INI file?";

class ControlPanelForm : public forms::Form {
 public:
  explicit ControlPanelForm(common::Session& session);
  void Build() override;

  bool Changed() const { return changed_; }
  // The look the panel shows: the 18 screen settings, the wallpaper and
  // the scheme colours.
  const common::Look& CurrentLook() const { return look_; }

 private:
  void ApplySchemeToPanel();
  void ShowElement();
  void SwatchChosen(bool fore, int colour);
  void MarkSwatch(bool fore, int colour);
  void WallpaperChosen();
  void SampleChosen();
  void SetEntry(int index, int value);
  // Writes the file; false (and the user told) when it cannot be written.
  bool Store();
  // Puts the look of the load (or of the last Store) back.
  void Restore();

  common::Session& session_;
  common::Look look_{};
  common::Look saved_{};
  bool changed_ = false;
  bool busy_ = false;
  int selected_[2] = {0, 0};  // the selected swatch of each picker: fore, back
};

ControlPanelForm& ControlPanel(common::Session& session);
// The main window's Control Panel command: shows the panel, restored when
// it was minimized.
void ShowControlPanel(common::Session& session);

}  // namespace accessories
