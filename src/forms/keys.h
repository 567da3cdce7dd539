#pragma once
// Key codes of KeyDown events (the virtual-key numbering of the platform)
// and the shift mask.
namespace forms {

enum KeyCode : int {
  kKeyBack = 8,
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyInsert = 45,
  kKeyDelete = 46,
  kKey0 = 48,  // '0' .. '9' are 48 .. 57
  kKeyA = 65,  // 'A' .. 'Z' are 65 .. 90
  kKeyF1 = 112,
  kKeyF2,
  kKeyF3,
  kKeyF4,
  kKeyF5,
  kKeyF6,
  kKeyF7,
  kKeyF8,
  kKeyF9,
  kKeyF10,
  kKeyF11,
  kKeyF12,
  kKeyOther = 255,  // a typed character with no key code of its own
};

enum ShiftMask : int { kShift = 1, kCtrl = 2, kAlt = 4 };

// KeyPress characters (key_ascii) are the code-page bytes the keys type.
// The control keys type the ASCII control codes, which for Backspace, Tab,
// Enter and Esc are the numbers of their key codes above (kKeyBack,
// kKeyTab, kKeyReturn, kKeyEscape); Ctrl with a letter types 1 to 26.
inline constexpr int kFirstPrintable = 32;  // the blank; below it the control codes
constexpr int CtrlChar(char letter) { return letter & 0x1f; }

}  // namespace forms
