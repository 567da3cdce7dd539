#pragma once
// The modem command lines, the result codes and the texts built from them.
// Plain functions: the dial sequence calls them and the tests call them
// directly. Every line ends with a CR (byte 13) and nothing else.
#include <optional>
#include <string>
#include <vector>

#include "bookdata/bookfile.h"

namespace dialer {

// The modem settings a dial cycle uses (taken from the settings in memory).
struct ModemSetup {
  std::string port_name;              // "COM1:" ..., empty when no port is chosen
  std::string dial_command = "ATDT";  // "ATDT" or "ATDP"
  std::string pre_modem;              // sent before dialing when not empty
  std::string post_modem;             // sent after hanging up when not empty
  std::string prefix;                 // dialed ahead of the number
  int hi_volume = 0;                  // speaker while dialing; 0: no busy redial
  int lo_volume = 0;                  // speaker after the call
  bool no_modem = false;
};

// The setup of the settings held in memory (defined with the dial sequence).
ModemSetup ModemSetupOf(const bookdata::Settings& settings);

// Removes every byte below 32 (CR, LF, ESC, ...) so that a book field or a
// set-up string can never end a command line early or start one of its own.
std::string StripControlBytes(const std::string& text);

// "ATQ0X4V0E1M1L" + the Hi volume (the Lo volume when Hi is 0) + CR.
std::string InitLine(int hi_volume, int lo_volume);
// The dial command + (prefix + ",") + number + (";" when a special number
// follows) + CR.
std::string DialLine(const std::string& dial_command, const std::string& prefix, const std::string& number,
                     bool special_follows);
// One line per "~"-separated segment of a special number: every segment
// but the last ends in ";".
std::vector<std::string> SpecialNumberLines(const std::string& dial_command, const std::string& special);
inline const std::string kHangUpLine = "ATV1H0\r";
// "ATL" + the Lo volume + CR.
std::string LoVolumeLine(int lo_volume);

// The lines of one dial cycle before the Connect window shows: the first
// line, the pre-modem string, the dial line.
std::vector<std::string> OpeningLines(const ModemSetup& setup, const std::string& number,
                                      bool special_follows);
// The lines after it closes: hang up, the post-modem string, the Lo volume.
std::vector<std::string> ClosingLines(const ModemSetup& setup);

// Seconds of pause after each special-number segment: 6 + the digit after
// "Tilde=" in the remarks (0 when there is none or it is not a digit).
int TildePauseFrom(const std::string& remarks);
// A special number is one whose first non-blank byte is there and not ":".
bool IsSpecialNumber(const std::string& special_field);

// Letters turned into key-pad digits (A-Y without Q: ABC 2, DEF 3, GHI 4,
// JKL 5, MNO 6, PRS 7, TUV 8, WXY 9). The result is the text without its
// trailing blanks in capitals; *changed tells whether any letter was
// turned (the caller keeps the original text when none was).
std::string LettersToDigits(const std::string& text, bool* changed);

// "Connect", "Error", "Connect 1200", "No Dial Tone", "Busy", "No Answer",
// "Connect 2400" for the numeric codes 1, 4, 5, 6, 7, 8, 10; else "".
std::string ModemResultText(int code);
inline const std::string kBusyText = "Busy";

// "No Modem", or "Modem Off Line (" + port + ")".
std::string ModemStatusText(bool no_modem, const std::string& port_name);

// The result code of one line the modem sent (without its CR): the
// decimal number at its start, after blanks or tabs, whatever follows it
// on a noisy line ("7\xFE" and "10junk" are 7 and 10). A line that does
// not start with a digit (the echo of a command, a word, noise) or whose
// number has more than three digits holds no code.
std::optional<int> ResultCodeOfLine(const std::string& line);

// Splits what the modem sends into lines and yields the numeric result
// codes in the order they came. A line is ended by CR or LF; an unfinished
// line waits for the next read. Each line is read by ResultCodeOfLine.
class ResultCodeReader {
 public:
  std::vector<int> Feed(const std::string& bytes);
  void Reset() { partial_.clear(); }
  const std::string& Pending() const { return partial_; }

 private:
  std::string partial_;
};

}  // namespace dialer
