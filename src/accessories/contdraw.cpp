#include "accessories/contdraw.h"

#include <vector>

#include "accessories/look.h"
#include "common/mainwindow.h"
#include "common/session.h"

namespace accessories {

namespace {

// The brick wall is drawn into a borderless window that covers the
// screen and is kept under every other window, so that it stays as the
// desktop: the run time paints its desktop with a pattern character only.
class WallForm : public forms::Form {
 public:
  WallForm() : Form("Wallpaper") {}

  void Build() override {
    SetBorderStyle(forms::kBorderNone);
    SetControlBox(false);
    SetWindowState(forms::kMaximized);  // covers the screen whatever its size
    forms::Runtime& rt = forms::Runtime::Get();
    Move(0, 0, rt.ScreenWidth(), rt.ScreenHeight());
    forms::Control& wall = Add(forms::Kind::PictureBox, "picWall", 0, 0, rt.ScreenWidth(), rt.ScreenHeight());
    wall.SetTabStop(false);
    // A click on the desktop brought the wall to the front: the windows go
    // back over it.
    wall.OnMouseDown = [this](int, int, int, int) { KeepBehind(); };
    // A terminal that changes size gets a wall of its new size.
    OnResize = [this] { Draw(); };
  }

  void Draw() {
    forms::Runtime& rt = forms::Runtime::Get();
    const int width = rt.ScreenWidth(), height = rt.ScreenHeight();
    Move(0, 0, width, height);
    SetBackColor(0);
    forms::Control& wall = (*this)("picWall");
    wall.Move(0, 0, width, height);
    wall.SetForeColor(7);
    wall.SetBackColor(0);
    wall.Cls();
    const std::vector<std::string> rows = BrickRows(height);
    for (int r = 0; r < height; ++r)
      if (!rows[static_cast<std::size_t>(r)].empty())
        wall.PrintAt(0, r, rows[static_cast<std::size_t>(r)], 0, 4);
  }

  void KeepBehind() {
    forms::Runtime& rt = forms::Runtime::Get();
    const std::vector<forms::Form*> order = rt.ZOrder();
    for (forms::Form* form : order)
      if (form != this && form->Visible()) rt.BringToFront(form);
  }
};

}  // namespace

void ApplyWallpaper(common::Session& session, int index) {
  forms::Runtime& rt = forms::Runtime::Get();
  rt.SetSetting(forms::kDesktopPattern, WallpaperPattern(index));
  // The wall is made when it is first wanted.
  WallForm* wall = session.Peek<WallForm>();
  if (index != kBricks) {
    if (wall && wall->Loaded()) wall->Unload();
    return;
  }
  if (!wall) wall = &session.Get<WallForm>();
  wall->Load();
  wall->Draw();
  wall->Show(false);
  wall->KeepBehind();
}

bool BrickWallShown(const common::Session& session) {
  const WallForm* wall = session.Peek<WallForm>();
  return wall && wall->Visible();
}

void PutLookIntoEffect(common::Session& session, const common::Look& look) {
  common::ApplyLook(look);
  ApplyWallpaper(session, look[kLookWallpaper]);
  session.Main().Colour();
}

void PutStoredLookIntoEffect(common::Session& session) { PutLookIntoEffect(session, ReadStoredLook()); }

void DrawSwatch(forms::Control& swatch, int colour, bool selected) {
  swatch.SetBackColor(colour);
  swatch.Cls();
  if (!selected) return;
  // Light marks on the dark colours, dark ones on the light colours.
  const int mark = (colour == 7 || colour >= 9) ? 0 : 15;
  swatch.PrintAt(0, 0, "\xDA\xBF", mark, colour);
  swatch.PrintAt(0, 1, "\xC0\xD9", mark, colour);
}

}  // namespace accessories
