#pragma once
// The screen saver: its settings window `Blnkscreenfrm`, whose idle timer
// counts the minutes without activity for the whole run, and the saver
// display, a black window over the whole screen on which the message
// walks down one row a second while the program's other timers go on.
#include <optional>
#include <string>

namespace common {
class Session;
}

namespace sys {

// ---- rules ----

// The minutes typed in the Minutes box: a whole number from 1 to 9999
// (blanks around it allowed); nullopt for anything else.
std::optional<int> ParseMinutes(const std::string& text);
// A stored screen-saver setting ("-10"): switched on when its value is
// negative; the delay is its magnitude in whole minutes, 1 to 9999 (a
// damaged setting gets the nearest delay in that range).
bool SaverActive(const std::string& setting);
int IdleDelayMinutes(const std::string& setting);
// The setting for a delay: "-10" when switched on, "10" when off.
std::string SettingText(int minutes, bool active);
// The message as the display shows it on a screen of this width: the
// program name when it is blank, cut so that it fits with a column to
// spare on each side.
std::string DisplayMessage(const std::string& message, int screen_width);
// The 1-based column the message starts at: half the free width, a half
// going to the even column (10 characters on 80 columns: column 35).
int MessageColumn(int length, int screen_width);
// The rows the message walks (1 to this, 22 on a screen of 25 rows).
int WalkRows(int screen_height);

// ---- the windows ----

// Mode 0: the settings window (and the display after Now); mode 1: the
// saver display at once.
void ScreenSaver(common::Session& session, int mode);
// Start-up: the window loaded, Active and the idle timer as stored.
void StartUpScreenSaver(common::Session& session, bool active);
// Stops the idle timer; true when it was running.
bool SuspendIdleTimer(common::Session& session);
void ResumeIdleTimer(common::Session& session);

}  // namespace sys
