/*
 * Holds the background and text colour in the running session and the other colours in the forms
 * run time's settings. ApplyLook sets both from one array, and ApplyScheme then puts the colours
 * on one window and its controls. A window that is already open needs ApplyScheme again to follow
 * a change.
 */
#include "common/scheme.h"

#include "common/session.h"
#include "forms/forms.h"

namespace common {

namespace {
constexpr int kSample1Wallpaper = 2, kSample1Text = 15, kSample1Back = 3;
static_assert(Scheme{}.back == kSample1Back && Scheme{}.text == kSample1Text, "a new scheme is Sample 1's");

// The running session's scheme; Sample 1 while no run is in progress.
Scheme Current() {
  const Session* session = RunningSession();
  return session ? session->scheme : Scheme{};
}
}  // namespace

int SchemeBack() { return Current().back; }
int SchemeText() { return Current().text; }
int LabelColour() { return forms::Runtime::Get().Setting(forms::kButtonFore); }

void SetScheme(int back, int text) {
  // Only the low four bits are kept, so a colour is 0 to 15: 17 becomes 1. Without a running
  // session nothing is stored.
  if (Session* session = RunningSession()) session->scheme = Scheme{back & 15, text & 15};
}

void ApplyScheme(forms::Form& form) {
  form.SetBackColor(SchemeBack());
  form.SetForeColor(SchemeText());
  for (const auto& control : form.Controls()) {
    control->SetBackColor(SchemeBack());
    control->SetForeColor(control->GetKind() == forms::Kind::Label ? LabelColour() : SchemeText());
  }
}

Look Sample1() {
  Look look{};
  const auto& standard = forms::StandardScreenSettings();
  for (int i = 0; i < forms::kScreenSettingCount; ++i) look[i] = standard[i];
  look[18] = kSample1Wallpaper;
  look[19] = kSample1Text;
  look[20] = kSample1Back;
  return look;
}

void ApplyLook(const Look& look) {
  forms::Runtime& rt = forms::Runtime::Get();
  for (int i = 0; i < forms::kScreenSettingCount; ++i) rt.SetSetting(i, look[i]);
  // A look keeps the text colour before the background, but SetScheme takes the background first.
  // Sample 1 thus gives SetScheme(3, 15).
  SetScheme(look[20], look[19]);
}

void ApplySample1() { ApplyLook(Sample1()); }

}  // namespace common
