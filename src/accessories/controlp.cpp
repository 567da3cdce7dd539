// The control panel `frmControlPanel`.
#include "accessories/controlp.h"

#include "accessories/contdraw.h"
#include "accessories/look.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/session.h"
#include "help/help.h"
#include "platform/files.h"
#include "platform/text.h"

namespace accessories {

namespace {

// Smaller than the main window, so that centred over it the main window
// still shows round it.
constexpr int kWidth = 62, kHeight = 18;
const char* const kPickers[2] = {"picFColor", "picBColor"};
const char* const kFrames[2] = {"fraFC", "fraBC"};
const char* const kFrameCaptions[2] = {"&ForeColor", "&BackColor"};

}  // namespace

ControlPanelForm::ControlPanelForm(common::Session& session)
    : forms::Form("frmControlPanel"), session_(session) {}

// Creates the controls first, then wires handlers that look them up by name when they run. The
// lists are filled in OnLoad instead, because their first selections act on the look read there.
void ControlPanelForm::Build() {
  SetCaption("Control Panel");
  Move(0, 0, kWidth, kHeight);
  using forms::Kind;
  Add(Kind::Label, "lblColorElement", 1, 0, 21, 1, "Screen &Element:");
  forms::Control& elements = Add(Kind::ListBox, "lstColorElement", 1, 1, 21, 10);
  forms::Control& sample = Add(Kind::Label, "lblSample", 1, 12, 21, 3, "Sample");
  sample.SetAlignment(forms::kAlignCenter);

  for (int p = 0; p < 2; ++p) {
    forms::Control& frame = Add(Kind::Frame, kFrames[p], 23, 6 * p, 18, 6, kFrameCaptions[p]);
    for (int k = 0; k < 16; ++k) {
      // Swatch k offers colour k, eight to a row in cells of 2 by 2: k = 10 goes to column 4, row
      // 2. The block of 16 by 4 cells fits in the frame's 18 by 6.
      forms::Control& swatch = AddAt(Kind::PictureBox, kPickers[p], k, 2 * (k % 8), 2 * (k / 8), 2, 2);
      swatch.SetContainer(&frame);
      const bool fore = p == 0;
      swatch.OnClick = [this, fore, k] { SwatchChosen(fore, k); };
      // Left and Right step through the 16 colours and wrap: Right on 15 gives 0, Left on 0 gives
      // (0 + 15) % 16 = 15. With two rows of eight, Up and Down both switch to the other row, so 3
      // goes to 11 and 11 back to 3.
      swatch.OnKeyDown = [this, fore, k](int& key, int) {
        int next;
        if (key == forms::kKeyRight)
          next = (k + 1) % 16;
        else if (key == forms::kKeyLeft)
          next = (k + 15) % 16;
        else if (key == forms::kKeyDown || key == forms::kKeyUp)
          next = k < 8 ? k + 8 : k - 8;
        else
          return;
        key = 0;
        SwatchChosen(fore, next);
      };
      swatch.OnGotFocus = [this, p, k] {
        (*this)(kFrames[p]).SetCaption(std::string("* ") + kFrameCaptions[p]);
        // The picker's access key reaches its first swatch: the selected
        // one takes the focus.
        if (k != selected_[p]) (*this)(kPickers[p], selected_[p]).SetFocus();
      };
      swatch.OnLostFocus = [this, p] { (*this)(kFrames[p]).SetCaption(kFrameCaptions[p]); };
    }
  }

  forms::Control& store = Add(Kind::CommandButton, "cmdStore", 45, 0, 13, 1, "Sto&re");
  forms::Control& cancel = Add(Kind::CommandButton, "cmdCancel", 45, 2, 13, 1, "&Cancel");
  cancel.SetCancel(true);
  forms::Control& help = Add(Kind::CommandButton, "cmdHelp", 45, 4, 13, 1, "&Help");
  forms::Control& wallpaper = Add(Kind::CommandButton, "cmdWallpaper", 45, 6, 13, 1, "&Wallpaper");
  forms::Control& combo = Add(Kind::ComboBox, "cboWallpaper", 45, 7, 15, 1);
  combo.SetComboStyle(2);
  forms::Control& samples_button = Add(Kind::CommandButton, "cmdSamples", 45, 9, 13, 1, "Set&ups");
  forms::Control& samples = Add(Kind::ListBox, "SamplesList", 45, 10, 15, 4);
  forms::Control& three_d = Add(Kind::CheckBox, "chkThreeD", 23, 13, 21, 1, "&Three Dimensional");
  forms::Control& shadow = Add(Kind::CheckBox, "chkShadow", 23, 15, 21, 1, "Window &Shadow");

  elements.OnClick = [this] { ShowElement(); };
  combo.OnClick = [this] { WallpaperChosen(); };
  combo.OnKeyPress = [this](int& key) {
    if (key != forms::kKeyReturn) return;
    key = 0;
    WallpaperChosen();
  };
  samples.OnClick = [this] { SampleChosen(); };
  samples.OnKeyPress = [this](int& key) {
    if (key != forms::kKeyReturn) return;
    key = 0;
    SampleChosen();
  };
  three_d.OnClick = [this] {
    SetEntry(forms::kThreeD, (*this)("chkThreeD").Value() == 1 ? -1 : 0);
    changed_ = true;
  };
  shadow.OnClick = [this] {
    SetEntry(forms::kWindowShadow, (*this)("chkShadow").Value() == 1 ? -1 : 0);
    changed_ = true;
  };
  wallpaper.OnClick = [this] { (*this)("cboWallpaper").SetFocus(); };
  samples_button.OnClick = [this] { (*this)("SamplesList").SetFocus(); };
  help.OnClick = [this] { help::ShowHelp(session_, "Control Panel", 3); };
  store.OnClick = [this] {
    common::ResetIdle();
    if (Store()) Unload();
  };
  // Restore runs WallpaperChosen, which sets changed_, so the flag is cleared after it; Unload
  // then finds nothing changed and asks no question. busy_ keeps WallpaperChosen from moving the
  // focus to the combo of a hidden form.
  cancel.OnClick = [this] {
    busy_ = true;
    Hide();
    Restore();
    changed_ = false;
    busy_ = false;
    Unload();
  };

  OnLoad = [this] {
    common::ResetIdle();
    // busy_ makes SampleChosen return at once, so selecting the first sample below does not put
    // Sample 1 over the stored look.
    busy_ = true;
    forms::Control& combo = (*this)("cboWallpaper");
    for (const Wallpaper& w : Wallpapers()) combo.AddItem(w.name);
    forms::Control& samples = (*this)("SamplesList");
    for (int s = 1; s <= kSampleCount; ++s) samples.AddItem("Sample" + platform::NumberText(s));
    samples.SetListIndex(0);

    // The stored look (Sample 1 when there is none); the wallpaper's
    // selection sets the desktop pattern.
    look_ = ReadStoredLook();
    common::ApplyLook(look_);
    combo.SetListIndex(look_[kLookWallpaper]);
    ApplySchemeToPanel();
    session_.Main().Colour();
    // Taken after the combo's selection, because WallpaperChosen rewrites the pattern entry to
    // match the wallpaper. A file with pattern 178 but wallpaper 3 is thus saved here with pattern
    // 0.
    saved_ = look_;

    (*this)("chkThreeD").SetValue(look_[forms::kThreeD] == -1 ? 1 : 0);
    (*this)("chkShadow").SetValue(look_[forms::kWindowShadow] == -1 ? 1 : 0);
    forms::Control& elements = (*this)("lstColorElement");
    for (const ScreenElement& e : ScreenElements()) elements.AddItem(e.name);
    elements.SetListIndex(0);
    Centre();
    changed_ = false;
    busy_ = false;
  };

  // Store and Cancel clear changed_ before they unload, so the question comes up for other ways of
  // closing with changes pending. Setting cancel to 1 keeps the panel open, both after a failed
  // Store and for an answer that is neither Yes nor No.
  OnUnload = [this](int& cancel) {
    if (!changed_) return;
    const int answer = common::ShowMessage(kStoreQuestion, common::kMsgNoYesCancel, "Control Panel");
    if (answer == common::kAnswerYes) {
      // A Store that fails keeps the panel open with its changes.
      if (!Store()) cancel = 1;
    } else if (answer == common::kAnswerNo) {
      busy_ = true;
      Restore();
      changed_ = false;
      busy_ = false;
    } else {
      cancel = 1;
    }
  };
}

// Entries below kScreenSettingCount take effect on the screen at once. The wallpaper and the two
// scheme colours (18 to 20) are just recorded in look_; the caller applies them with
// ApplyWallpaper or ApplySchemeToPanel.
void ControlPanelForm::SetEntry(int index, int value) {
  look_[static_cast<std::size_t>(index)] = value;
  if (index < forms::kScreenSettingCount) forms::Runtime::Get().SetSetting(index, value);
}

void ControlPanelForm::ApplySchemeToPanel() {
  const int back = look_[kLookBack], text = look_[kLookText];
  common::SetScheme(back, text);
  SetBackColor(back);
  SetForeColor(text);
  for (const auto& control : Controls()) {
    const forms::Kind kind = control->GetKind();
    // The swatches keep their own colours, as those are what the pickers offer. Command buttons
    // take the back colour below but not the text colour, which has its own row in ScreenElements.
    if (kind == forms::Kind::PictureBox || kind == forms::Kind::Timer) continue;
    control->SetBackColor(back);
    if (kind != forms::Kind::CommandButton) control->SetForeColor(text);
  }
}

// The selected row of ScreenElements says which entries to show: "Title Bar" reads look_[17] for
// the text and look_[16] for the background. A row with back -1, such as "Command Button", hides
// the background picker and gives the sample the form's own colour. No selection counts as row 0.
void ControlPanelForm::ShowElement() {
  common::ResetIdle();
  const int index = std::max(0, (*this)("lstColorElement").ListIndex());
  const ScreenElement& e = ScreenElements()[static_cast<std::size_t>(index)];
  forms::Control& sample = (*this)("lblSample");
  forms::Control& back_frame = (*this)("fraBC");
  if (e.back < 0) {
    back_frame.SetVisible(false);
    sample.SetBackColor(BackColor());
  } else {
    back_frame.SetVisible(true);
    sample.SetBackColor(look_[static_cast<std::size_t>(e.back)]);
  }
  sample.SetForeColor(look_[static_cast<std::size_t>(e.fore)]);
  MarkSwatch(true, look_[static_cast<std::size_t>(e.fore)]);
  MarkSwatch(false, e.back < 0 ? 0 : look_[static_cast<std::size_t>(e.back)]);
}

void ControlPanelForm::MarkSwatch(bool fore, int colour) {
  const int p = fore ? 0 : 1;
  selected_[p] = colour & 15;
  for (int k = 0; k < 16; ++k) {
    forms::Control& swatch = (*this)(kPickers[p], k);
    DrawSwatch(swatch, k, k == selected_[p]);
    // Tab stops at the selected swatch only; the arrow keys move on.
    swatch.SetTabStop(k == selected_[p]);
  }
}

void ControlPanelForm::SwatchChosen(bool fore, int colour) {
  common::ResetIdle();
  const int index = std::max(0, (*this)("lstColorElement").ListIndex());
  const ScreenElement& e = ScreenElements()[static_cast<std::size_t>(index)];
  const int entry = fore ? e.fore : e.back;
  if (entry < 0) return;
  SetEntry(entry, colour);
  if (entry == kLookText || entry == kLookBack) ApplySchemeToPanel();
  forms::Control& sample = (*this)("lblSample");
  if (fore)
    sample.SetForeColor(colour);
  else
    sample.SetBackColor(colour);
  // MarkSwatch has to update selected_ before the focus moves; with the old value still there, the
  // swatch's OnGotFocus would send the focus back to the previous one.
  MarkSwatch(fore, colour);
  (*this)(kPickers[fore ? 0 : 1], colour).SetFocus();
  changed_ = true;
}

void ControlPanelForm::WallpaperChosen() {
  common::ResetIdle();
  const int index = std::max(0, (*this)("cboWallpaper").ListIndex());
  if (index < kWallpaperCount) {
    look_[kLookWallpaper] = index;
    ApplyWallpaper(session_, index);
    // ApplyWallpaper has set a new pattern on the run time, so it is copied into look_ to keep
    // entries 7 and 18 in agreement: "Hearts" (index 6) gives pattern 3.
    look_[forms::kDesktopPattern] = forms::Runtime::Get().Setting(forms::kDesktopPattern);
    // Showing the brick wall restacks the windows, so the focus is put back on the combo, except
    // while the panel is loading or restoring.
    if (index == kBricks && !busy_) (*this)("cboWallpaper").SetFocus();
  }
  changed_ = true;
}

void ControlPanelForm::SampleChosen() {
  if (busy_) return;
  common::ResetIdle();
  changed_ = true;
  const int number = std::max(0, (*this)("SamplesList").ListIndex()) + 1;
  const common::Look sample = Sample(number);
  for (int i = 0; i < forms::kScreenSettingCount; ++i) SetEntry(i, sample[static_cast<std::size_t>(i)]);
  Refresh();
  forms::Control& combo = (*this)("cboWallpaper");
  // A change of selection applies the wallpaper through the combo's OnClick. When the combo
  // already stands at the right row, as when going from Sample 2 to Sample 3 (both use 2),
  // WallpaperChosen is called directly.
  if (combo.ListIndex() == sample[kLookWallpaper])
    WallpaperChosen();
  else
    combo.SetListIndex(sample[kLookWallpaper]);
  look_[kLookText] = sample[kLookText];
  look_[kLookBack] = sample[kLookBack];
  ApplySchemeToPanel();
  (*this)("chkThreeD").SetValue(look_[forms::kThreeD] == -1 ? 1 : 0);
  (*this)("chkShadow").SetValue(look_[forms::kWindowShadow] == -1 ? 1 : 0);
  // Sample 4 uses the bricks, for which WallpaperChosen moved the focus to the combo; this returns
  // it to the list the user is working in.
  if (number == 4) (*this)("SamplesList").SetFocus();
  // ApplySchemeToPanel has painted the sample label in the scheme colours, so the selected
  // element's colours and swatch marks are redrawn last.
  ShowElement();
}

bool ControlPanelForm::Store() {
  session_.Main().Colour();
  try {
    StoreLook(look_);
  } catch (const platform::FileError& e) {
    common::ShowMessage(kStoreFailed + platform::CR + platform::CR + e.what(), common::kMsgOk,
                        "Control Panel");
    return false;
  }
  // A failed write returns before this point: saved_ then still holds the old look for Restore,
  // and changed_ stays set.
  saved_ = look_;
  changed_ = false;
  return true;
}

void ControlPanelForm::Restore() {
  look_ = saved_;
  forms::Runtime& rt = forms::Runtime::Get();
  for (int i = 0; i < forms::kScreenSettingCount; ++i) rt.SetSetting(i, look_[static_cast<std::size_t>(i)]);
  Refresh();
  forms::Control& combo = (*this)("cboWallpaper");
  if (combo.ListIndex() == look_[kLookWallpaper])
    WallpaperChosen();
  else
    combo.SetListIndex(look_[kLookWallpaper]);
  // WallpaperChosen above writes the wallpaper and pattern entries of look_ again, so the saved
  // look is copied a second time. It also sets changed_, which the callers of Restore clear
  // afterwards.
  look_ = saved_;
  ApplySchemeToPanel();
  // A Store that failed has coloured the main window already.
  session_.Main().Colour();
}

ControlPanelForm& ControlPanel(common::Session& session) { return session.Get<ControlPanelForm>(); }

void ShowControlPanel(common::Session& session) {
  ControlPanelForm& form = ControlPanel(session);
  form.Show();
  if (form.GetWindowState() == forms::kMinimized) form.SetWindowState(forms::kNormal);
}

}  // namespace accessories
