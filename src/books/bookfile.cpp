// The two address-book files, their records and the settings kept in
// records 1 and 2 of book 1.
#include "books/bookfile.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"

namespace books {

namespace {

// The one state that the functions below share. open_book is 0 while no file is open, and
// record_count is indexed by book number, so element 0 stays unused.
struct BookState {
  platform::RecordFile file;
  int open_book = 0;
  int record_count[3] = {0, 0, 0};
  Record buffer;
  Record current_entry;
  int current_book = 0;
  bool entry_logging = false;
  bool entry_job_code = false;
  Settings settings;
};

BookState& S() {
  static BookState state;
  return state;
}

void RequireOpen() {
  if (S().open_book == 0 || !S().file.IsOpen()) {
    throw platform::FileError("No address book file is open.");
  }
}

void RequireRecordNumber(std::int64_t record) {
  if (record < 1) {
    throw platform::FileError("Record " + std::to_string(record) + " of " + BookFileName(S().open_book) +
                              " does not exist: records are numbered from 1.");
  }
}

// Set works on text, so the two zero-filled ranges are written into a copy of the bytes and the
// record is built again from it before the integers go in.
Record DefaultSettingsRecord1() {
  Record rec;  // blanks, integers 0
  rec.Set(kDialMode, "DT");
  rec.Set(kDataVersionField, "2.12");
  rec.Set(kScreenSaverSetting, "-10");
  std::string bytes = rec.Bytes();
  std::fill(bytes.begin() + 189, bytes.begin() + 239, '\0');
  std::fill(bytes.begin() + 279, bytes.begin() + 299, '\0');
  rec = Record(bytes);
  rec.SetInt(kNoModemOffset, -1);
  rec.SetInt(kRecNumOffset, 1);
  return rec;
}

// Settings record 2 is built in the same buffer as record 1.
Record DefaultSettingsRecord2(Record rec) {
  // rec is a copy of record 1, so whatever is not set here carries over from it; the version is
  // blanked because start-up reads it from record 1 alone.
  rec.Set(kDataVersionField, "");
  rec.Set(kLog1Title, "Phone Log for Book 1");
  rec.Set(kLog2Title, "Phone Log for Book 2");
  rec.SetInt(kBeepOnOffset, -1);
  rec.SetInt(kBeepIntervalOffset, 30);
  rec.SetInt(kLogModesOffset, 0);
  rec.SetInt(kRecNumOffset, 2);
  return rec;
}

void TakeSettingsRecord2(const Record& rec) {
  Settings& s = S().settings;
  // Bit 1 is the mode of book 1 and bit 0 that of book 2: 2 turns on book 1 only, 1 book 2 only, 3
  // both.
  const int modes = rec.GetInt(kLogModesOffset);
  // Each mode is one bit, so that a damaged value still reads as a mode.
  s.log_mode[1] = (static_cast<std::uint16_t>(modes) >> 1) & 1;
  s.log_mode[2] = modes & 1;
  s.log_title[1] = rec.Get(kLog1Title);
  s.log_title[2] = rec.Get(kLog2Title);
  s.beep_on = rec.GetInt(kBeepOnOffset);
  s.beep_interval = rec.GetInt(kBeepIntervalOffset);
}

void TakeSettingsRecord1(const Record& rec) {
  Settings& s = S().settings;
  s.port_name = rec.Get(kComPortName);
  s.pre_modem = rec.Get(kPreModemSetUpStr);
  s.post_modem = rec.Get(kPostModemSetUpStr);
  s.dial_prefix = rec.Get(kDialPrefix);
  s.dial_command = "AT" + rec.Raw(kDialMode);
  // Book and record are packed as record * 4 + book: 22 gives book 2 (22 & 3) and record 5 (22 /
  // 4). In 16 bits the record can be 8191 at most.
  const int address = rec.GetInt(kReturnAddressOffset);
  s.return_book = address & 3;
  s.return_record = address / 4;
}

// Taken from settings record 1 on both paths of start-up.
void TakeVolumesPasswordModem(const Record& rec) {
  Settings& s = S().settings;
  // Two volumes in one number, high * 100 + low: 705 gives 7 and 5. Below 100 the high one is 0
  // and the low one is then set to 0 too, so 45 gives 0 and 0.
  const int volume = rec.GetInt(kRedialVolumeOffset);
  s.redial_hi = volume / 100;
  s.redial_lo = s.redial_hi != 0 ? volume % 100 : 0;
  s.password = rec.Raw(kPasswordSlot).substr(0, 10);
  s.no_modem = rec.GetInt(kNoModemOffset);
}

// Each entry goes through the shared buffer: ReadRecord fills it, rec refers to it and WriteRecord
// stores it. Whatever the caller had in the buffer is lost, and no book is open afterwards.
void ConvertEntries(int book) {
  OpenBook(book);
  const int count = RecordCount(book);
  for (int k = FirstEntryRecord(book); k <= count; ++k) {
    ReadRecord(k);
    Record& rec = RecordBuffer();
    rec.Set(kState, rec.Raw(kOldState));
    WriteRecord(k);
  }
  CloseBook();
}

}  // namespace

// ------------------------------------------------------------------ Record

Record::Record() : bytes_(kRecordLength, ' ') {
  // Everything from LogIt on is zero bytes rather than blanks, so that integers there read as 0.
  std::fill(bytes_.begin() + kLogItOffset, bytes_.end(), '\0');
}

// Bytes of any length become one full record: a short one is filled up with zeros, a long one cut,
// so the field offsets stay within it.
Record::Record(std::string bytes) : bytes_(std::move(bytes)) { bytes_.resize(kRecordLength, '\0'); }

std::string Record::Get(Field f) const { return platform::RTrim(Raw(f)); }

std::string Record::Raw(Field f) const {
  return bytes_.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

void Record::Set(Field f, const std::string& text) {
  bytes_.replace(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width),
                 platform::FixedField(text, static_cast<std::size_t>(f.width)));
}

std::int16_t Record::GetInt(int offset) const {
  return platform::GetInt16(bytes_, static_cast<std::size_t>(offset));
}

void Record::SetInt(int offset, std::int16_t value) {
  platform::PutInt16(bytes_, static_cast<std::size_t>(offset), value);
}

// -------------------------------------------------------------- the books

Settings& GetSettings() { return S().settings; }

std::string BookFileName(int book) { return "DialLst" + std::to_string(book) + ".Dat"; }

int OpenBookNumber() { return S().open_book; }

void OpenBook(int book) {
  if (book != 1 && book != 2)
    throw platform::FileError("There is no address book " + std::to_string(book) + ".");
  // Closing first and setting open_book only after Open means that a failed Open leaves no book
  // open, and RequireOpen then refuses reads and writes.
  CloseBook();
  S().file.Open(BookFileName(book), kRecordLength);
  S().open_book = book;
  // A partial record at the end counts when at least half of it is there.
  const std::int64_t length = S().file.Length();
  // Writing does not change this count; a record added at the end is counted when the book is next
  // opened.
  S().record_count[book] = static_cast<int>((length + kRecordLength / 2) / kRecordLength);
}

void CloseBook() {
  BookState& s = S();
  s.open_book = 0;
  s.file.Close();
}

// The count as of the last opening; it outlives CloseBook.
int RecordCount(int book) { return book == 1 || book == 2 ? S().record_count[book] : 0; }

int FirstEntryRecord(int book) { return book == 1 ? 3 : 1; }

// Ten records are 8 entries in book 1 and 10 in book 2; the max covers a book 1 with fewer than
// its two settings records.
int EntryCount(int book) { return std::max(0, RecordCount(book) - (FirstEntryRecord(book) - 1)); }

bool Book2Exists() { return platform::FileExists(BookFileName(2)) != 0; }

Record& RecordBuffer() { return S().buffer; }

void ReadRecord(std::int64_t record) { S().buffer = ReadRecordCopy(record); }

void WriteRecord(std::int64_t record) { WriteRecordFrom(record, S().buffer); }

Record ReadRecordCopy(std::int64_t record) {
  RequireOpen();
  RequireRecordNumber(record);
  return Record(S().file.Read(record));
}

void WriteRecordFrom(std::int64_t record, const Record& rec) {
  RequireOpen();
  RequireRecordNumber(record);
  S().file.Write(record, rec.Bytes());
}

// Leaves the book open for the write that follows. A last record whose RecNum is 0 is taken over:
// with 12 records the answer is 12 then, otherwise 13.
int NextRecordNumber(int book) {
  OpenBook(book);
  const int count = RecordCount(book);
  const int first = FirstEntryRecord(book);
  // Only an entry record may be taken over or follow: the settings
  // records of book 1 are never given to an entry.
  if (count < first) return first;
  const Record last = ReadRecordCopy(count);
  if (last.GetInt(kRecNumOffset) == 0) return count;
  return count + 1;
}

platform::RecordFile OpenScratchFile() {
  if (platform::FileExists(kScratchFile) != 0) platform::DeleteFile(kScratchFile);
  return platform::RecordFile(kScratchFile, kRecordLength);
}

Record& CurrentEntry() { return S().current_entry; }
int& CurrentBook() { return S().current_book; }
bool& EntryLogging() { return S().entry_logging; }
bool& EntryJobCode() { return S().entry_job_code; }

// Only exactly 1 counts as on; -1 reads as off. The current book is not touched and has to be set
// through CurrentBook.
void SetCurrentEntry(const Record& rec) {
  S().current_entry = rec;
  S().entry_logging = rec.GetInt(kLogItOffset) == 1;
  S().entry_job_code = rec.GetInt(kJobCodeOffset) == 1;
}

// ------------------------------------------------------- start-up, settings

void StartUpBooks() {
  BookState& s = S();
  s.open_book = 0;
  s.record_count[1] = s.record_count[2] = 0;
  OpenBook(1);
  if (RecordCount(1) == 0) {
    s.buffer = DefaultSettingsRecord1();
    WriteRecord(1);
    s.buffer = DefaultSettingsRecord2(s.buffer);
    WriteRecord(2);
    s.file.Flush();
    // OpenBook counted the file while it was still empty, so the count is set by hand.
    s.record_count[1] = 2;
    s.settings = Settings{};
    s.settings.log_title[1] = "Phone Log for Book 1";
    s.settings.log_title[2] = "Phone Log for Book 2";
    ReadRecord(1);
  } else {
    // Record 2 is read first so that record 1 is the one left in the buffer, where the volumes,
    // the version and the screen saver are taken from below.
    ReadRecord(2);
    TakeSettingsRecord2(s.buffer);
    ReadRecord(1);
    TakeSettingsRecord1(s.buffer);
  }
  TakeVolumesPasswordModem(s.buffer);

  // Three cases: 1.9 converts the entries and gets the new version, 2.05 gets only the new
  // version, 2.12 is left alone.
  const double version = platform::Val(s.buffer.Raw(kDataVersionField));
  if (version < 2.1) {
    CloseBook();
    // The entries are converted first and the new data version written
    // only afterwards, so that a conversion cut short runs again at the
    // next start. Converting twice gives the same records.
    if (version < 2.0) {
      ConvertEntries(1);
      ConvertEntries(2);
    }
    OpenBook(1);
    // Read again because a conversion has put entries into the buffer; writing that back would
    // overwrite the settings.
    ReadRecord(1);
    s.buffer.Set(kDataVersionField, books::kDataVersion);
    WriteRecord(1);
    s.file.Flush();
    CloseBook();
    OpenBook(1);
    ReadRecord(1);
  }
  s.settings.screen_saver = s.buffer.Raw(kScreenSaverSetting);
}

std::string NewSettingsRecords() {
  const Record first = DefaultSettingsRecord1();
  return first.Bytes() + DefaultSettingsRecord2(first).Bytes();
}

Record ReadSettingsRecord(int which) {
  // This closes book 2 if it was open and leaves book 1 open, so a caller working on book 2 must
  // open it again.
  if (OpenBookNumber() != 1) OpenBook(1);
  return ReadRecordCopy(which);
}

void WriteSettingsRecord(int which, Record rec) {
  if (OpenBookNumber() != 1) OpenBook(1);
  // RecNum follows the position written to, whatever rec held; rec is a copy, so the caller's
  // record keeps its own.
  rec.SetInt(kRecNumOffset, static_cast<std::int16_t>(which));
  WriteRecordFrom(which, rec);
}

}  // namespace books
