// The two address-book files, their records and the settings kept in
// records 1 and 2 of book 1.
#include "bookdata/bookfile.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"

namespace bookdata {

namespace {

// Fields not set here keep what the Record constructor gives, blanks for texts and 0 for integers,
// so prefix, port name and password start out blank.
Record DefaultSettingsRecord1() {
  Record rec;  // blanks, integers 0
  rec.Set(kDialMode, "DT");
  rec.Set(kDataVersionField, kDataVersion);
  rec.Set(kScreenSaverSetting, "-10");
  ClearReservedSettings(rec);
  rec.SetInt(kNoModemOffset, -1);
  rec.SetInt(kRecNumOffset, 1);
  return rec;
}

// Settings record 2 is built in the same buffer as record 1.
Record DefaultSettingsRecord2(Record rec) {
  // The copy still carries record 1's data version, so it is blanked here. Other leftovers, such
  // as DT in the dial mode field, stay in record 2's bytes.
  rec.Set(kDataVersionField, "");
  rec.Set(kLog1Title, "Phone Log for Book 1");
  rec.Set(kLog2Title, "Phone Log for Book 2");
  rec.SetInt(kBeepOnOffset, -1);
  rec.SetInt(kBeepIntervalOffset, 30);
  rec.SetInt(kLogModesOffset, 0);
  rec.SetInt(kRecNumOffset, 2);
  return rec;
}

void TakeSettingsRecord2(const Record& rec, Settings& s) {
  // Bit 1 is the mode of book 1 and bit 0 that of book 2: a stored 2 gives book 1 Extended and
  // book 2 Normal, a 3 gives Extended for both.
  const int modes = rec.GetInt(kLogModesOffset);
  // Each mode is one bit, so that a damaged value still reads as a mode.
  s.log_mode[1] = (static_cast<std::uint16_t>(modes) >> 1) & 1;
  s.log_mode[2] = modes & 1;
  s.log_title[1] = rec.Get(kLog1Title);
  s.log_title[2] = rec.Get(kLog2Title);
  s.beep_on = rec.GetInt(kBeepOnOffset);
  s.beep_interval = rec.GetInt(kBeepIntervalOffset);
}

void TakeSettingsRecord1(const Record& rec, Settings& s) {
  s.port_name = rec.Get(kComPortName);
  s.pre_modem = rec.Get(kPreModemSetUpStr);
  s.post_modem = rec.Get(kPostModemSetUpStr);
  s.dial_prefix = rec.Get(kDialPrefix);
  s.dial_command = "AT" + rec.Raw(kDialMode);
  // The return address packs book and record into one integer as record * 4 + book: 14 gives book
  // 2 (14 & 3) and record 3 (14 / 4).
  const int address = rec.GetInt(kReturnAddressOffset);
  s.return_book = address & 3;
  s.return_record = address / 4;
}

// Taken from settings record 1 on both paths of start-up.
void TakeVolumesPasswordModem(const Record& rec, Settings& s) {
  // Two volumes share one integer as hi * 100 + lo: 305 gives 3 and 5. With no hundreds the low
  // one is dropped too, so 45 gives 0 and 0.
  const int volume = rec.GetInt(kRedialVolumeOffset);
  s.redial_hi = volume / 100;
  s.redial_lo = s.redial_hi != 0 ? volume % 100 : 0;
  // Raw rather than Get keeps trailing blanks, so the password in memory has 10 characters even
  // when a shorter one is stored.
  s.password = rec.Raw(kPasswordSlot).substr(0, 10);
  s.no_modem = rec.GetInt(kNoModemOffset);
}

}  // namespace

// ------------------------------------------------------------------ Record

Record::Record() : bytes_(kRecordLength, ' ') {
  // The integers fill the tail of the record: from offset 299 to 309 there is room for five 16-bit
  // values.
  std::fill(bytes_.begin() + kLogItOffset, bytes_.end(), '\0');
}

Record::Record(std::string bytes) : bytes_(std::move(bytes)) { bytes_.resize(kRecordLength, '\0'); }

// Only trailing blanks are dropped. Zero bytes count as text, and a field of nothing but blanks
// gives an empty string.
std::string Record::Get(Field f) const {
  const char* at = bytes_.data() + f.offset;
  std::size_t end = static_cast<std::size_t>(f.width);
  while (end > 0 && at[end - 1] == ' ') --end;
  return std::string(at, end);
}

std::string Record::Raw(Field f) const {
  return bytes_.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

void Record::Set(Field f, const std::string& text) {
  // In place: cut to the field, or padded with blanks.
  const auto width = static_cast<std::size_t>(f.width);
  // The record's length and the neighbouring fields never change: "ABC" in a 25-byte field copies
  // 3 bytes and blanks the other 22.
  const std::size_t n = std::min(text.size(), width);
  std::copy_n(text.data(), n, bytes_.begin() + f.offset);
  std::fill_n(bytes_.begin() + f.offset + static_cast<std::ptrdiff_t>(n), width - n, ' ');
}

std::int16_t Record::GetInt(int offset) const {
  return platform::GetInt16(bytes_, static_cast<std::size_t>(offset));
}

void Record::SetInt(int offset, std::int16_t value) {
  platform::PutInt16(bytes_, static_cast<std::size_t>(offset), value);
}

void Record::Fill(Field f, char byte) { std::fill_n(bytes_.begin() + f.offset, f.width, byte); }

void ClearReservedSettings(Record& rec) {
  rec.Fill(kReservedZeros1, '\0');
  rec.Fill(kReservedBlanks, ' ');
  rec.Fill(kReservedZeros2, '\0');
}

bool IsVacantRecord(const Record& rec) {
  const std::string name = rec.Raw(kName);
  return std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// One byte gives one byte, so the length is kept. The pairs are compared with the original byte b,
// so a letter already replaced is not folded a second time.
std::string FoldCase(const std::string& cp437) {
  // Capital and small letters of the code page's upper half.
  static constexpr std::pair<unsigned char, unsigned char> kPairs[] = {
      {0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
      {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};
  std::string out = cp437;
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') {
      c = static_cast<char>(b + 32);
      continue;
    }
    for (const auto& [upper, lower] : kPairs)
      if (b == upper) c = static_cast<char>(lower);
  }
  return out;
}

// Position 40000, for example, is stored as -25536.
std::int16_t RecNumFor(std::int64_t position) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(position & 0xFFFF));
}

// -------------------------------------------------------------- the books

std::string BookFileName(int book) { return "DialLst" + std::to_string(book) + ".Dat"; }

void BookFile::RequireOpen() const {
  if (open_book_ == 0 || !file_.IsOpen()) {
    throw platform::FileError("No address book file is open.");
  }
}

// Only the lower bound is checked. The message names the open book, so RequireOpen has to come
// first.
void BookFile::RequireRecordNumber(std::int64_t record) const {
  if (record < 1) {
    throw platform::FileError("Record " + std::to_string(record) + " of " + BookFileName(open_book_) +
                              " does not exist: records are numbered from 1.");
  }
}

void BookFile::Open(int book) {
  // Checked before Close, so a wrong number leaves the book that is open as it was.
  if (book != 1 && book != 2)
    throw platform::FileError("There is no address book " + std::to_string(book) + ".");
  Close();
  file_.Open(BookFileName(book), kRecordLength);
  // Set only once the file is open: if opening throws, no book counts as open.
  open_book_ = book;
  // A partial record at the end counts when at least half of it is there.
  const std::int64_t length = file_.Length();
  // 309 / 2 is 154 in integers, so a tail of 155 bytes counts as a record and one of 154 does not:
  // 818 bytes give 972 / 309 = 3 records.
  record_count_[book] = static_cast<int>((length + kRecordLength / 2) / kRecordLength);
}

// The record counts are kept, so RecordCount still answers for a closed book with its last count.
void BookFile::Close() {
  open_book_ = 0;
  file_.Close();
}

int BookFile::RecordCount(int book) const { return book == 1 || book == 2 ? record_count_[book] : 0; }

int FirstEntryRecord(int book) { return book == 1 ? 3 : 1; }

int BookFile::EntryCount(int book) const {
  return std::max(0, RecordCount(book) - (FirstEntryRecord(book) - 1));
}

bool Book2Exists() { return platform::FileExists(BookFileName(2)) != 0; }

void BookFile::Read(std::int64_t record) { buffer_ = ReadCopy(record); }

void BookFile::Write(std::int64_t record) { WriteFrom(record, buffer_); }

Record BookFile::ReadCopy(std::int64_t record) const {
  RequireOpen();
  RequireRecordNumber(record);
  return Record(file_.Read(record));
}

std::string BookFile::ReadRecords(std::int64_t first, std::int64_t count) const {
  RequireOpen();
  RequireRecordNumber(first);
  return file_.ReadRecords(first, count);
}

void BookFile::WriteFrom(std::int64_t record, const Record& rec) {
  RequireOpen();
  RequireRecordNumber(record);
  file_.Write(record, rec.Bytes());
}

// Leaves the book open and writes nothing. With 10 records the answer is 10 when the last one has
// RecNum 0, otherwise 11; a book 1 with only its settings records gives 3.
int BookFile::NextRecordNumber(int book) {
  Open(book);
  const int count = RecordCount(book);
  const int first = FirstEntryRecord(book);
  // Only an entry record may be taken over or follow: the settings
  // records of book 1 are never given to an entry.
  if (count < first) return first;
  const Record last = ReadCopy(count);
  if (last.GetInt(kRecNumOffset) == 0) return count;
  return count + 1;
}

platform::RecordFile OpenScratchFile() {
  if (platform::FileExists(kScratchFile) != 0) platform::DeleteFile(kScratchFile);
  return platform::RecordFile(kScratchFile, kRecordLength);
}

// Only the value 1 switches a flag on. The book member is not touched, so whoever sets the entry
// sets it separately.
void CurrentEntry::Set(const Record& rec) {
  record = rec;
  logging = rec.GetInt(kLogItOffset) == 1;
  job_code = rec.GetInt(kJobCodeOffset) == 1;
}

// ------------------------------------------------------- start-up, settings

void BookFile::ConvertEntries(int book) {
  Open(book);
  const int count = RecordCount(book);
  for (int k = FirstEntryRecord(book); k <= count; ++k) {
    Read(k);
    Record& rec = Buffer();
    // The two-byte state goes into the 20-byte field, padded with blanks. The old field is left in
    // place, which is why a repeated conversion finds the same source.
    rec.Set(kState, rec.Raw(kOldState));
    Write(k);
  }
  Close();
}

void BookFile::StartUp(Settings& settings) {
  open_book_ = 0;
  record_count_[1] = record_count_[2] = 0;
  Open(1);
  if (RecordCount(1) == 0) {
    buffer_ = DefaultSettingsRecord1();
    Write(1);
    buffer_ = DefaultSettingsRecord2(buffer_);
    Write(2);
    file_.Flush();
    // Open counted an empty file and Write does not update the count, so it is set by hand.
    record_count_[1] = 2;
    settings = Settings{};
    settings.log_title[1] = "Phone Log for Book 1";
    settings.log_title[2] = "Phone Log for Book 2";
    // The buffer holds record 2 at this point; the steps below both branches need record 1 in it.
    Read(1);
  } else {
    // Record 2 is read first so that record 1 is the one left in the buffer.
    Read(2);
    TakeSettingsRecord2(buffer_, settings);
    Read(1);
    TakeSettingsRecord1(buffer_, settings);
  }
  TakeVolumesPasswordModem(buffer_, settings);

  const double version = platform::Val(buffer_.Raw(kDataVersionField));
  // Books below 2.0 have their entries converted and then get the new version; those from 2.0 up
  // to 2.1 only get the version.
  if (version < 2.1) {
    Close();
    // The entries are converted first and the new data version written
    // only afterwards, so that a conversion cut short runs again at the
    // next start. Converting twice gives the same records.
    if (version < 2.0) {
      ConvertEntries(1);
      ConvertEntries(2);
    }
    Open(1);
    Read(1);
    buffer_.Set(kDataVersionField, kDataVersion);
    Write(1);
    file_.Flush();
    Close();
    Open(1);
    Read(1);
  }
  settings.screen_saver = buffer_.Raw(kScreenSaverSetting);
}

std::string NewSettingsRecords() {
  const Record first = DefaultSettingsRecord1();
  return first.Bytes() + DefaultSettingsRecord2(first).Bytes();
}

// Switches to book 1 when another book is open and leaves it open, but does not touch the record
// buffer.
Record BookFile::ReadSettingsRecord(int which) {
  if (OpenNumber() != 1) Open(1);
  return ReadCopy(which);
}

// The record is taken by value, so stamping RecNum does not change the caller's copy.
void BookFile::WriteSettingsRecord(int which, Record rec) {
  if (OpenNumber() != 1) Open(1);
  rec.SetInt(kRecNumOffset, static_cast<std::int16_t>(which));
  WriteFrom(which, rec);
}

}  // namespace bookdata
