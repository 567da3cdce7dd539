#pragma once
// What the control panel draws beyond its own window: the look put into
// effect on the whole screen, the brick wall behind the windows and the
// main window in the scheme colours.
#include "common/scheme.h"
#include "forms/forms.h"

namespace common {
class Session;
}

namespace accessories {

// Puts a look into effect: the screen settings, the wallpaper (the brick
// wall drawn for "Bricks") and the scheme; the main window is recoloured.
void PutLookIntoEffect(common::Session& session, const common::Look& look);
// The look stored in "FonCtrlP.ini" (Sample 1 when there is none) into
// effect: what start-up does.
void PutStoredLookIntoEffect(common::Session& session);

// Sets the desktop pattern of a wallpaper (entry 7 of the screen
// settings); "Bricks" draws the brick wall behind every window and leaves
// the pattern 0, any other wallpaper takes the wall away.
void ApplyWallpaper(common::Session& session, int index);
// Whether the brick wall is shown behind the windows.
bool BrickWallShown(const common::Session& session);

// A colour swatch of a picker: 2 by 2 cells of its colour, marked by the
// corners when it is the selected one.
void DrawSwatch(forms::Control& swatch, int colour, bool selected);

}  // namespace accessories
