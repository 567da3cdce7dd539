#pragma once
// Book files as the program keeps them, built for tests: "DialLst1.Dat"
// with its two settings records before the entries, "DialLst2.Dat" with
// entries alone, every entry numbered (RecNum) by its position.
#include <string>
#include <vector>

namespace testsupport {

// What the settings records of book 1 hold. The defaults are those of a
// new book: no modem, tone dialing, the standard log titles, both logs
// normal, the call-active beep on every 30 seconds.
struct BookSettings {
  // Settings record 1.
  std::string port;         // ComPortName, "COM1:" ...; blank for none
  int no_modem = -1;        // -1 No Modem, 0 the port is used
  std::string mode = "DT";  // DialMode: "DT" tone, "DP" pulse
  std::string pre, post;    // PreModemSetUpStr, PostModemSetUpStr
  std::string prefix;       // DialPrefix
  std::string password;     // PasswordSlot; blank for none
  std::string screen_saver = "-10";  // ScreenSaverSetting: on after 10 minutes
  int redial_volume = 0;    // Hi * 100 + Lo
  int return_address = 0;   // book + 4 * record
  // Settings record 2.
  std::string log1_title = "Phone Log for Book 1";
  std::string log2_title = "Phone Log for Book 2";
  int log_modes = 0;  // bit 1 log 1 extended, bit 0 log 2 extended
  int beep_on = -1;
  int beep_interval = 30;
};

// One entry; the texts are cut or blank-padded to their fields.
struct BookEntry {
  std::string name{}, number{}, company{}, city{}, state{}, special{}, remarks{};
  int log_it = 1;
  int job_code = 0;
};

// The two settings records (618 bytes).
std::string SettingsRecords(const BookSettings& settings = {});
// One entry record whose RecNum is its position in the file.
std::string EntryRecord(const BookEntry& entry, int position);
// Book 1: the settings records, then the entries from record 3.
std::string Book1File(const BookSettings& settings, const std::vector<BookEntry>& entries = {});
// Book 2: the entries from record 1.
std::string Book2File(const std::vector<BookEntry>& entries);

}  // namespace testsupport
