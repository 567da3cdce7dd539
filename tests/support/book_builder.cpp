/*
 * Builds the bytes of book files from plain structs, so that a test can write them to disk and
 * start the program on them. Settings become two records, the second derived from the finished
 * bytes of the first; entries follow, each numbered by its place in the file. The public functions
 * join these pieces and keep no state between calls.
 */
#include "support/book_builder.h"

#include <cstdint>

#include "bookdata/bookfile.h"

namespace testsupport {

namespace {

// The record integers are 16 bits wide: a value outside -32768..32767 does not survive this cast.
std::int16_t Int(int value) { return static_cast<std::int16_t>(value); }

std::string SettingsRecord1(const BookSettings& s) {
  using namespace bookdata;
  Record r;  // blanks, integers 0
  r.Set(kPreModemSetUpStr, s.pre);
  r.Set(kPostModemSetUpStr, s.post);
  r.Set(kDialPrefix, s.prefix);
  r.Set(kDialMode, s.mode);
  r.Set(kComPortName, s.port);
  r.Set(kDataVersionField, "2.12");
  r.Set(kPasswordSlot, s.password);
  r.Set(kScreenSaverSetting, s.screen_saver);
  r.SetInt(kNoModemOffset, Int(s.no_modem));
  r.SetInt(kRecNumOffset, 1);
  r.SetInt(kReturnAddressOffset, Int(s.return_address));
  r.SetInt(kRedialVolumeOffset, Int(s.redial_volume));
  std::string bytes = r.Bytes();
  // Done on the finished bytes, after the fields are set, as these two stretches hold zeros
  // instead of blanks. Each replacement is as long as what it replaces, so no later offset moves.
  bytes.replace(189, 50, 50, '\0');
  bytes.replace(279, 20, 20, '\0');
  return bytes;
}

// Record 2 is built in the buffer of record 1, as a new book's is.
std::string SettingsRecord2(const BookSettings& s, std::string record1) {
  using namespace bookdata;
  // Whatever is not overwritten from here on carries over from record 1, its zero stretches
  // included.
  record1.replace(137, 12, 12, ' ');  // no data version
  Record r(std::move(record1));
  r.Set(kLog1Title, s.log1_title);
  r.Set(Field{25, 55}, "");
  r.Set(kLog2Title, s.log2_title);
  r.SetInt(kBeepOnOffset, Int(s.beep_on));
  r.SetInt(kBeepIntervalOffset, Int(s.beep_interval));
  r.SetInt(kRecNumOffset, 2);
  r.SetInt(kLogModesOffset, Int(s.log_modes));
  r.SetInt(kRedialVolumeOffset, 0);  // record 1's redial volume stays there
  return r.Bytes();
}

std::string Entries(const std::vector<BookEntry>& entries, int first_position) {
  std::string bytes;
  int position = first_position;
  // The number goes up with each entry: two entries starting at 3 are numbered 3 and 4.
  for (const BookEntry& e : entries) bytes += EntryRecord(e, position++);
  return bytes;
}

}  // namespace

std::string SettingsRecords(const BookSettings& settings) {
  const std::string record1 = SettingsRecord1(settings);
  return record1 + SettingsRecord2(settings, record1);
}

std::string EntryRecord(const BookEntry& e, int position) {
  using namespace bookdata;
  Record r;
  r.Set(kName, e.name);
  r.Set(kNumber, e.number);
  r.Set(kCompany, e.company);
  r.Set(kCity, e.city);
  r.Set(kState, e.state);
  r.Set(kSpecial, e.special);
  r.Set(kRemarks, e.remarks);
  r.SetInt(kLogItOffset, Int(e.log_it));
  r.SetInt(kJobCodeOffset, Int(e.job_code));
  r.SetInt(kRecNumOffset, Int(position));
  return r.Bytes();
}

std::string Book1File(const BookSettings& settings, const std::vector<BookEntry>& entries) {
  // Numbering starts at 3 because the settings take records 1 and 2.
  return SettingsRecords(settings) + Entries(entries, 3);
}

std::string Book2File(const std::vector<BookEntry>& entries) { return Entries(entries, 1); }

}  // namespace testsupport
