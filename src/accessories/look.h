#pragma once
// The looks the control panel keeps: the four samples, the wallpapers,
// the screen elements it edits, the settings file "FonCtrlP.ini" and the
// brick wall drawn as a wallpaper.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/scheme.h"

namespace accessories {

inline const std::string kControlPanelFile = "FonCtrlP.ini";

// Places in a look beyond the 18 screen settings.
enum LookIndex : int { kLookWallpaper = 18, kLookText = 19, kLookBack = 20, kLookSize = 21 };

// The wallpapers of the combo box, with the desktop pattern each sets.
struct Wallpaper {
  const char* name;
  int pattern;  // the pattern character; 0 for the drawn brick wall
};
inline constexpr int kWallpaperCount = 13;
inline constexpr int kBricks = 3;
const std::array<Wallpaper, kWallpaperCount>& Wallpapers();
// The pattern character of a wallpaper index (0 for the brick wall and
// for an index outside the table).
int WallpaperPattern(int index);

// "Sample 1" to "Sample 4".
inline constexpr int kSampleCount = 4;
common::Look Sample(int number);

// The screen elements of the list, with the places in a look that their
// ForeColor and BackColor pickers edit (-1: none). "Telvox Forms" edits
// the text and background colour of the scheme.
struct ScreenElement {
  const char* name;
  int fore;
  int back;
};
inline constexpr int kElementCount = 10;
const std::array<ScreenElement, kElementCount>& ScreenElements();

// Whether every value of a look is in its range: colours 0 to 15, the
// shadow and the three-D look -1 or 0, the pattern a byte, the wallpaper
// 0 to 12.
bool ValidLook(const common::Look& look);
// A look from the bytes of the settings file: 21 whole numbers separated
// by blanks or line ends. Nothing when a number is missing, is not a
// whole number, is out of its range, or more follow.
std::optional<common::Look> ParseLookFile(const std::string& bytes);
// The settings file's bytes: 21 lines of number text, a blank and CR LF.
std::string LookFileText(const common::Look& look);

// The stored look; Sample 1 when the file is missing, unreadable or bad.
common::Look ReadStoredLook();
// Writes the look to the settings file through a temporary file renamed
// over the old one. Throws platform::FileError; the old file then stays.
void StoreLook(const common::Look& look);

// The brick wall on a screen of the given height, row by row from the
// top: each row drawn is 80 characters of the wall, a row left empty is
// not drawn (it stays black).
std::vector<std::string> BrickRows(int screen_height);

}  // namespace accessories
