#pragma once
// The two address-book files of 309-byte records, the entry and settings
// record layouts, the settings held in memory, and a book file opened with
// its record buffer. Nothing here knows a window: the program keeps one
// BookFile and one Settings for its run, a tool or a test keeps its own.
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace bookdata {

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
// The three reserved fields behind ScreenSaverSetting (where the entries
// keep Special, Remarks and State): a new book 1 holds zero bytes in the
// first and the last, blanks in the middle one.
inline constexpr Field kReservedZeros1{189, 50}, kReservedBlanks{239, 40}, kReservedZeros2{279, 20};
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
  // Fills a field with one byte (zero bytes of the reserved fields).
  void Fill(Field f, char byte);
  std::int16_t GetInt(int offset) const;
  void SetInt(int offset, std::int16_t value);

 private:
  std::string bytes_;
};

// Puts into the three reserved fields of settings record 1 what a new book
// 1 holds there.
void ClearReservedSettings(Record& rec);

// True when a record holds no entry: its name is only blanks or zero bytes.
bool IsVacantRecord(const Record& rec);

// Code-page text folded for comparing names without regard to case:
// ASCII letters and the code page's accented capitals to small letters.
std::string FoldCase(const std::string& cp437);

// The 16-bit RecNum stored for a record position (positions beyond 32767
// wrap as 16-bit numbers do).
std::int16_t RecNumFor(std::int64_t position);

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

std::string BookFileName(int book);  // "DialLst1.Dat", "DialLst2.Dat"
inline const std::string kScratchFile = "Dial.tmp";
// Deletes "Dial.tmp" when it exists and opens it afresh for 309-byte records.
platform::RecordFile OpenScratchFile();

int FirstEntryRecord(int book);  // 3 for book 1, 1 for book 2
bool Book2Exists();

// The two settings records of a new book 1 (618 bytes), as start-up
// writes them into an empty "DialLst1.Dat".
std::string NewSettingsRecords();

// The book file that is open (at most one of the two at a time) and the
// record buffer through which its records are read and written. Errors
// throw platform::FileError.
class BookFile {
 public:
  // Open book: 0 none, 1 or 2.
  int OpenNumber() const { return open_book_; }
  // Makes the book the open one, closing the one open before; creates an
  // empty file when there is none and takes its record count.
  void Open(int book);
  void Close();
  int RecordCount(int book) const;  // as last taken by Open
  int EntryCount(int book) const;   // record count less the settings records

  Record& Buffer() { return buffer_; }
  void Read(std::int64_t record);   // into the record buffer
  void Write(std::int64_t record);  // the record buffer
  Record ReadCopy(std::int64_t record) const;
  // The bytes of records first .. first + count - 1, read in one go.
  std::string ReadRecords(std::int64_t first, std::int64_t count) const;
  void WriteFrom(std::int64_t record, const Record& rec);
  // The record number a new entry of the book takes (opens the book).
  int NextRecordNumber(int book);

  // Start-up: opens book 1, creates its settings records or loads them
  // into settings, runs the format upgrade; book 1 stays open with
  // settings record 1 in the record buffer.
  void StartUp(Settings& settings);
  // Reads / writes a settings record of book 1 (opening book 1 as needed).
  Record ReadSettingsRecord(int which);
  void WriteSettingsRecord(int which, Record rec);  // sets RecNum

 private:
  void RequireOpen() const;
  void RequireRecordNumber(std::int64_t record) const;
  void ConvertEntries(int book);

  platform::RecordFile file_;
  int open_book_ = 0;
  int record_count_[3] = {0, 0, 0};
  Record buffer_;
};

// The current entry: the entry chosen in the main window, the book it was
// chosen from, and the two flags derived from it whenever it is set.
struct CurrentEntry {
  Record record;
  int book = 0;
  bool logging = false;   // EntryLogging: LogIt is 1
  bool job_code = false;  // EntryJobCode: JobCode is 1
  void Set(const Record& rec);
};

}  // namespace bookdata
