#pragma once
// The two address-book files of 309-byte records, the entry and settings
// record layouts, the settings held in memory, the record buffer and the
// current entry.
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace books {

constexpr int kRecordLength = 309;
// The data version the program writes into settings record 1; older books
// are upgraded at start-up.
inline const std::string kDataVersion = "2.12";

struct Field {
  int offset;
  int width;
};

// Book entry fields.
inline constexpr Field kName{0, 25}, kNumber{25, 20}, kCompany{45, 35}, kStreet{80, 25}, kCity{105, 20},
    kOldState{125, 2}, kZip{127, 10}, kCServe{137, 12}, kCountry{149, 20}, kFax{169, 20}, kSpecial{189, 50},
    kRemarks{239, 40}, kState{279, 20};
inline constexpr int kLogItOffset = 299, kJobCodeOffset = 301, kRecNumOffset = 303, kSpare1Offset = 305,
                     kSpare2Offset = 307;

// Settings record 1.
inline constexpr Field kPreModemSetUpStr{25, 20}, kPostModemSetUpStr{80, 25}, kDialPrefix{105, 20},
    kDialMode{125, 2}, kComPortName{127, 10}, kDataVersionField{137, 12}, kPasswordSlot{149, 20},
    kScreenSaverSetting{169, 20};
inline constexpr int kNoModemOffset = 299, kReturnAddressOffset = 305, kRedialVolumeOffset = 307;

// Settings record 2.
inline constexpr Field kLog1Title{0, 25}, kLog2Title{80, 25};
inline constexpr int kBeepOnOffset = 299, kBeepIntervalOffset = 301, kLogModesOffset = 305;

// One 309-byte record.
class Record {
 public:
  Record();                            // all blanks, integers 0
  explicit Record(std::string bytes);  // cut or zero-padded to 309
  const std::string& Bytes() const { return bytes_; }
  std::string Get(Field f) const;              // trailing blanks removed
  std::string Raw(Field f) const;              // as stored
  void Set(Field f, const std::string& text);  // cut or blank-padded
  std::int16_t GetInt(int offset) const;
  void SetInt(int offset, std::int16_t value);

 private:
  std::string bytes_;
};

// Settings held in memory (loaded at start-up, updated by every writer).
struct Settings {
  std::string pre_modem;    // PreModemSetUpStr
  std::string post_modem;   // PostModemSetUpStr
  std::string dial_prefix;  // DialPrefix
  std::string dial_command = "ATDT";
  std::string port_name;  // "COM1:" ..., empty with No Modem
  int no_modem = -1;      // -1 No Modem, 0 a port is used
  std::string password;   // 10 characters; blank first byte = none
  std::string screen_saver = "-10";
  int return_book = 0, return_record = 0;
  int redial_hi = 0, redial_lo = 0;
  std::string log_title[3];     // [1], [2]
  int log_mode[3] = {0, 0, 0};  // [1], [2]: 1 Extended, 0 Normal
  int beep_on = -1;
  double beep_interval = 30.0;
};
Settings& GetSettings();

std::string BookFileName(int book);  // "DialLst1.Dat", "DialLst2.Dat"
inline const std::string kScratchFile = "Dial.tmp";
// Deletes "Dial.tmp" when it exists and opens it afresh for 309-byte records.
platform::RecordFile OpenScratchFile();

// Open book: 0 none, 1 or 2.
int OpenBookNumber();
void OpenBook(int book);
void CloseBook();
int RecordCount(int book);       // as last taken by OpenBook
int FirstEntryRecord(int book);  // 3 for book 1, 1 for book 2
int EntryCount(int book);        // record count less the settings records
bool Book2Exists();

// Record buffer and reading/writing records of the open book.
Record& RecordBuffer();
void ReadRecord(std::int64_t record);   // into the record buffer
void WriteRecord(std::int64_t record);  // the record buffer
Record ReadRecordCopy(std::int64_t record);
void WriteRecordFrom(std::int64_t record, const Record& rec);
int NextRecordNumber(int book);

// Current entry and current book.
Record& CurrentEntry();
int& CurrentBook();
bool& EntryLogging();
bool& EntryJobCode();
void SetCurrentEntry(const Record& rec);  // derives EntryLogging, EntryJobCode

// Start-up: opens book 1, creates its settings records or loads them into
// memory, runs the format upgrade; book 1 stays open with settings record
// 1 in the record buffer.
void StartUpBooks();
// The two settings records of a new book 1 (618 bytes), as start-up
// writes them into an empty "DialLst1.Dat".
std::string NewSettingsRecords();
// Reads / writes a settings record of book 1 (opening book 1 as needed).
Record ReadSettingsRecord(int which);
void WriteSettingsRecord(int which, Record rec);  // sets RecNum

}  // namespace books
