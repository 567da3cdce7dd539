#pragma once
// The program's colour scheme: the background and text colour every
// window gives itself and its controls (the running session's), and the
// label colour (entry 4 of the screen settings table).
#include <array>

namespace forms {
class Form;
}

namespace common {

int SchemeBack();
int SchemeText();
int LabelColour();
void SetScheme(int back, int text);

// Gives a window and every control on it the scheme colours (background
// colour as BackColor, text colour as ForeColor); labels get the label
// colour. Windows call it in their Load handlers and then adjust.
void ApplyScheme(forms::Form& form);

// A stored look: the 18 screen settings, the wallpaper, the text colour
// and the background colour, in the order the control panel keeps them.
using Look = std::array<int, 21>;
// Sample 1, the look of a program without stored colours: the run time's
// standard screen settings, no wallpaper, bright white text on cyan.
Look Sample1();
// Puts a look's screen settings and scheme into effect.
void ApplyLook(const Look& look);
// Sample 1 into effect.
void ApplySample1();

}  // namespace common
