#pragma once
// Program-wide constants and the small shared routines of the main window
// module: CheckLength, Pause, FileExists, NumberText, the idle count and the
// colour scheme every window applies to itself.
#include <string>

namespace app {

inline const std::string kProgramName = "Telvox";
inline const std::string kVersion = "Version 2.12";
inline const std::string kDataVersion = "2.12";  // kVersion from its 9th character on
inline const std::string CR = "\r";
inline const std::string CRLF = "\r\n";

// Closing flag: set while the main window is being unloaded.
bool& ClosingFlag();

// A whole number as text: a leading blank when not negative, else "-".
std::string NumberText(long value);

// A whole number plus a half-step (value2 / 2) rounded to the nearest
// whole number, a half going to the even neighbour (5 gives 2, 7 gives 4).
int RoundHalves(int value2);

// The numeric value at the start of a text: leading blanks skipped, an
// optional sign, digits with at most one decimal point; 0 when there are
// no digits ("-10" gives -10, "2.12" gives 2.12, "" gives 0).
double Val(const std::string& text);

// Warns (beep and message) when a typed text is longer than its field.
void CheckLength(const std::string& text, int max);
// The warning CheckLength shows: " 30 characters entered." CR "max =  25".
std::string LengthMessage(int length, int max);
// Set by the view and edit form while it fills its text boxes from a
// record; CheckLength then only resets the idle count.
bool& FillingFlag();

// Sleeps the given seconds on the monotonic clock; no event is handled.
void Pause(double seconds);

// Number of entries of the current directory matching a wildcard pattern.
int FileExists(const std::string& pattern);

// Idle count: minutes without user activity (reset by every handler that
// reacts to the user).
int& IdleCount();
void ResetIdle();

// The program's colour scheme (background and text colour) and the label
// colour (entry 4 of the screen settings table).
int SchemeBack();
int SchemeText();
int LabelColour();
void SetScheme(int back, int text);

}  // namespace app

namespace forms { class Form; }
namespace app {
// Gives a window and every control on it the scheme colours (background
// colour as BackColor, text colour as ForeColor); labels get the label
// colour. Windows call it in their Load handlers and then adjust.
void ApplyScheme(forms::Form& form);
}  // namespace app
